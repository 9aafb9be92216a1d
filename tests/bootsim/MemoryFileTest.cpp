/*
 * Checks how simulated boot memory is stored in a file and read back, working on real files. A
 * test fills a BootMemory, saves its image, and then compares either the raw bytes on disk or a
 * second BootMemory loaded from them. Failures are judged by the false result, the error text and
 * what is left unchanged afterwards.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "BootMemory.h"
#include "MemoryFile.h"
#include "support/SmallFileSystem.h"
#include "support/TestFiles.h"

using namespace bootsim;

TEST(MemoryFile, ImageLayoutSurvivesSaveAndLoad) {
    QTemporaryDir dir;
    const QString path = dir.filePath("memory.bin");
    BootMemory memory;
    ASSERT_TRUE(memory.write(MemoryType::Program, 0x4000, "AB"));
    // The last Program byte before the External part: 0x3BFFF - 0x4000 = 0x37FFF, so External
    // address 0 follows at file offset 0x38000 and address 0x1FFFF lands at 0x57FFF.
    ASSERT_TRUE(memory.write(MemoryType::Program, 0x3BFFF, "C"));
    ASSERT_TRUE(memory.write(MemoryType::External, 0x0, "D"));
    ASSERT_TRUE(memory.write(MemoryType::External, 0x1FFFF, "E"));
    QString error;
    ASSERT_TRUE(saveMemoryFile(path, memory.image(), &error)) << error.toStdString();

    const QByteArray raw = Read_File(path);
    ASSERT_EQ(raw.size(), 0x58000);
    EXPECT_EQ(raw.mid(0, 3), QByteArray("AB\xFF"));
    EXPECT_EQ(raw.at(0x37FFF), 'C');
    EXPECT_EQ(raw.at(0x38000), 'D');
    EXPECT_EQ(raw.at(0x57FFF), 'E');

    BootMemory loaded;
    ASSERT_TRUE(loadMemoryFile(path, loaded, &error)) << error.toStdString();
    EXPECT_EQ(loaded.image(), memory.image());
}

TEST(MemoryFile, MissingFileIsErasedMemoryAndForeignFileIsRefused) {
    QTemporaryDir dir;
    BootMemory memory;
    QString error;
    EXPECT_TRUE(loadMemoryFile(dir.filePath("none.bin"), memory, &error));
    EXPECT_EQ(memory.image(), QByteArray(0x58000, char(0xFF)));

    const QString foreign = Write_File(dir.filePath("notes.txt"), "important notes");
    EXPECT_FALSE(loadMemoryFile(foreign, memory, &error));
    EXPECT_TRUE(error.contains("notes.txt"));
    EXPECT_EQ(memory.image(), QByteArray(0x58000, char(0xFF)));

    EXPECT_FALSE(saveMemoryFile(dir.filePath("no/such/folder/m.bin"), memory.image(), &error));
}

// On a full disk the memory file of the last save stays whole and the error says why.
TEST(MemoryFile, FullDiskKeepsTheLastSavedImage) {
    SmallFileSystem disk(1024 * 1024);
    if (!disk.usable()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.file("memory.bin");
    BootMemory memory;
    QString error;
    ASSERT_TRUE(saveMemoryFile(path, memory.image(), &error)) << error.toStdString();
    const QByteArray saved = Read_File(path);
    // Makes the new image differ from the saved one, so the comparison at the end can tell the old
    // file from a new one.
    ASSERT_TRUE(memory.write(MemoryType::External, 0x0, "changed"));
    // Filled only after the first save, which still needs room.
    ASSERT_TRUE(disk.Fill());

    EXPECT_FALSE(saveMemoryFile(path, memory.image(), &error));
    EXPECT_TRUE(error.contains("memory.bin")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("no space left on the device")) << error.toStdString();
    EXPECT_EQ(Read_File(path), saved);
}
