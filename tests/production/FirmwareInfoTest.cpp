// What the update will write as firmware: the file's facts, and files that plainly are none.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "ProductionTestSupport.h"
#include "production/FirmwareInfo.h"
#include "support/FifoFiles.h"
#include "support/Platform.h"
#include "support/TestFiles.h"

// Each case goes into a fresh folder and through Inspect_Firmware, whose facts must be those of
// the written bytes. Looking like text is only a flag and no problem: even the empty file comes
// back present, with an empty problem and the hash of no bytes.
TEST(FirmwareInfo, TellsImagesFromTextAndWebPages) {
    QByteArray image = Random_Bytes(70000);
    image[0] = 0x00;  // an image begins with a vector table, never with text
    // Lines of 36 bytes are added until 600 is passed, which makes 17 lines and 612 bytes, more
    // than the 512 that the next value is built around.
    QByteArray longText;
    while (longText.size() < 600) longText += "S00F000068656C6C6F202020202000003C\r\n";
    // The lead byte C3 lies at offset 511 and its second byte A8 at 512. A probe of 512 bytes thus
    // ends in half a character, which must not make the text pass for an image.
    QByteArray accentsCut = QByteArray(511, 'a') + "\xC3\xA8 more";  // a character across byte 512
    const struct {
        const char* name;
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"an image", image, false},
        {"an image of one byte", QByteArray(1, '\x01'), false},
        {"an image whose first bytes look printable", "ABCD" + QByteArray(1, '\0') + "EFG", false},
        {"a control character among text", "line one\x1B[0m\r\n", false},
        {"text", "S00F000068656C6C6F\r\n\tmore\n", true},
        {"text longer than the probe", longText, true},
        {"UTF-8 text cut at the probe's end", accentsCut, true},
        {"HTML", "<html><body>Not Found</body></html>", true},
        {"a web page with a document type",
         "  <!DOCTYPE html>\n<html>" + QByteArray(1, '\0') + "\x80", true},
        {"XML", "<?xml version=\"1.0\"?><a/>" + QByteArray(1, '\x02'), true},
        {"JSON", "{\"error\": \"not found\"}" + QByteArray(1, '\x03'), true},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + image, true},
        {"a UTF-16 byte-order mark", "\xFF\xFE" + image, true},
        {"empty", "", true},
    };
    // The order of the tests inside the function shows in the table: markup at the start makes a
    // file text even with a NUL or control character behind it, while "ABCD" followed by a NUL
    // stays an image.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempAppDir dir;
        const QString path = Write_File(dir.file("rud52836.sim"), c.bytes);
        const FirmwareInfo info = Inspect_Firmware(path);
        EXPECT_TRUE(info.present);
        EXPECT_TRUE(info.problem.isEmpty()) << info.problem.toStdString();
        EXPECT_EQ(info.path, path);
        EXPECT_EQ(info.name, "rud52836.sim");
        EXPECT_EQ(info.size, c.bytes.size());
        EXPECT_EQ(info.sha256, QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256));
        EXPECT_EQ(info.modified, QFileInfo(path).lastModified());
        EXPECT_EQ(info.looksLikeText, c.text);
    }
}

// present says that something is at the path, not that it can be used. What is there but cannot be
// read has a problem, and the hash stays empty; a missing file still gets its name from the path.
TEST(FirmwareInfo, WhatIsNotAReadableFileIsSaid) {
    TempAppDir dir;
    const FirmwareInfo missing = Inspect_Firmware(dir.file("rud52836.sim"));
    EXPECT_FALSE(missing.present);
    EXPECT_EQ(missing.name, "rud52836.sim");
    EXPECT_TRUE(missing.sha256.isEmpty());

    QDir().mkpath(dir.file("folder.sim"));
    const FirmwareInfo folder = Inspect_Firmware(dir.file("folder.sim"));
    EXPECT_TRUE(folder.present);
    EXPECT_EQ(folder.problem, "it is not a file (a folder, FIFO or device)");
    EXPECT_TRUE(folder.sha256.isEmpty());

    if (!On_Windows()) {
        // Opening a FIFO for reading waits until a writer comes, so its kind has to be found out
        // before any open.
        Make_Fifo_Or_File(dir.file("fifo.sim"));
        const FirmwareInfo fifo = Inspect_Firmware(dir.file("fifo.sim"));  // must not block
        EXPECT_TRUE(fifo.present);
        EXPECT_EQ(fifo.problem, "it is not a file (a folder, FIFO or device)");
        EXPECT_TRUE(fifo.sha256.isEmpty());

        // QFile::exists follows a link and says false when its target is missing, yet this link
        // must count as present, with a problem.
        ASSERT_TRUE(QFile::link(dir.file("gone.sim"), dir.file("dangling.sim")));
        const FirmwareInfo dangling = Inspect_Firmware(dir.file("dangling.sim"));
        EXPECT_TRUE(dangling.present);
        EXPECT_FALSE(dangling.problem.isEmpty());

        const QString locked = Write_File(dir.file("locked.sim"), "x");
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        // Trying the open first tells whether the permissions bind the user running the test;
        // where they do not, there is no unreadable file to check.
        QFile probe(locked);
        if (!probe.open(QIODevice::ReadOnly)) {  // root reads it all the same
            const FirmwareInfo unreadable = Inspect_Firmware(locked);
            EXPECT_TRUE(unreadable.present);
            EXPECT_TRUE(unreadable.problem.startsWith("it cannot be read"));
        }
    }
}
