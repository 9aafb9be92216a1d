#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "FakeTransport.h"
#include "arm_usb.h"
#include "support/TestFiles.h"

namespace {

constexpr int kSettleMs = 5000;  // generous bound for transfers against the fake

// A link on a fake device, started, with a scratch folder.
struct LinkFixture : ::testing::Test {
    // The port name must be set before start(), because the link opens it from there. The
    // connection comes up asynchronously, so no test body runs until it is reported.
    void SetUp() override {
        link.Com_Port = "/dev/fake0";
        link.start();
        ASSERT_TRUE(Wait_Until([&] { return link.res_connessione() == 1; }));
    }

    // Polls about once a millisecond and tests the condition before the clock, so a condition that
    // already holds succeeds whatever the time-out.
    template <typename Predicate>
    bool Wait_Until(Predicate done, int timeoutMs = kSettleMs) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs) return false;
            QThread::msleep(1);
        }
        return true;
    }
    // Useful only after an accepted request, which must already have left the idle state;
    // otherwise this would return before the transfer had begun.
    bool Wait_Idle(int timeoutMs = kSettleMs) {
        return Wait_Until([&] { return link.stato.load() == kStateIdle; }, timeoutMs);
    }

    // The bytes run 3, 10, 17 and so on, modulo 256. The sequence repeats only after 256 bytes, so
    // neighbouring 128-byte blocks differ: the first starts with 3, the second with 131. Swapped
    // neighbours or a block sent twice therefore show up.
    static QByteArray Pattern(int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((i * 7 + 3) & 0xFF));
        return bytes;
    }

    // The address is six hex digits after the two leading characters: "00024000030080" gives
    // 024000, which is 0x24000.
    static uint32_t Address_Of(const QByteArray& frame) {
        return frame.mid(2, 6).toUInt(nullptr, 16);
    }

    // Must stay declared before link, whose initializer uses it. The factory and its transports
    // hold shared ownership of the device.
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    Tarm_SER link{Fake_Factory(device)};
    QTemporaryDir dir;
};

}  // namespace

TEST_F(LinkFixture, ProjectFileIsWrittenAsSixteenFrames) {
    const QByteArray contents = Pattern(2048);
    link.filename = Write_File(dir.filePath("bank.bin"), contents);
    int dim = 0;
    ASSERT_EQ(link.write_mem_prg(1, dim), kAccepted);
    EXPECT_EQ(dim, 2048);
    // Section 1 starts at 0x24000 and the end address is inclusive: 0x24000 + 2048 - 1 = 0x247FF.
    EXPECT_EQ(link.indice_memoria_start.load(), 0x24000u);
    EXPECT_EQ(link.indice_memoria_end.load(), 0x247FFu);
    ASSERT_TRUE(Wait_Idle());

    const auto frames = device->Frames();
    ASSERT_EQ(frames.size(), 16u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].size(), kDataFrameSize);
        EXPECT_TRUE(frames[i].startsWith("00"));
        // Command 02 is the write, followed by the block length in hex: 0080 is 128 bytes.
        EXPECT_EQ(frames[i].mid(8, 6), QByteArray("020080"));
        EXPECT_EQ(Address_Of(frames[i]), 0x24000u + 128u * i);
        // The fake decodes the hex payload and stores it by address, so this compares what a real
        // device would have received.
        EXPECT_EQ(device->Block_At(0x24000 + 128 * i), contents.mid(128 * i, 128));
    }
    EXPECT_EQ(link.nciclo.load(), 16);
    EXPECT_EQ(link.ErrorLastCommand(), 0);
    EXPECT_FALSE(link.Transfer_Aborted());
}

TEST_F(LinkFixture, ShortLastBlockIsPaddedWithZeros) {
    const QByteArray contents = Pattern(200);
    link.filename = Write_File(dir.filePath("small.bin"), contents);
    int dim = 0;
    ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
    ASSERT_TRUE(Wait_Idle());

    const auto frames = device->Frames();
    ASSERT_EQ(frames.size(), 2u);
    // 200 bytes are one full block of 128 and a rest of 72, so 56 zeros fill the second block.
    const QByteArray second = contents.mid(128) + QByteArray(56, '\0');
    EXPECT_EQ(device->Block_At(0x4080), second);
    // Compares the entire frame, so the address and framing must be right as well as the padded
    // data.
    EXPECT_EQ(frames[1], Build_Data_Frame(kProgramMemory, 0x4080, second));
}

TEST_F(LinkFixture, EmptyFileSendsNoBlock) {
    link.filename = Write_File(dir.filePath("empty.bin"), {});
    // Starts at -1 so that the 0 expected below must come from the call.
    int dim = -1;
    ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
    EXPECT_EQ(dim, 0);
    ASSERT_TRUE(Wait_Idle());
    EXPECT_TRUE(device->Frames().empty());
}

TEST_F(LinkFixture, FileLargerThanItsSectionIsRefused) {
    // A write may fill its section to the last byte, never run into the next one.
    struct Case {
        // Section 0 holds 0x20000 bytes from 0x4000 up to 0x23FFF, directly below section 1 at
        // 0x24000. One byte more would need another block, and that block would land in section 1.
        uint8_t section;
        int bytes;
        int result;
    } cases[] = {
        {0, 0x20000, kAccepted}, {0, 0x20000 + 1, kFileTooLarge}, {0, 140000, kFileTooLarge},
        {1, 0x4000, kAccepted},  {1, 0x4000 + 1, kFileTooLarge},
    };
    for (const Case& c : cases) {
        // The device is shared by all cases and keeps its frames, so a refused request is judged
        // by the difference.
        const size_t framesBefore = device->Frames().size();
        link.filename = Write_File(dir.filePath("image.bin"), Pattern(c.bytes));
        int dim = -1;
        EXPECT_EQ(link.write_mem_prg(c.section, dim), c.result) << c.bytes;
        if (c.result == kAccepted) {
            EXPECT_EQ(dim, c.bytes);
            EXPECT_EQ(link.indice_memoria_end.load() - link.indice_memoria_start.load() + 1,
                      uint32_t(c.bytes));
            link.blocca_operazioni();  // a full section takes long; its start is what counts
            // The next case needs an idle link, or it would be refused as busy instead of for its
            // size.
            ASSERT_TRUE(Wait_Idle());
        } else {
            EXPECT_EQ(link.stato.load(), kStateIdle) << c.bytes;
            // Gives a wrongly started transfer time to send a frame before the count is compared.
            QThread::msleep(20);
            EXPECT_EQ(device->Frames().size(), framesBefore) << c.bytes;
        }
    }
}

TEST_F(LinkFixture, ReadsRequestWholeBlocksIntoTheFile) {
    const QByteArray contents = Pattern(2048);
    link.filename = Write_File(dir.filePath("bank.bin"), contents);
    int dim = 0;
    ASSERT_EQ(link.write_mem_prg(1, dim), kAccepted);
    ASSERT_TRUE(Wait_Idle());

    // The same field names the source of a write and the target of a read, so it is changed
    // between the two.
    link.filename = dir.filePath("back.b79");
    ASSERT_EQ(link.read_mem_prg(1, 2048), kAccepted);
    ASSERT_TRUE(Wait_Idle());
    const auto frames = device->Frames();
    ASSERT_EQ(frames.size(), 32u);
    // The first 16 frames belong to the write. A read frame has an address, command 03 and the
    // length but no data; the last of the 16 asks for 0x24000 + 15 * 128 = 0x24780.
    EXPECT_EQ(frames[16], QByteArray("00024000030080\r"));
    EXPECT_EQ(frames[31], QByteArray("00024780030080\r"));
    EXPECT_EQ(Read_File(link.filename), contents);
}

TEST_F(LinkFixture, WholeSectionReadWithoutSize) {
    link.filename = dir.filePath("all.b79");
    // Size 0 asks for the whole section: 0x20000 / 128 = 1024 requests.
    ASSERT_EQ(link.read_mem_prg(0, 0), kAccepted);
    EXPECT_EQ(link.indice_memoria_end.load(), 0x23FFFu);
    // A thousand round trips need more time than the usual bound allows.
    ASSERT_TRUE(Wait_Idle(30000));
    EXPECT_EQ(device->Frames().size(), 1024u);
    EXPECT_EQ(QFile(link.filename).size(), 128 * 1024);
}

TEST_F(LinkFixture, FileErrorsRefuseTheTransfer) {
    // An arbitrary value that a refused write must leave untouched.
    int dim = 77;
    link.filename = dir.filePath("missing.bin");
    EXPECT_EQ(link.write_mem_prg(0, dim), kFileError);
    EXPECT_EQ(dim, 77);
    // The target's folder does not exist, so the file cannot be created and the read is refused
    // before any request goes out.
    link.filename = dir.filePath("no/such/folder/back.b79");
    EXPECT_EQ(link.read_mem_prg(0, 128), kFileError);
    EXPECT_EQ(link.stato.load(), kStateIdle);
    QThread::msleep(50);
    EXPECT_TRUE(device->Frames().empty());
}

TEST_F(LinkFixture, RequestWhileBusyIsRefusedAndChangesNothing) {
    const QByteArray contents = Pattern(512);
    link.filename = Write_File(dir.filePath("fw.sim"), contents);
    // Keeping the acknowledgement back holds the transfer at its first block, so the link is
    // certain to be busy for the calls below.
    device->Hold();
    int dim = 0;
    ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
    // Waits for the frame itself, so that the refusals are tested in the middle of a transfer.
    ASSERT_TRUE(device->Wait_For_Frames(1, kSettleMs));

    const QString other = Write_File(dir.filePath("other.bin"), Pattern(2048));
    // Changing the name now must not disturb the running write, which has to finish with the
    // contents of the first file.
    link.filename = other;
    int otherDim = 5;
    EXPECT_EQ(link.write_mem_prg(1, otherDim), kBusy);
    EXPECT_EQ(link.read_mem_prg(1, 0), kBusy);
    EXPECT_EQ(link.del_mem_ext(), kBusy);
    EXPECT_EQ(otherDim, 5);
    EXPECT_EQ(link.stato.load(), kStateWrite);
    EXPECT_EQ(link.indice_memoria_start.load(), 0x4000u);
    EXPECT_EQ(link.indice_memoria_end.load(), 0x41FFu);
    // The refused read named this file as its target; an unchanged size shows that it was not
    // opened for writing and emptied.
    EXPECT_EQ(QFile(other).size(), 2048);

    device->Release();
    ASSERT_TRUE(Wait_Idle());
    const auto frames = device->Frames();
    // 512 bytes make four blocks, so the refused requests added no frame.
    ASSERT_EQ(frames.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(device->Block_At(0x4000 + 128 * i), contents.mid(128 * i, 128));
}

TEST_F(LinkFixture, ResetSendsNothing) {
    link.reset_scheda();
    ASSERT_TRUE(Wait_Idle());
    // Idle alone does not prove silence, so a late frame gets time to appear.
    QThread::msleep(50);
    EXPECT_TRUE(device->Frames().empty());
}

TEST_F(LinkFixture, FailedBlockIsRetriedWithTheSameBytes) {
    // The second frame gets no acknowledgement; the block is sent again unchanged.
    device->Set_Responder([](const QByteArray&, int number) -> QByteArray {
        // The answer depends on the frame number, not the address, so the repeat, frame 3, is
        // acknowledged.
        return number == 2 ? "02 ERR\r" : "02 O.K.\r";
    });
    link.filename = Write_File(dir.filePath("fw.sim"), Pattern(384));
    int dim = 0;
    ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
    ASSERT_TRUE(Wait_Idle());
    const auto frames = device->Frames();
    // 384 bytes are three blocks, and one repeat makes four frames.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1], frames[2]);
    EXPECT_EQ(Address_Of(frames[3]), 0x4100u);
    // Stays 1 although the retry succeeded: it tells that an attempt failed, while
    // Transfer_Aborted tells whether the transfer was given up.
    EXPECT_EQ(link.ErrorLastCommand(), 1);
    EXPECT_FALSE(link.Transfer_Aborted());
}

TEST_F(LinkFixture, BlockFailingFiveTimesEndsTheTransfer) {
    device->Set_Responder([](const QByteArray& frame, int) -> QByteArray {
        // Matching on the address makes every repeat of the second block fail too, while the first
        // block passes.
        return frame.mid(2, 6) == "004080" ? "ERR\r" : "02 O.K.\r";
    });
    link.filename = Write_File(dir.filePath("fw.sim"), Pattern(1024));
    int dim = 0;
    ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
    ASSERT_TRUE(Wait_Idle());
    EXPECT_TRUE(link.Transfer_Aborted());
    EXPECT_EQ(link.ErrorLastCommand(), 1);
    // The first block came after a quiet line and is beyond doubt: only the second is sent
    // again, never a block after it.
    EXPECT_EQ(device->Frames().size(), 1u + kMaxBlockFailures);
    // The current address stays at the block that failed, which shows where the transfer stopped.
    EXPECT_EQ(link.indice_memoria.load(), 0x4080u);

    // The link is usable again, and the next transfer starts clean.
    device->Set_Responder(nullptr);
    ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
    // Checked before the transfer has ended, because accepting a request must already clear the
    // earlier failure.
    EXPECT_FALSE(link.Transfer_Aborted());
    ASSERT_TRUE(Wait_Idle());
    EXPECT_FALSE(link.Transfer_Aborted());
}

// The link's clock shortened tenfold: each attempt fails in milliseconds, not seconds.
LinkTiming Short_Timing() {
    LinkTiming timing;
    timing.ackIdleMs = 110;  // 0.11 s of silence instead of 11 s
    timing.ackAttemptMs = 110;
    timing.replyWaitMs = 50;  // 50 ms instead of 0.5 s
    timing.lateReplyQuietMs = 100;
    timing.lateReplyDrainMs = 300;
    return timing;
}

TEST(LinkTiming, DeviceThatFailsEveryAttemptEndsTheTransferAfterFive) {
    struct Case {
        const char* name;
        bool reading;
        // A sound data reply has 256 hex digits and 2 checksum digits, 258 characters, so 257 keep
        // the link waiting for the last one.
        QByteArray reply;  // the device's answer to every frame; empty: silence
        // Five attempts take at least 5 * 110 = 550 ms when writing and 5 * 50 = 250 ms when
        // reading; an earlier end would mean that a wait was cut short.
        int minimumMs;     // the waits the five attempts must have taken at least
    } cases[] = {
        {"silent during a write", false, {}, kMaxBlockFailures * 110},
        {"silent during a read", true, {}, kMaxBlockFailures * 50},
        // One character short of a data reply: each attempt waits its whole time.
        {"data reply too short", true, QByteArray(257, 'A'), kMaxBlockFailures * 50},
    };
    for (const Case& c : cases) {
        auto device = std::make_shared<FakeDevice>();
        const QByteArray reply = c.reply;
        device->Set_Responder([reply](const QByteArray&, int) { return reply; });
        Tarm_SER link(Fake_Factory(device), Short_Timing());
        link.start();
        QTemporaryDir dir;
        int dim = 0;
        QElapsedTimer clock;
        // Started before the request, so the measured time covers every attempt in full.
        clock.start();
        if (c.reading) {
            link.filename = dir.filePath("back.b79");
            ASSERT_EQ(link.read_mem_prg(1, 256), kAccepted) << c.name;
        } else {
            // Eight blocks are offered, so that stopping at the first one is a real result and not
            // just the end of the file.
            link.filename = Write_File(dir.filePath("fw.sim"), QByteArray(1024, 'f'));
            ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted) << c.name;
        }
        while (link.stato.load() != kStateIdle && clock.elapsed() < 5000) QThread::msleep(1);
        EXPECT_EQ(link.stato.load(), kStateIdle) << c.name;
        EXPECT_GE(clock.elapsed(), c.minimumMs) << c.name;
        EXPECT_TRUE(link.Transfer_Aborted()) << c.name;
        EXPECT_EQ(link.ErrorLastCommand(), 1) << c.name;
        // Five attempts at the first block, nothing beyond it.
        const auto frames = device->Frames();
        ASSERT_EQ(frames.size(), size_t(kMaxBlockFailures)) << c.name;
        for (const QByteArray& frame : frames) EXPECT_EQ(frame, frames.front()) << c.name;
        // No block succeeded, so the address has not moved from the start.
        EXPECT_EQ(link.indice_memoria.load(), link.indice_memoria_start.load()) << c.name;
    }
}

TEST(LinkTiming, AcknowledgementWaitEndsWhileNoiseKeepsArriving) {
    // A byte every 3 ms and never an acknowledgement: each attempt still ends after its
    // whole time, and the fifth failure ends the transfer.
    LinkTiming timing;
    timing.ackAttemptMs = 100;
    // Noise never lets the line fall quiet: only the drain's own bound ends each swallowing.
    timing.lateReplyQuietMs = 50;
    timing.lateReplyDrainMs = 100;
    auto device = std::make_shared<FakeDevice>();
    // The device itself says nothing; all incoming bytes come from the noise thread below.
    device->Set_Responder([](const QByteArray&, int) { return QByteArray(); });
    Tarm_SER link(Fake_Factory(device), timing);
    link.start();
    std::atomic<bool> noisy{true};
    // The thread uses device and noisy by reference and must be joined before they go out of
    // scope.
    std::thread noise([&] {
        while (noisy.load()) {
            device->Arrive("~");
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    QTemporaryDir dir;
    link.filename = Write_File(dir.filePath("fw.sim"), QByteArray(256, 'x'));
    int dim = 0;
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
    while (link.stato.load() != kStateIdle && clock.elapsed() < 5000) QThread::msleep(5);
    // Taken before the join, so the time needed to stop the noise thread is not counted.
    const qint64 elapsed = clock.elapsed();
    noisy.store(false);
    noise.join();
    EXPECT_EQ(link.stato.load(), kStateIdle);
    EXPECT_TRUE(link.Transfer_Aborted());
    // At least 5 * 100 = 500 ms: arriving bytes must neither end an attempt early nor prolong it
    // without limit.
    EXPECT_GE(elapsed, kMaxBlockFailures * timing.ackAttemptMs);
    EXPECT_EQ(device->Frames().size(), size_t(kMaxBlockFailures));
    link.blocca_operazioni();
}

// A block that tells where it comes from: a reply taken for the wrong block shows in the file.
QByteArray Block_Of(uint32_t address) {
    // Shifting by 7 gives the block number, and the cast keeps its low byte: 0x24000 gives 0x480,
    // so that block starts with 0x80 and the next with 0x81. Consecutive blocks thus differ in
    // each byte.
    QByteArray block;
    for (int i = 0; i < kBlockSize; ++i) block.append(static_cast<char>((address >> 7) + i * 3));
    return block;
}

QByteArray Data_Reply(const QByteArray& data) {
    // The checksum is padded to two digits, since a value below 16 would otherwise shorten the
    // reply to 257 characters.
    return data.toHex().toUpper() +
           QByteArray::number(Xor_Checksum(data), 16).toUpper().rightJustified(2, '0');
}

TEST(LinkReplies, DamagedOrLateRepliesAreNeverTakenForABlock) {
    // Four blocks are read; the reply to the second frame (the second block's first request)
    // comes damaged or late. Whatever comes, the file must hold each block's own bytes.
    using Fault = std::function<QByteArray(FakeDevice&, const QByteArray& sound)>;
    const LinkTiming timing = Short_Timing();  // reply wait 50 ms, quiet 100 ms
    struct Case {
        const char* name;
        Fault fault;
        bool lateRepeat;  // the repeated request's reply is late as well
    } cases[] = {
        {"\"00\" in front", [](FakeDevice&, const QByteArray& r) { return "00" + r; }, false},
        {"one digit doubled", [](FakeDevice&, const QByteArray& r) { return r.left(9) + r.mid(8); },
         false},
        {"one digit missing",
         [](FakeDevice&, const QByteArray& r) { return r.left(9) + r.mid(10); }, false},
        {"a digit after a pause, once the reply looked whole",
         [](FakeDevice& device, const QByteArray& r) {
             device.Arrive_Later("0", 20);
             return r;
         },
         false},
        {"late, after the reply wait",
         [](FakeDevice& device, const QByteArray& r) {
             device.Arrive_Later(r, 80);
             return QByteArray();
         },
         false},
        {"late, and the repeat late too",
         [](FakeDevice& device, const QByteArray& r) {
             device.Arrive_Later(r, 80);
             return QByteArray();
         },
         true},
    };
    for (const Case& c : cases) {
        auto device = std::make_shared<FakeDevice>();
        FakeDevice* raw = device.get();
        const Fault fault = c.fault;
        const bool lateRepeat = c.lateRepeat;
        device->Set_Responder([raw, fault, lateRepeat](const QByteArray& frame, int number) {
            const QByteArray sound = Data_Reply(Block_Of(frame.mid(2, 6).toUInt(nullptr, 16)));
            if (number == 2 || (lateRepeat && number == 3)) return fault(*raw, sound);
            return sound;
        });
        Tarm_SER link(Fake_Factory(device), timing);
        link.start();
        QTemporaryDir dir;
        link.filename = dir.filePath("back.b79");
        ASSERT_EQ(link.read_mem_prg(1, 4 * kBlockSize), kAccepted) << c.name;
        QElapsedTimer clock;
        clock.start();
        while (link.stato.load() != kStateIdle && clock.elapsed() < kSettleMs) QThread::msleep(1);
        ASSERT_EQ(link.stato.load(), kStateIdle) << c.name;
        EXPECT_FALSE(link.Transfer_Aborted()) << c.name;
        EXPECT_EQ(link.ErrorLastCommand(), 1) << c.name;

        QByteArray expected;
        for (uint32_t address = 0x24000; address < 0x24000 + 4 * kBlockSize; address += kBlockSize)
            expected += Block_Of(address);
        QFile file(link.filename);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(file.readAll(), expected) << c.name;
    }
}

TEST(LinkReplies, DeviceSlowerThanTheReplyWaitIsReadRight) {
    // Every reply comes after the reply wait: each block is asked twice, the late reply to the
    // first request is taken, and the reply to the repeat is swallowed, never taken for the
    // next block.
    auto device = std::make_shared<FakeDevice>();
    FakeDevice* raw = device.get();
    device->Set_Responder([raw](const QByteArray& frame, int) {
        // 70 ms is longer than the 50 ms reply wait of Short_Timing, so no first request is
        // answered in time.
        raw->Arrive_Later(Data_Reply(Block_Of(frame.mid(2, 6).toUInt(nullptr, 16))), 70);
        return QByteArray();
    });
    Tarm_SER link(Fake_Factory(device), Short_Timing());
    link.start();
    QTemporaryDir dir;
    link.filename = dir.filePath("back.b79");
    ASSERT_EQ(link.read_mem_prg(1, 4 * kBlockSize), kAccepted);
    QElapsedTimer clock;
    clock.start();
    while (link.stato.load() != kStateIdle && clock.elapsed() < kSettleMs) QThread::msleep(1);
    ASSERT_EQ(link.stato.load(), kStateIdle);
    EXPECT_FALSE(link.Transfer_Aborted());
    // Two requests for each of the four blocks; more would mean that late replies were thrown away
    // instead of used.
    EXPECT_EQ(device->Frames().size(), 2u * 4);
    QByteArray expected;
    for (uint32_t address = 0x24000; address < 0x24000 + 4 * kBlockSize; address += kBlockSize)
        expected += Block_Of(address);
    QFile file(link.filename);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

TEST(Link, PortThatDisappearsEndsTheTransferAtOnce) {
    QTemporaryDir dir;
    for (bool reading : {false, true}) {
        auto device = std::make_shared<FakeDevice>();
        device->Hold();  // the device never answers; then the port reports it gone
        // Uses the normal, long waits on purpose, so that a quick end can only come from the
        // port's report.
        Tarm_SER link(Fake_Factory(device));
        link.start();
        int dim = 0;
        if (reading) {
            link.filename = dir.filePath("back.b79");
            ASSERT_EQ(link.read_mem_prg(0, 1024), kAccepted);
        } else {
            link.filename = Write_File(dir.filePath("fw.sim"), QByteArray(1024, 'f'));
            ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
        }
        // The port must vanish while the link waits for a reply, not before the transfer has sent
        // anything.
        ASSERT_TRUE(device->Wait_For_Frames(1, kSettleMs));
        QElapsedTimer clock;
        clock.start();
        device->Unplug();
        while (link.stato.load() != kStateIdle && clock.elapsed() < 2000) QThread::msleep(1);
        // Below even the 500 ms reply wait of a read, so no time-out can have ended the transfer.
        EXPECT_LT(clock.elapsed(), 300) << reading;
        EXPECT_EQ(link.stato.load(), kStateIdle) << reading;
        EXPECT_TRUE(link.Transfer_Aborted()) << reading;
        // A lost port is not retried, unlike a missing reply.
        EXPECT_EQ(device->Frames().size(), 1u) << reading;
        link.blocca_operazioni();
    }
}

TEST_F(LinkFixture, StopEndsTheTransferAtOnce) {
    device->Hold();  // the device never answers
    link.filename = Write_File(dir.filePath("fw.sim"), Pattern(1024));
    int dim = 0;
    ASSERT_EQ(link.write_mem_prg(0, dim), kAccepted);
    ASSERT_TRUE(device->Wait_For_Frames(1, kSettleMs));
    QElapsedTimer clock;
    clock.start();
    link.blocca_operazioni();
    EXPECT_LT(clock.elapsed(), 500);
    // Checked without waiting: blocca_operazioni() may return only when the transfer has ended.
    EXPECT_EQ(link.stato.load(), kStateIdle);
    // Leaves time for a stray retry, which would show as a second frame.
    QThread::msleep(50);
    EXPECT_EQ(device->Frames().size(), 1u);
}

TEST(Link, OpeningRaisesDtrAndLowersRts) {
    // The port opens with both lines up on Linux; the boot loader wants DTR on and RTS off.
    struct Case {
        bool openOk, dtrOk, rtsOk;
        // Opening, DTR and RTS must all succeed; a single refusal leaves the link unconnected.
        int connected;
    } cases[] = {
        {true, true, true, 1},
        {false, true, true, 0},  // no such port
        {true, false, true, 0},  // the device refuses DTR
        {true, true, false, 0},  // the device refuses RTS
    };
    for (const Case& c : cases) {
        auto device = std::make_shared<FakeDevice>();
        device->openOk = c.openOk;
        device->dtrOk = c.dtrOk;
        device->rtsOk = c.rtsOk;
        Tarm_SER link(Fake_Factory(device));
        link.Com_Port = "/dev/none";
        link.start();
        // A fixed pause, because a failed opening gives no change of state to wait for.
        QThread::msleep(100);
        EXPECT_EQ(link.res_connessione(), c.connected);
        // The fake notes the name before it answers, so this holds for the refused cases too.
        EXPECT_EQ(device->openedDevice, "/dev/none");
        if (c.connected == 1) {
            EXPECT_TRUE(device->dtrRaised);
            EXPECT_TRUE(device->rtsLowered);
        }
    }
}
