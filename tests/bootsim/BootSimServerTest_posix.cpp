#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <climits>
#include <functional>

#include "BootSimServer.h"
#include "Frames.h"
#include "PtyClient.h"
#include "support/TestFiles.h"

using namespace bootsim;
using namespace bootsim_test;

namespace {

const QByteArray kAckWrite = "02 O.K.\r";
// 128 bytes as two hex digits each, plus two checksum digits. The reply has no end mark, so the
// client has to know how much to wait for.
constexpr qsizetype kDataReplyBytes = 258;

// Waits until the condition holds or the time is up; true when it holds.
template <typename Condition>
bool eventually(Condition condition, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tried before the clock is looked at, so one that already holds returns
    // without sleeping, and one that comes true during the last sleep still counts.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace

TEST(BootSimServer, ServesTheProtocolOnThePseudoTerminal) {
    BootSimServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_TRUE(server.devicePath().startsWith("/dev/")) << server.devicePath().toStdString();

    const QByteArray a = block(5), b = block(6);
    {
        // The inner scope closes this client before the second one opens the same device.
        PtyClient client(server.devicePath());
        ASSERT_TRUE(client.isOpen());
        EXPECT_EQ(client.exchange(writeFrame(0, 0x24000, a), 8), kAckWrite);
        EXPECT_EQ(client.exchange(readFrame(0, 0x24000), kDataReplyBytes), dataReply(a));
        // Nothing follows a data reply.
        EXPECT_EQ(client.receive(1, 100), QByteArray());
    }
    EXPECT_EQ(server.readMemory(MemoryType::Program, 0x24000, 0x80), a);

    // Closing and reopening the device is no hang-up; memory set in-process is served.
    ASSERT_TRUE(server.writeMemory(MemoryType::External, 0x10000, b));
    PtyClient again(server.devicePath());
    EXPECT_EQ(again.exchange(readFrame(1, 0x10000), kDataReplyBytes), dataReply(b));
    // The count runs on across both clients: one write and two reads. Setting memory in-process is
    // no frame.
    EXPECT_EQ(server.framesReceived(), 3);

    server.stop();
    EXPECT_TRUE(server.devicePath().isEmpty());
    EXPECT_TRUE(server.lastError().isEmpty()) << server.lastError().toStdString();
}

TEST(BootSimServer, MemoryFileIsSavedWhenIdleAndAtStop) {
    QTemporaryDir dir;
    const QString path = dir.filePath("memory.bin");
    const QByteArray a = block(7);
    ServerOptions options;
    options.memoryFile = path;
    {
        BootSimServer server(options);
        ASSERT_TRUE(server.start());
        PtyClient client(server.devicePath());
        ASSERT_EQ(client.exchange(writeFrame(0, 0x4000, a), 8), kAckWrite);
        // Saved while still running, once the line has been quiet for a while.
        EXPECT_TRUE(eventually([&] { return Read_File(path).mid(0, 0x80) == a; }));
        ASSERT_EQ(client.exchange(writeFrame(1, 0x80, a), 8), kAckWrite);
        // Stopping right after the acknowledgement, without waiting for a quiet line, must still
        // leave the second block in the file.
        server.stop();
        // External memory follows the 0x38000 bytes of program memory in the file, so external
        // address 0x80 is found at 0x38080.
        EXPECT_EQ(Read_File(path).mid(0x38080, 0x80), a);
    }
    BootSimServer reloaded(options);
    ASSERT_TRUE(reloaded.start());
    EXPECT_EQ(reloaded.readMemory(MemoryType::Program, 0x4000, 0x80), a);
    EXPECT_EQ(reloaded.readMemory(MemoryType::External, 0x80, 0x80), a);
}

TEST(BootSimServer, StartFailuresAreReported) {
    QTemporaryDir dir;
    const QString foreign = Write_File(dir.filePath("foreign.bin"), "not an image");

    ServerOptions badMemory;
    badMemory.memoryFile = foreign;
    ServerOptions badLog;
    badLog.logFile = dir.filePath("missing/folder/log.txt");
    // Each server is destroyed at the end of its round, so the check after the loop also covers
    // anything written to the foreign file on destruction.
    for (const ServerOptions& options : {badMemory, badLog}) {
        BootSimServer server(options);
        QString error;
        EXPECT_FALSE(server.start(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(server.isRunning());
    }
    EXPECT_EQ(Read_File(foreign), QByteArray("not an image"));  // never overwritten
}

TEST(BootSimServer, PacesFramesAndRepliesAtTheBaudRate) {
    constexpr int kBaud = 19200;
    // A byte takes ten bits on the wire: start, eight data, stop. The integer division rounds down
    // to whole milliseconds.
    auto wireMs = [](qsizetype bytes) { return bytes * 10 * 1000 / kBaud; };
    ServerOptions options;
    options.baud = kBaud;
    BootSimServer server(options);
    ASSERT_TRUE(server.start());
    PtyClient client(server.devicePath());

    const QByteArray write = writeFrame(0, 0x4000, block(8));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(client.exchange(write, 8), kAckWrite);
    const qint64 writeMs = timer.elapsed();
    // The 273 characters of the write and 8 of the acknowledgement make 281 bytes, or 146 ms at
    // this rate. The accepted range is 144 to 295 ms: tight below, because early means unpaced,
    // and wide above for a loaded machine.
    EXPECT_GE(writeMs, wireMs(write.size() + 8) - 2);
    EXPECT_LT(writeMs, wireMs(write.size() + 8) + 150);

    // A read reply trickles in: half-way through its wire time, only part of it is there.
    const QByteArray read = readFrame(0, 0x4000);
    timer.restart();
    ASSERT_TRUE(client.send(read));
    // The wait covers the 15 request characters and 129 of the 258 reply characters, 144 bytes or
    // 75 ms, so the reply should be cut somewhere in the middle.
    const QByteArray firstPart = client.receive(kDataReplyBytes, int(wireMs(read.size() + 129)));
    EXPECT_GT(firstPart.size(), 0);
    EXPECT_LT(firstPart.size(), kDataReplyBytes);
    const QByteArray rest = client.receive(kDataReplyBytes - firstPart.size());
    const qint64 readMs = timer.elapsed();
    EXPECT_EQ(firstPart + rest, dataReply(block(8)));
    // Request and reply together are 273 bytes, 142 ms. The clock was restarted before sending, so
    // the request's own time is included.
    EXPECT_GE(readMs, wireMs(read.size() + kDataReplyBytes) - 2);
    EXPECT_LT(readMs, wireMs(read.size() + kDataReplyBytes) + 150);
}

TEST(BootSimServer, LateRepliesAndTheFrameLog) {
    QTemporaryDir dir;
    ServerOptions options;
    options.logFile = dir.filePath("frames.log");
    // Faults go by frame number: the read is frame 1 and comes late, the first erase is frame 2
    // and gets no reply, and the repeated erase is frame 3 and is answered normally.
    options.faults.lateMs = {{1, 300}};
    options.faults.dropReply = {2};
    BootSimServer server(options);
    ASSERT_TRUE(server.start());
    PtyClient client(server.devicePath());

    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(client.exchange(readFrame(0, 0x4000), kDataReplyBytes).size(), kDataReplyBytes);
    EXPECT_GE(timer.elapsed(), 295);
    EXPECT_EQ(client.exchange(eraseFrame(), 8, 300), QByteArray());
    EXPECT_EQ(client.exchange(eraseFrame(), 8), "04 O.K.\r");
    server.stop();

    const QList<QByteArray> lines = Read_File(options.logFile).split('\n');
    ASSERT_EQ(lines.size(), 7);  // six entries and the final line end
    // These are only the beginnings of the entries, after the time stamp. A received frame is
    // logged without its CR, whereas the CR of a reply shows as a backslash and an r.
    const char* const expected[] = {"RX #1 00004000030080", "TX #1 FFFF",
                                    "RX #2 01000000040000", "-- #2 no reply [reply dropped]",
                                    "RX #3 01000000040000", "TX #3 04 O.K.\\r"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // "2026-12-15T22:30:01.123 " in front of every entry.
        EXPECT_EQ(lines[i].indexOf(' '), 23);
        EXPECT_TRUE(lines[i].mid(24).startsWith(expected[i])) << lines[i].toStdString();
    }
    EXPECT_TRUE(lines[1].endsWith("[late 300 ms]"));
}

TEST(BootSimServer, FailedSaveAtStopIsReported) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("gone");
    ASSERT_TRUE(QDir().mkpath(folder));
    ServerOptions options;
    options.memoryFile = folder + "/memory.bin";
    BootSimServer server(options);
    ASSERT_TRUE(server.start());
    // The folder has to exist for start to succeed and vanish before stop, so that only the final
    // save can fail. No client has written anything; the save is attempted all the same.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(server.stop());
    EXPECT_TRUE(server.lastError().contains("memory.bin")) << server.lastError().toStdString();
}

TEST(BootSimServer, TimedFaultsLeaveByTheClockInFrameOrder) {
    // All frames of a case are sent at once; each expected piece must have wholly arrived
    // within its window (ms after sending). Pieces of one reply, and replies, keep the frames'
    // order; what the device sends again or after an acknowledgement goes out when it is due.
    constexpr qint64 kSlackMs = 80;  // a loaded machine
    const QByteArray a = block(10);
    const QByteArray reply = dataReply(a);
    struct Piece {
        QByteArray bytes;
        qint64 fromMs;
    };
    struct Case {
        const char* name;
        std::function<void(ServerOptions&)> set;
        std::vector<QByteArray> frames;
        std::vector<Piece> pieces;
    } cases[] = {
        {"acknowledgement split at 3",
         [](ServerOptions& o) {
             o.faults.splitReply = {{{1, INT_MAX}, {3, 20}}};
         },
         {writeFrame(0, 0x4000, a)},
         {{"02 ", 0}, {"O.K.\r", 20}}},
        {"a split reply holds back the next frame's reply",
         [](ServerOptions& o) {
             o.faults.splitReply = {{{1, 1}, {3, 100}}};
         },
         {writeFrame(0, 0x4000, a), readFrame(0, 0x4000)},
         {{"02 ", 0}, {"O.K.\r" + reply, 100}}},
        {"CR LF after every acknowledgement",
         [](ServerOptions& o) {
             o.faults.ackTail = DelayedText{"\r\n", 30};
         },
         {writeFrame(0, 0x4000, a), readFrame(0, 0x4000)},
         {{kAckWrite + reply, 0}, {"\r\n", 30}}},
        {"a reply sent again; the next frame is answered meanwhile",
         [](ServerOptions& o) {
             o.faults.repeatReplyMs = {{1, 40}};
         },
         {writeFrame(0, 0x4000, a), readFrame(0, 0x4000)},
         {{kAckWrite + reply, 0}, {kAckWrite, 40}}},
        {"a reply sent again goes ahead of a late reply",
         [](ServerOptions& o) {
             o.faults.repeatReplyMs = {{1, 40}};
             o.faults.lateMs = {{2, 150}};
         },
         {readFrame(0, 0x4000), writeFrame(0, 0x4000, a)},
         {{dataReply(QByteArray(0x80, char(0xFF))), 0},
          {dataReply(QByteArray(0x80, char(0xFF))), 40},
          {kAckWrite, 150}}},
        {"bytes right after a reply",
         [](ServerOptions& o) {
             o.faults.suffixReply = {{1, "NAKERR!"}};
         },
         {writeFrame(0, 0x4000, a)},
         {{kAckWrite + "NAKERR!", 0}}},
        {"packets of 62 bytes, 16 ms apart",
         [](ServerOptions& o) {
             o.faults.packets = ReplyPackets{62, 16};
         },
         {writeFrame(0, 0x4000, a), readFrame(0, 0x4000)},
         {{kAckWrite + reply.left(62), 0},
          {reply.mid(62, 62), 16},
          {reply.mid(124, 62), 32},
          {reply.mid(186, 62), 48},
          {reply.mid(248), 64}}},
        {"adapter latency: a short reply waits, full packets go at once",
         [](ServerOptions& o) { o.latencyMs = 16; },
         {writeFrame(0, 0x4000, a), readFrame(0, 0x4000)},
         {{(kAckWrite + reply).left(4 * 62), 0}, {(kAckWrite + reply).mid(4 * 62), 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerOptions options;
        c.set(options);
        BootSimServer server(options);
        ASSERT_TRUE(server.start());
        PtyClient client(server.devicePath());
        QByteArray frames, expected;
        for (const QByteArray& frame : c.frames) frames += frame;
        for (const Piece& piece : c.pieces) expected += piece.bytes;
        QElapsedTimer sent;
        sent.start();
        ASSERT_TRUE(client.send(frames));
        std::vector<qint64> arrivals;
        const QByteArray received = client.receiveTimed(expected.size(), sent, &arrivals);
        ASSERT_EQ(received, expected);
        EXPECT_EQ(client.receive(1, 200), QByteArray());  // nothing more
        qsizetype end = 0;
        for (const Piece& piece : c.pieces) {
            SCOPED_TRACE(piece.bytes.toStdString());
            end += piece.bytes.size();
            const qint64 at = arrivals[size_t(end - 1)];
            EXPECT_GE(at, piece.fromMs);
            EXPECT_LT(at, piece.fromMs + kSlackMs);
            // Nothing of a piece arrives before it is due.
            EXPECT_GE(arrivals[size_t(end - piece.bytes.size())], piece.fromMs);
        }
    }
}
