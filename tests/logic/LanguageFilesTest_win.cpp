/*
 * Makes one file per table row in a temporary folder, sets its attributes, reads them back, and
 * compares the names Offered_Language_Files returns with the expected ones. Rows whose attributes
 * the file system did not keep drop out of both sides of the comparison.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <QDir>
#include <iostream>
#include <string>

#include "logic/LanguageFiles.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

// Which language files are offered follows the file attributes on Windows: hidden, system
// and archive files are, read-only and temporary ones are not.
TEST(LanguageFileAttributes, Table) {
    struct Case {
        const char* name;
        DWORD attributes;
        bool offered;
    } cases[] = {
        {"Normal.lng", FILE_ATTRIBUTE_NORMAL, true},
        {"Archive.lng", FILE_ATTRIBUTE_ARCHIVE, true},
        {"Hidden.lng", FILE_ATTRIBUTE_HIDDEN, true},
        {"System.lng", FILE_ATTRIBUTE_SYSTEM, true},
        {"ReadOnly.lng", FILE_ATTRIBUTE_READONLY, false},
        {"HiddenReadOnly.lng", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, false},
        {"Temporary.lng", FILE_ATTRIBUTE_TEMPORARY, false},
    };
    TempAppDir dir;
    QStringList judged;  // names whose attributes the file system kept
    QStringList expected;
    for (const Case& c : cases) {
        const QString path = dir.file(c.name);
        Write_File(path, {});
        const std::wstring native = path.toStdWString();
        ASSERT_TRUE(SetFileAttributesW(native.c_str(), c.attributes)) << c.name;
        const DWORD kept = GetFileAttributesW(native.c_str());
        // All requested bits must have been kept; extra ones do not matter. HiddenReadOnly.lng,
        // for example, is skipped if either of its two bits is lost.
        if (c.attributes != FILE_ATTRIBUTE_NORMAL && (kept & c.attributes) != c.attributes) {
            std::cout << "attribute not kept by this file system: " << c.name << "\n";
            continue;
        }
        judged << c.name;
        if (c.offered) expected << c.name;
    }
    // Five of the seven rows must remain, so skipping cannot empty the test unnoticed.
    EXPECT_GE(judged.size(), 5);
    ASSERT_TRUE(QDir(dir.path()).mkdir("Folder.lng"));
    QStringList offered;
    // Folder.lng passes this filter but is never in expected, so offering a folder fails the
    // comparison.
    for (const QString& name : Offered_Language_Files(dir.path()))
        if (judged.contains(name) || name == "Folder.lng") offered << name;
    offered.sort();
    expected.sort();
    EXPECT_EQ(offered, expected);
}
