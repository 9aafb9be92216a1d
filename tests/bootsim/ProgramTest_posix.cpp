// The bootsim program as other tests and users run it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "Frames.h"
#include "PtyClient.h"
#include "support/TestFiles.h"

using namespace bootsim_test;

TEST(BootSimProgram, PrintsDeviceServesAndSavesOnTerminate) {
    QTemporaryDir dir;
    const QString memory = dir.filePath("memory.bin");
    QProcess sim;
    sim.setStandardInputFile(QProcess::nullDevice());  // runs without stdin, as in CI
    sim.start(BOOTSIM_PATH, {"--memory", memory, "--stray-bytes", "2"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // The first output line is the device path, and its arrival also tells that the program is
    // ready for a client.
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(device.startsWith("/dev/")) << device.toStdString();

    const QByteArray a = block(9);
    {
        PtyClient client(device);
        ASSERT_TRUE(client.isOpen());
        EXPECT_EQ(client.exchange(writeFrame(0, 0x4000, a), 8), "02 O.K.\r");
        // Stray bytes are planned for frame 2 only, so the write before it is acknowledged plainly
        // and this read brings three extra characters ahead of the 258.
        EXPECT_EQ(client.exchange(readFrame(0, 0x4000), 3 + 258), "\r\n#" + dataReply(a));
    }
    // Still serving after the client closed its end.
    EXPECT_EQ(sim.state(), QProcess::Running);

    sim.terminate();  // SIGTERM
    ASSERT_TRUE(sim.waitForFinished(5000));
    // A process killed by the signal would report a crash exit, so this shows that the program
    // caught it and ended by itself.
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    const QByteArray image = Read_File(memory);
    EXPECT_EQ(image.size(), 0x58000);
    // The program area starts at address 0x4000, which is the first byte of the file.
    EXPECT_EQ(image.left(0x80), a);
}

TEST(BootSimProgram, BadOptionEndsWithAMessage) {
    QProcess sim;
    sim.start(BOOTSIM_PATH, {"--late", "nonsense"});
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_NE(sim.exitCode(), 0);
    EXPECT_TRUE(sim.readAllStandardError().contains("--late"));
    // Callers take the first output line for the device path, so an error message must go to the
    // error stream alone.
    EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
}

TEST(BootSimProgram, EachTerminationSignalSavesAndExitsCleanly) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        const QString memory = dir.filePath("memory.bin");
        QProcess sim;
        sim.start(BOOTSIM_PATH, {"--memory", memory});
        // Waiting for the device line keeps the signal from hitting a program that is still
        // starting up, where the default action would simply kill it.
        ASSERT_TRUE(sim.waitForReadyRead(5000));
        ASSERT_EQ(::kill(pid_t(sim.processId()), signal), 0);
        ASSERT_TRUE(sim.waitForFinished(5000));
        EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim.exitCode(), 0);
        // No client ever connected, yet a full image must be there; a missing file would give size
        // 0.
        EXPECT_EQ(QFile(memory).size(), 0x58000);
    }
}
