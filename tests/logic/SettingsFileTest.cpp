/*
 * Checks how the settings file Fabricor.xml is read into an AppState and written back from one.
 * The read tests put given bytes into a temporary folder, call Read_Settings_File on a state that
 * already holds other values, and compare the outcome with a table. The write tests compare exact
 * bytes, read a written file back into a second state, or put a folder in the file's place to
 * force a failure. Each test works in its own temporary folder and state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "logic/SettingsFile.h"
#include "state/UComon.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

// The values read from a file, in a form a table can state in one line.
struct Kept {
    QString project;
    QString ip;
    QString language;
    // The tables fill these by position, so the order here is part of each expected row: 1, 0, 1,
    // 1 means that just update is off.
    bool internet, update, jump, autoSize;

    bool operator==(const Kept&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Kept. The flags print as four digits, such as 1011, in the order of the fields.
void PrintTo(const Kept& k, std::ostream* os) {
    *os << "{" << k.project.toStdString() << ", " << k.ip.toStdString() << ", "
        << k.language.toStdString() << ", " << k.internet << k.update << k.jump << k.autoSize
        << "}";
}

// Runs one read in a fresh folder and returns the result as a Kept. With writeFile false the
// content is ignored and the folder stays without a settings file. The state starts with a stale
// name and a set flag, so a read that leaves the old values alone when the file is missing or
// unreadable cannot pass for one that gives defaults.
Kept Read_Kept(const QByteArray& content, bool writeFile = true) {
    TempAppDir dir;
    if (writeFile) Write_File(dir.file("Fabricor.xml"), content);
    AppState state;
    state.ProjectName = "stale";
    state.EnableInternet = true;
    Read_Settings_File(state, dir.path());
    return {state.ProjectName,        state.LastIpAddress, state.LanguageName,
            state.EnableInternet,     state.EnableUpdate,  state.JumpFieldTables,
            state.DoubleClickAutoSize};
}

// Builds a file that holds the four flags and nothing else, in the order Kept lists them. The
// texts go in unescaped, so each must already be valid inside an XML element.
QByteArray Flags(const char* i, const char* u, const char* j, const char* d) {
    return QByteArray("<Conf_Settings><lastinternet>") + "<enable_internet>" + i +
           "</enable_internet><enable_update>" + u + "</enable_update><enable_jump_field_tables>" +
           j + "</enable_jump_field_tables><Double_Click_Auto_Size>" + d +
           "</Double_Click_Auto_Size></lastinternet></Conf_Settings>";
}

// Every value differs from kDefaults, so a value that was not read shows up. It has no lastcomport
// and no lastupdate element, and the tests of those two settings use it as the file without them:
// adding either here would change what they check.
const QByteArray kFull =
    "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
    "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
    "<lastlang><language>Deutsch</language></lastlang>"
    "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
    "<enable_jump_field_tables>1</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// Spelled out instead of taken from Set_Default_Settings, so a changed default makes the read
// tests fail.
const Kept kDefaults{"", "192.168.2.205", "English", false, false, false, false};
const Kept kFullValues{"Line 1", "10.0.0.7", "Deutsch", true, true, true, true};

}  // namespace

// Passes only if the read replaces the stale name and flag that Read_Kept sets beforehand.
TEST(SettingsFileRead, MissingFileGivesDefaults) { EXPECT_EQ(Read_Kept({}, false), kDefaults); }

TEST(SettingsFileRead, Table) {
    struct Case {
        const char* what;
        QByteArray content;
        Kept expected;
    };
    // Two rows are easy to misread. In "values holding elements", enable_update is <x/>1: the 1
    // does not count because an element stands beside it, while the plain enable_internet next to
    // it still reads as 1. In "only the first element of a name counts", the first lastlang is
    // empty, so the B in the second one is ignored and the language stays English.
    const Case cases[] = {
        {"canonical file", kFull, kFullValues},
        {"flags exactly 1",
         Flags("1", "1", "1", "1"),
         {"", "192.168.2.205", "English", 1, 1, 1, 1}},
        {"flag texts other than 1",
         Flags("true", "01", " 1", ""),
         {"", "192.168.2.205", "English", 0, 0, 0, 0}},
        {"enable_update missing",
         "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
         "<enable_jump_field_tables>1</enable_jump_field_tables>"
         "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>",
         {"", "192.168.2.205", "English", 1, 0, 1, 1}},
        {"lastinternet missing",
         "<Conf_Settings><lastproj><projectname>P</projectname></lastproj>"
         "<enable_internet>1</enable_internet></Conf_Settings>",
         {"P", "192.168.2.205", "English", 0, 0, 0, 0}},
        {"reordered and with extra elements",
         "<Conf_Settings><extra><x>1</x></extra>"
         "<lastinternet><Double_Click_Auto_Size>1</Double_Click_Auto_Size>"
         "<enable_update>1</enable_update><enable_jump_field_tables>1</enable_jump_field_tables>"
         "<enable_internet>1</enable_internet></lastinternet>"
         "<lastlang><language>Deutsch</language></lastlang>"
         "<lastipadd><other/><ipaddress>10.0.0.7</ipaddress></lastipadd>"
         "<lastproj><projectname>Line 1</projectname></lastproj></Conf_Settings>",
         kFullValues},
        {"first element of a name wins",
         "<Conf_Settings><lastlang><language>A</language><language>B</language></lastlang>"
         "</Conf_Settings>",
         {"", "192.168.2.205", "A", 0, 0, 0, 0}},
        {"empty and blank texts kept as they stand",
         "<Conf_Settings><lastproj><projectname> a b </projectname></lastproj>"
         "<lastipadd><ipaddress></ipaddress></lastipadd></Conf_Settings>",
         {" a b ", "", "English", 0, 0, 0, 0}},
        {"escaped characters",
         "<Conf_Settings><lastproj><projectname>A &amp; B &lt;1&gt;</projectname></lastproj>"
         "</Conf_Settings>",
         {"A & B <1>", "192.168.2.205", "English", 0, 0, 0, 0}},
        {"declaration first", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kFull, kFullValues},
        {"comment first", "<!-- hand edited -->\n" + kFull, kFullValues},
        // The first element is the root, whatever its name.
        {"other root element",
         "<Settings><lastproj><projectname>P</projectname></lastproj></Settings>",
         {"P", "192.168.2.205", "English", 0, 0, 0, 0}},
        {"root in other capitals",
         "<!-- c --><conf_settings><lastlang><language>X</language></lastlang></conf_settings>",
         {"", "192.168.2.205", "X", 0, 0, 0, 0}},
        // A value that is not plain text cannot be read: its default, like a missing one.
        {"values holding elements",
         "<Conf_Settings><lastipadd><ipaddress><b>10.0.0.7</b></ipaddress></lastipadd>"
         "<lastinternet><enable_update><x/>1</enable_update><enable_internet>1</enable_internet>"
         "</lastinternet></Conf_Settings>",
         {"", "192.168.2.205", "English", 1, 0, 0, 0}},
        {"only the first element of a name counts",
         "<Conf_Settings><lastproj><projectname><x/></projectname><projectname>Q</projectname>"
         "</lastproj><lastlang/><lastlang><language>B</language></lastlang></Conf_Settings>",
         kDefaults},
        {"names compared with their prefix",
         "<Conf_Settings xmlns:a=\"urn:a\"><lastproj><a:projectname>P</a:projectname></lastproj>"
         "<a:lastlang><language>X</language></a:lastlang></Conf_Settings>",
         kDefaults},
        {"not XML at all", "garbage \x01\x02", kDefaults},
        {"empty file", "", kDefaults},
        {"cut short keeps the values before the cut",
         "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
         "<lastipadd><ipaddress>10.0",
         {"Line 1", "192.168.2.205", "English", 0, 0, 0, 0}},
        {"fault after the root keeps its values", kFull + "<second/>", kFullValues},
        // A settings file never has a document type declaration; one that has is no
        // settings file, and no entity it declares is expanded.
        {"document type declaration", "<!DOCTYPE Conf_Settings SYSTEM \"s.dtd\">\n" + kFull,
         kDefaults},
        {"declared entity referenced many times",
         Entity_Expansion_Document({"Conf_Settings", "lastproj", "projectname"}, 64 * 1024),
         kDefaults},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(Read_Kept(c.content), c.expected) << c.what;
    }
}

// The file is read without an element tree and only up to a size no settings file
// comes near: neither a deep nor a huge file can stop the program's start.
TEST(SettingsFileRead, DeepOrOversizedFiles) {
    // The root is left open on purpose. The project name is complete before the unusual part
    // begins, so it must survive whatever follows.
    const QByteArray head = "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>";
    const Kept lineOne{"Line 1", "192.168.2.205", "English", false, false, false, false};
    // 300000 tags of 3 bytes make about 900000 bytes, below the size limit tested further down, so
    // it is the depth that is tried here and not the size. None of the tags is closed, so the file
    // also ends in a fault.
    EXPECT_EQ(Read_Kept(head + QByteArray("<a>").repeated(300000)), lineOne);
    QByteArray manyNames = head;  // nearly 1 MiB of distinct elements, read in one pass
    // Stops just past 1000000 bytes, which leaves room for the closing root tag below the limit of
    // 1048576. If the total went over it, the read would give defaults and the comparison with
    // lineOne would fail.
    for (int i = 0; manyNames.size() < 1000000; ++i)
        manyNames += "<e" + QByteArray::number(i) + "/>";
    EXPECT_EQ(Read_Kept(manyNames + "</Conf_Settings>"), lineOne);

    // Restates the reader's limit, so the two must change together. The limit is inclusive: a file
    // of 1048576 bytes is read, and one byte more gives defaults.
    constexpr qsizetype kLimit = 1024 * 1024;
    // Blanks after the root element are legal XML, so padding changes the size and nothing else.
    // The requested size must not be smaller than kFull.
    const auto padded = [](qsizetype size) { return kFull + QByteArray(size - kFull.size(), ' '); };
    EXPECT_EQ(Read_Kept(padded(kLimit)), kFullValues);
    EXPECT_EQ(Read_Kept(padded(kLimit + 1)), kDefaults);
}

// Pins the file byte for byte: element order, two-blank indentation, the line feed at the end and
// the escaping of "&" as "&amp;". BackupBeforeOverwrite is not set here, so the 1 expected for it
// comes from a fresh AppState.
TEST(SettingsFileWrite, CanonicalBytes) {
    AppState state;
    state.ProjectName = "A & B";
    state.LastIpAddress = "10.0.0.7";
    state.LastComPort = "ttyUSB1";
    state.LanguageName = "Deutsch";
    // The flags alternate 1, 0, 1, 0, so two neighbours written in each other's place would be
    // noticed.
    state.EnableInternet = true;
    state.EnableUpdate = false;
    state.JumpFieldTables = true;
    state.DoubleClickAutoSize = false;
    const QByteArray expected =
        "<Conf_Settings>\n"
        "  <lastproj>\n"
        "    <projectname>A &amp; B</projectname>\n"
        "  </lastproj>\n"
        "  <lastipadd>\n"
        "    <ipaddress>10.0.0.7</ipaddress>\n"
        "  </lastipadd>\n"
        "  <lastcomport>\n"
        "    <comport>ttyUSB1</comport>\n"
        "  </lastcomport>\n"
        "  <lastlang>\n"
        "    <language>Deutsch</language>\n"
        "  </lastlang>\n"
        "  <lastinternet>\n"
        "    <enable_internet>1</enable_internet>\n"
        "    <enable_update>0</enable_update>\n"
        "    <enable_jump_field_tables>1</enable_jump_field_tables>\n"
        "    <Double_Click_Auto_Size>0</Double_Click_Auto_Size>\n"
        "  </lastinternet>\n"
        "  <lastupdate>\n"
        "    <backup_before_overwrite>1</backup_before_overwrite>\n"
        "  </lastupdate>\n"
        "</Conf_Settings>\n";
    EXPECT_EQ(Settings_File_Bytes(state), expected);
}

// The backup before an update: on unless the file says "0", and kept through a write.
TEST(SettingsFile, BackupBeforeOverwrite) {
    const struct {
        const char* what;
        QByteArray content;
        bool on;
    } reads[] = {
        {"no file content", "", true},
        {"no element", kFull, true},
        {"off",
         "<Conf_Settings><lastupdate><backup_before_overwrite>0</backup_before_overwrite>"
         "</lastupdate></Conf_Settings>",
         false},
        {"on",
         "<Conf_Settings><lastupdate><backup_before_overwrite>1</backup_before_overwrite>"
         "</lastupdate></Conf_Settings>",
         true},
        {"not a flag",
         "<Conf_Settings><lastupdate><backup_before_overwrite>no"
         "</backup_before_overwrite></lastupdate></Conf_Settings>",
         true},
    };
    for (const auto& read : reads) {
        QTemporaryDir dir;
        // An empty content writes no file at all, so the first row covers a missing file and not
        // one of zero length.
        if (!read.content.isEmpty()) Write_File(Settings_File_Path(dir.path()), read.content);
        AppState state;
        // Starting from the opposite value proves that the read sets the flag, also when it has to
        // fall back to on.
        state.BackupBeforeOverwrite = !read.on;
        Read_Settings_File(state, dir.path());
        EXPECT_EQ(state.BackupBeforeOverwrite, read.on) << read.what;
    }
    // Both values are needed: since on is the default, writing on alone would pass even if the
    // flag never reached the file.
    for (const bool on : {false, true}) {
        QTemporaryDir dir;
        AppState state;
        Set_Default_Settings(state);
        state.BackupBeforeOverwrite = on;
        ASSERT_TRUE(Write_Settings_File(state, dir.path()).ok());
        AppState back;
        back.BackupBeforeOverwrite = !on;
        Read_Settings_File(back, dir.path());
        EXPECT_EQ(back.BackupBeforeOverwrite, on);
    }
}

// The last port used: kept as it stands, none when the file has none, and a text the file
// could not give back as it is stored as none.
TEST(SettingsFile, LastComPort) {
    const struct {
        const char* what;
        QByteArray content;
        QString port;
    } reads[] = {
        {"none kept", kFull, ""},
        {"a device name",
         "<Conf_Settings><lastcomport><comport>ttyUSB0</comport></lastcomport>"
         "</Conf_Settings>",
         "ttyUSB0"},
        {"a typed path",
         "<Conf_Settings><lastcomport><comport>/dev/pts/3</comport>"
         "</lastcomport></Conf_Settings>",
         "/dev/pts/3"},
        {"holding elements",
         "<Conf_Settings><lastcomport><comport><b>COM3</b></comport>"
         "</lastcomport></Conf_Settings>",
         ""},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.what);
        TempAppDir dir;
        Write_File(dir.file("Fabricor.xml"), c.content);
        AppState state;
        // Rows that expect no port must clear this value, not just leave the field alone.
        state.LastComPort = "stale";
        Read_Settings_File(state, dir.path());
        EXPECT_EQ(state.LastComPort, c.port);
    }

    TempAppDir dir;
    AppState written;
    Set_Default_Settings(written);
    EXPECT_EQ(written.LastComPort, "");
    // XML 1.0 cannot carry U+0001. The write must still succeed, and the port then reads back as
    // none instead of as a shortened "tty".
    written.LastComPort = QString("tty") + QChar(0x1);
    ASSERT_TRUE(Write_Settings_File(written, dir.path()).ok());
    AppState read;
    Read_Settings_File(read, dir.path());
    EXPECT_EQ(read.LastComPort, "");
}

TEST(SettingsFileWrite, RoundTripKeepsEveryValue) {
    // Each lambda is called on the spot to build its sample. Those that skip Set_Default_Settings
    // start from the initial values of AppState. Together the samples set each of the four flags
    // both on and off.
    const AppState samples[] = {
        [] {
            AppState s;
            Set_Default_Settings(s);
            return s;
        }(),
        [] {
            AppState s;
            // Blanks at both ends, a letter outside ASCII and angle brackets: trimming, a wrong
            // encoding or missing escapes would each alter this name.
            s.ProjectName = QString::fromUtf8(" Linie Ü <1> ");
            s.LastIpAddress = "1.2.3.4";
            s.LastComPort = "COM12";
            s.LanguageName = QString::fromUtf8("Français");
            s.EnableUpdate = s.DoubleClickAutoSize = true;
            return s;
        }(),
        [] {
            // An XML parser turns a raw CR, or CR LF, into a single LF, so the writer has to store
            // the CR in another form. The samples have it between letters, before a line feed, at
            // the end and as the whole text.
            AppState s;
            // Carriage returns come back as they were, not as line feeds.
            s.LastIpAddress = "a\rb\r\nc\r";
            s.LanguageName = "\r";
            return s;
        }(),
        [] {
            AppState s;
            s.ProjectName = " ";  // a blank name survives, although it is only white space
            s.LastComPort = "/dev/pts/7";
            s.EnableInternet = s.JumpFieldTables = true;
            return s;
        }(),
    };
    for (const AppState& written : samples) {
        TempAppDir dir;
        ASSERT_TRUE(Write_Settings_File(written, dir.path()).ok());
        AppState read;
        Read_Settings_File(read, dir.path());
        // BackupBeforeOverwrite is not compared here; its own test writes it and reads it back.
        EXPECT_EQ(read.ProjectName, written.ProjectName);
        EXPECT_EQ(read.LastIpAddress, written.LastIpAddress);
        EXPECT_EQ(read.LastComPort, written.LastComPort);
        EXPECT_EQ(read.LanguageName, written.LanguageName);
        EXPECT_EQ(read.EnableInternet, written.EnableInternet);
        EXPECT_EQ(read.EnableUpdate, written.EnableUpdate);
        EXPECT_EQ(read.JumpFieldTables, written.JumpFieldTables);
        EXPECT_EQ(read.DoubleClickAutoSize, written.DoubleClickAutoSize);
    }
}

// The error text has to name the file, since it is what tells the user which write failed.
TEST(SettingsFileWrite, FailureNamesTheFile) {
    TempAppDir dir;
    // A folder in the file's place makes the write fail, whatever the user's rights.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Fabricor.xml"));
    AppState state;
    Set_Default_Settings(state);
    const OpResult written = Write_Settings_File(state, dir.path());
    EXPECT_FALSE(written.ok());
    const QString error = written.Error_Text();
    EXPECT_TRUE(error.contains("Fabricor.xml")) << error.toStdString();
    // The failed write must leave what stood in the file's place as it was, neither removed nor
    // replaced.
    EXPECT_TRUE(QFileInfo(dir.file("Fabricor.xml")).isDir());
}

// A text the file would not give back as it is (XML cannot carry the character) is stored
// as its default: a configuration's name must never read back as another name.
TEST(SettingsFileWrite, TextsTheFileCannotHoldAreStoredAsTheirDefaults) {
    // A control character, two noncharacters and a low surrogate without its high half: XML 1.0
    // allows none of them. Dropping the bad character would turn each text into "Beta", which
    // could be the name of another configuration.
    const QString unstorable[] = {QString("Beta") + QChar(0x01), QString("Beta") + QChar(0xFFFE),
                                  QString("Beta") + QChar(0xFFFF), QString("Beta") + QChar(0xDC00)};
    for (const QString& text : unstorable) {
        SCOPED_TRACE(text.toStdString());
        TempAppDir dir;
        AppState written;
        Set_Default_Settings(written);
        written.ProjectName = text;
        written.LastIpAddress = text;
        written.LanguageName = text;
        // Set to the value that is not the default, so that finding it after the read proves the
        // file went on past the replaced texts.
        written.EnableUpdate = true;
        ASSERT_TRUE(Write_Settings_File(written, dir.path()).ok());
        AppState read;
        Read_Settings_File(read, dir.path());
        AppState defaults;
        Set_Default_Settings(defaults);
        EXPECT_EQ(read.ProjectName, "");
        EXPECT_EQ(read.LastIpAddress, defaults.LastIpAddress);
        EXPECT_EQ(read.LanguageName, defaults.LanguageName);
        EXPECT_TRUE(read.EnableUpdate);  // the values after them are kept
    }
}

// A write failure is told in the window's language, the file's name filled in as it is (a
// "%2" in a folder's name stays a "%2").
TEST(SettingsFileWrite, FailureIsToldInTheWindowsLanguage) {
    TempAppDir dir;
    // If the path were filled in first and the reason by a second QString::arg call, the "%2" from
    // this folder name would be replaced as well.
    const QString appDir = dir.file("odd %2 folder");
    // Makes the odd folder and, inside it, a folder where the file belongs, so the write fails.
    ASSERT_TRUE(QDir().mkpath(appDir + "/Fabricor.xml"));
    AppState state;
    Set_Default_Settings(state);
    // The list must be long enough for index 550, the slot this failure takes its text from. The
    // other slots stay empty.
    state.LangTexts = QStringList(600, QString());
    state.LangTexts[550] = "Scrittura di %1 fallita: %2";
    const OpResult written = Write_Settings_File(state, appDir);
    ASSERT_FALSE(written.ok());
    // The message shows the path with the platform's own separators, so the expected path is
    // converted too.
    const QString path = QDir::toNativeSeparators(appDir + "/Fabricor.xml");
    const QString told = Result_Text(state, written);
    EXPECT_TRUE(told.startsWith("Scrittura di " + path + " fallita: ")) << told.toStdString();
    // The check above would also pass with nothing after the colon. A longer text shows that the
    // second placeholder was filled.
    EXPECT_GT(told.size(), ("Scrittura di " + path + " fallita: ").size());  // the reason
}
