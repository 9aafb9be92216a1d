/*
 * Builds job files from a JobSettings value and checks both their XML and their writing to disk.
 * The fixture holds one set of settings, which tests alter before building. The bytes are parsed
 * back and the children compared as ordered "name=text" lists, so a missing, extra or reordered
 * element fails just as a wrong value does. The last two tests go through Write_Job_File in a
 * temporary folder, first over an earlier file and then where the target cannot be replaced.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>

#include "UpdateTestSupport.h"
#include "support/TestFiles.h"
#include "update/JobFile.h"

namespace {

// The element names and texts of an element's children, in order, as "name=text".
QStringList Children(const QDomElement& parent) {
    QStringList children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // An element with element children gets an empty text, because text() would otherwise run
        // together the texts of everything nested in it. This is why the header list ends in a
        // bare "Operations=".
        children << child.tagName() + "=" +
                        (child.firstChildElement().isNull() ? child.text() : "");
    }
    return children;
}

// Gives the full list of children expected in one operation. The parameters are the values that
// differ between the firmware and configuration operations or between settings; the fixed texts
// must be the same in both.
QStringList Operation(const QString& file, const char* start, const char* bank, bool readBack,
                      const char* writeCss, bool goToApp) {
    return {"Ope_GoToBoot_Before=0",
            "Ope_GoToApp_Before=0",
            "Ope_IP_Address=",
            "Ope_Port=2008",
            "Ope_Port_Sec=2007",
            "Ope_Erase_Memory=0",
            "Ope_FileName=" + file,
            QString("Ope_Start_Address=") + start,
            "Ope_Memory_Type=0",
            QString("Ope_Bank_Type=") + bank,
            QString("Ope_Read_Back=") + (readBack ? "1" : "0"),
            QString("Ope_Write_CSS=") + writeCss,
            "Ope_Address_CSS=0x07A00",
            "Ope_Command_CSS=0x02",
            QString("Ope_GoToApp_After=") + (goToApp ? "1" : "0")};
}

struct JobFile : ::testing::Test {
    // The tree belongs to the fixture's document, so the returned element stays usable after the
    // call. The next call reads new text into the same document, so take elements afresh after it.
    QDomElement Parse(const QByteArray& bytes) {
        EXPECT_TRUE(document.setContent(bytes)) << bytes.toStdString();
        return document.documentElement();
    }

    void Expect_Header(const QDomElement& root, const QString& address) {
        EXPECT_EQ(root.tagName(), "LanFlasher");
        EXPECT_EQ(Children(root),
                  QStringList({"Version=1000", "Title=Brivex - ZE52836 LanFlasher",
                               "IP_Address_Dev=" + address, "Application_Port=10000",
                               "Boot_Port=2008", "Boot_Port_Sec=2007", "Operations="}));
    }

    QString Firmware() const { return QDir::toNativeSeparators(job.masterDir + "/Rud52836K.sim"); }
    QString Bank() const { return QDir::toNativeSeparators(job.projectDir + "/bin/bankK.bin"); }

    JobSettings job{"192.168.0.10", 0, true, "/opt/app/MASTER", "/opt/app/PROJECTS/Line 1"};
    QDomDocument document;
};

}  // namespace

TEST_F(JobFile, FirmwareAndConfigurationWithReadBack) {
    const QByteArray bytes = Job_File_Contents(job);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const QDomElement root = Parse(bytes);
    Expect_Header(root, "192.168.0.10");
    const QDomElement operations = root.firstChildElement("Operations");
    const QDomElement firmware = operations.firstChildElement("Operation");
    const QDomElement configuration = firmware.nextSiblingElement("Operation");
    EXPECT_EQ(Children(operations).size(), 2);
    // Of the two operations only the last has Ope_GoToApp_After=1: the firmware operation passes
    // false here and the configuration passes true.
    EXPECT_EQ(Children(firmware), Operation(Firmware(), "0x8000", "1", true, "1", false));
    EXPECT_EQ(Children(configuration), Operation(Bank(), "0x07000", "2", true, "0", true));
}

TEST_F(JobFile, SingleOperationsSendTheDeviceBackToItsApplication) {
    job.optionIndex = 2;
    job.readBack = false;
    job.ipAddress = " 010.1.2.3";  // typed texts reach the file unchanged
    QDomElement root = Parse(Job_File_Contents(job));
    Expect_Header(root, " 010.1.2.3");
    QDomElement operations = root.firstChildElement("Operations");
    // Stops the test here if the operation is missing, since the next line would then compare a
    // null element.
    ASSERT_EQ(Children(operations).size(), 1);
    EXPECT_EQ(Children(operations.firstChildElement()),
              Operation(Bank(), "0x07000", "2", false, "0", true));

    job.optionIndex = 1;
    job.readBack = true;
    operations = Parse(Job_File_Contents(job)).firstChildElement("Operations");
    ASSERT_EQ(Children(operations).size(), 1);
    EXPECT_EQ(Children(operations.firstChildElement()),
              Operation(Firmware(), "0x8000", "1", true, "1", true));

    job.optionIndex = 5;  // unknown entry: no operation
    EXPECT_TRUE(Children(Parse(Job_File_Contents(job)).firstChildElement("Operations")).isEmpty());
}

TEST_F(JobFile, TextsAreEscaped) {
    job.ipAddress = "1<2&\"3\"";
    // A raw "<" or "&" in the address would already fail in Parse. Comparing after the parse also
    // shows that escaping loses nothing.
    EXPECT_EQ(Parse(Job_File_Contents(job)).firstChildElement("IP_Address_Dev").text(),
              "1<2&\"3\"");
}

TEST_F(JobFile, SecondJobReplacesTheFirstWhole) {
    QTemporaryDir dir;
    const QString path = Job_File_Path(dir.path());
    EXPECT_EQ(path, QDir::toNativeSeparators(dir.path() + "/LanFlasher.xml"));
    ASSERT_TRUE(Write_Job_File(path, job).ok());
    // Option 2 gives one operation where the first job had two, so the second file is shorter and
    // any leftover tail of the first would show in the comparison below.
    job.optionIndex = 2;
    job.ipAddress = "10.0.0.7";
    ASSERT_TRUE(Write_Job_File(path, job).ok());
    EXPECT_EQ(Read_File(path), Job_File_Contents(job));
    // The folder must hold the job file alone, with no temporary file left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"LanFlasher.xml"}));
}

TEST_F(JobFile, UnwritableFileIsNamedAndTheEarlierOneKept) {
    QTemporaryDir dir;
    // A folder in the job file's place cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("LanFlasher.xml"));
    const QString path = Job_File_Path(dir.path());
    const QString error = Write_Job_File(path, job).Error_Text();
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    // The failed write must leave what stood at the path untouched.
    EXPECT_TRUE(QFileInfo(path).isDir());
}
