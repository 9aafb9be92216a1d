#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "logic/DeviceType.h"
#include "logic/ProjectFolders.h"
#include "state/UComon.h"
#include "support/FifoFiles.h"
#include "support/Platform.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

// Every entry below `root`, as relative paths, sorted.
QStringList Tree(const QString& root) {
    QStringList entries;
    QDir dir(root);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        entries << info.fileName();
        if (info.isDir()) {
            for (const QString& below : Tree(info.filePath())) {
                entries << info.fileName() + "/" + below;
            }
        }
    }
    entries.sort();
    return entries;
}

}  // namespace

TEST(ProgramFolders, CreatedBesideTheExecutable) {
    TempAppDir dir;
    AppState state;
    Prepare_Program_Folders(state, dir.path() + QDir::separator());
    EXPECT_EQ(state.AppDir, dir.path());
    EXPECT_EQ(state.ProjectsDir, dir.file("PROJECTS"));
    EXPECT_EQ(state.MasterDir, dir.file("MASTER"));
    EXPECT_EQ(state.LanguageDir, dir.file("LANGUAGE"));
    EXPECT_EQ(Tree(dir.path()), QStringList({"LANGUAGE", "MASTER", "PROJECTS"}));
    Prepare_Program_Folders(state, dir.path());  // a second start finds them there
    EXPECT_EQ(Tree(dir.path()), QStringList({"LANGUAGE", "MASTER", "PROJECTS"}));
}

TEST(ProjectFolderCreation, NamesTable) {
    struct Case {
        QString name;
        int result;  // 0: created, else the slot of the refusal
    };
    const Case cases[] = {
        {"Line 1", 0},
        {" padded", 0},  // taken exactly as typed
        // A trailing blank is invisible (and Windows would strip it): refused everywhere.
        {" padded ", kSlotNameNotValid},
        {"Line 1.", On_Windows() ? kSlotNameNotValid : 0},  // Windows strips the dot
        // Characters a Windows folder cannot hold, refused on every system so that
        // PROJECTS moves between them unchanged.
        {"a<b", kSlotNameNotValid},
        {"a>b", kSlotNameNotValid},
        {"a\"b", kSlotNameNotValid},
        {"a|b", kSlotNameNotValid},
        {"what?", kSlotNameNotValid},
        {"all*", kSlotNameNotValid},
        // Names that look like "Line 1" but are other names.
        {QString::fromUtf8("Line\u00A01"), kSlotNameNotValid},       // no-break space
        {QString::fromUtf8("Line\u202F1"), kSlotNameNotValid},       // narrow no-break space
        {QString::fromUtf8("Line 1\u200B"), kSlotNameNotValid},      // zero-width space
        {QString::fromUtf8("Line\u200D 1"), kSlotNameNotValid},      // zero-width joiner
        {QString::fromUtf8("\u202E1 eniL"), kSlotNameNotValid},      // right-to-left override
        {QString::fromUtf8("Line 1\uFEFF"), kSlotNameNotValid},      // byte-order mark
        {QString::fromUtf8("Line 1\U000E0041"), kSlotNameNotValid},  // a tag (Cf, two units)
        {QString::fromUtf8("Line\u20281"), kSlotNameNotValid},       // line separator
        {QString::fromUtf8("Line 1 \u00E9\U0001F600"), 0},           // letters and emoji are fine
        // The sheet's file name "<name> sheet yyyy-MM-dd.pdf" must fit 255 bytes: 21 bytes
        // beside the name leave 234.
        {QString(234, 'n'), 0},
        {QString(235, 'n'), kSlotNameNotValid},
        {QString(117, QChar(0x00FC)), 0},  // 234 bytes in UTF-8
        {QString(117, QChar(0x00FC)) + "n", kSlotNameNotValid},
        {QString::fromUtf8("Linie Ü"), 0},
        {"", kSlotNameEmpty},
        {"Existing", kSlotNameExists},
        {"EXISTING", kSlotNameExists},
        {"existing", kSlotNameExists},
        {"../x", kSlotNameNotValid},
        {"a/b", kSlotNameNotValid},
        {"a\\b", kSlotNameNotValid},
        {".", kSlotNameNotValid},
        {"..", kSlotNameNotValid},
        {QString("a") + QChar(0) + "b", kSlotNameNotValid},
        {"tab\there", kSlotNameNotValid},
        {"C:drive", kSlotNameNotValid},  // drive-relative on Windows
        {"/tmp/abs", kSlotNameNotValid},
        {"a_file", kSlotNameNotValid},  // a file of that name is in the way
        {"a_fifo", kSlotNameNotValid},  // not folders, so not "already there"
        {"a_dangling_link", kSlotNameNotValid},
        {QString(300, 'n'), kSlotNameNotValid},  // too long for the file system
    };
    for (const Case& c : cases) {
        TempAppDir app;
        const QString projects = app.file("PROJECTS");
        QDir().mkpath(projects + "/Existing");
        Write_File(projects + "/a_file", {});
        Make_Fifo_Or_File(projects + "/a_fifo");
        ASSERT_TRUE(QFile::link(projects + "/nowhere", projects + "/a_dangling_link"));
        const QStringList before = Tree(app.path());

        const OpResult created = Create_Project_Folder(projects, c.name);
        EXPECT_EQ(created.ok() ? 0 : created.Message_Slot().value_or(-1), c.result)
            << c.name.toStdString();
        QStringList expected = before;
        if (c.result == 0) {
            expected << "PROJECTS/" + c.name << "PROJECTS/" + c.name + "/bin";
            expected.sort();
        }
        EXPECT_EQ(Tree(app.path()), expected) << c.name.toStdString();
    }
}

// A remembered or chosen configuration counts as open only while its folder is there,
// and its name never leads outside PROJECTS.
TEST(ProjectFolderCreation, ExistingProjectDirOnlyForAPlainNameOfAFolder) {
    TempAppDir app;
    const QString projects = app.file("PROJECTS");
    QDir().mkpath(projects + "/Line 1");
    QDir().mkpath(app.file("outside"));
    Write_File(projects + "/a_file", {});
    struct Case {
        QString name;
        bool open;
    };
    const Case cases[] = {
        {"Line 1", true}, {"gone", false},       {"a_file", false},
        {"", false},      {"../outside", false}, {"..", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Existing_Project_Dir(projects, c.name),
                  c.open ? Join_Path(projects, c.name) : QString())
            << c.name.toStdString();
    }
}

// Opening replaces the whole open configuration: name, folder and parameter file, also when
// the name opens nothing (the earlier configuration is then closed, not half kept).
TEST(ProjectFolderOpening, SetsNameFolderAndParameterFile) {
    TempAppDir app;
    AppState state;
    state.ProjectsDir = app.file("PROJECTS");
    QDir().mkpath(state.ProjectsDir + "/Line 1");
    const QString folder = Join_Path(state.ProjectsDir, "Line 1");
    struct Case {
        QString name;
        QString dir;
    };
    const Case cases[] = {
        {"Line 1", folder},
        {"gone", QString()},
        {"..", QString()},
        {"", QString()},
    };
    for (const Case& c : cases) {
        state.ProjectDir = state.ParGenFile = "earlier";
        Open_Configuration(state, c.name);
        EXPECT_EQ(state.ProjectName, c.name);
        EXPECT_EQ(state.ProjectDir, c.dir) << c.name.toStdString();
        EXPECT_EQ(state.ParGenFile, Project_ParGen_File(c.dir)) << c.name.toStdString();
    }
    EXPECT_FALSE(Project_ParGen_File(folder).isEmpty());
}

TEST(ProjectFolderListing, OnlyFoldersAndSearchInCapitals) {
    TempAppDir app;
    for (const char* folder : {"Alpha", "beta", ".hidden"}) QDir(app.path()).mkdir(folder);
    Write_File(app.file("file.txt"), {});
    Make_Fifo_Or_File(app.file("fifo"));
    ASSERT_TRUE(QFile::link(app.file("nowhere"), app.file("dangling")));
    ASSERT_TRUE(QFile::link(app.file("Alpha"), app.file("link to Alpha")));

    QStringList names = List_Project_Folders(app.path());
    names.sort();
    // A link made on Windows is a shortcut file, which is no folder.
    EXPECT_EQ(names, On_Windows() ? QStringList({".hidden", "Alpha", "beta"})
                                  : QStringList({".hidden", "Alpha", "beta", "link to Alpha"}));
    EXPECT_TRUE(List_Project_Folders(app.file("missing")).isEmpty());

    const QStringList list = {"Alpha", "beta", "BETA2"};
    struct Case {
        QString name;
        int position;
    };
    for (const Case& c : {Case{"alpha", 0}, Case{"BETA", 1}, Case{"Beta2", 2}, Case{"gamma", -1},
                          Case{"", -1}, Case{"alph", -1}}) {
        EXPECT_EQ(Search_Name(list, c.name), c.position) << c.name.toStdString();
    }
    // Folders that differ only in capitals: the exact spelling wins, wherever it is.
    const QStringList twins = {"Line 1", "LINE 1", "line 1"};
    for (const Case& c :
         {Case{"LINE 1", 1}, Case{"line 1", 2}, Case{"Line 1", 0}, Case{"LiNe 1", 0}}) {
        EXPECT_EQ(Search_Name(twins, c.name), c.position) << c.name.toStdString();
    }
}

// Open Configuration lists the folders as a file manager does: capitals ignored, numbers
// by their value, accented letters beside their base letter.
TEST(ProjectFolderListing, SortedAsAFileManagerSortsThem) {
    TempAppDir app;
    const QStringList folders = {"Line 10",     "line 2", "Zeta",  QString::fromUtf8("Ölfeld"),
                                 "Line 1",      "beta",   "Alpha", "Oma",
                                 "Line 1 copy", "10",     "9"};
    for (const QString& folder : folders) ASSERT_TRUE(QDir(app.path()).mkdir(folder));
    EXPECT_EQ(List_Project_Folders(app.path()).join("|").toStdString(),
              QStringList({"9", "10", "Alpha", "beta", "Line 1", "Line 1 copy", "line 2", "Line 10",
                           QString::fromUtf8("Ölfeld"), "Oma", "Zeta"})
                  .join("|")
                  .toStdString());
    // Names that differ only in capitals keep one order.
    QStringList twins = {"line 1", "LINE 1", "Line 1"};
    Sort_Names(twins);
    EXPECT_EQ(twins, QStringList({"LINE 1", "Line 1", "line 1"}));
}

// A name that cannot be made here may still be an existing folder that opens: "\"
// separates paths only where it is the platform's separator.
TEST(ProjectFolderNames, ExistingNamesThatOpen) {
    const bool backslashIsSeparator = QDir::separator() == QLatin1Char('\\');
    struct Case {
        QString name;
        bool opens;
    };
    const Case cases[] = {
        {"Line 1", true},
        {"a\\b", !backslashIsSeparator},
        {"\\", !backslashIsSeparator},
        {"a/b", false},
        {"", false},
        {".", false},
        {"..", false},
        {"tab\there", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Is_Openable_Folder_Name(c.name), c.opens) << c.name.toStdString();
    }
    EXPECT_FALSE(Is_Plain_Name("a\\b"));  // still refused for a new configuration
}

TEST(ProjectFolderNames, NameWithinProjects) {
    const QString projects = QDir::toNativeSeparators("/app/PROJECTS");
    const QString line1 = QDir::toNativeSeparators("/app/PROJECTS/Line 1");
    EXPECT_EQ(Project_Name_In(projects, line1), "Line 1");
    EXPECT_EQ(Project_Name_In(projects, ""), "");
    EXPECT_EQ(Project_ParGen_File(line1),
              QDir::toNativeSeparators("/app/PROJECTS/Line 1/ParGen.xml"));
    EXPECT_EQ(Project_ParGen_File(""), "");
}

TEST(DeviceType, Table) {
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file
        int type;
    };
    const Case cases[] = {
        {"Ethernet", "<Par_Gen><Device_Type_Type>1</Device_Type_Type></Par_Gen>", 1},
        {"serial", "<Par_Gen><Device_Type_Type>0</Device_Type_Type></Par_Gen>", 0},
        {"01", "<Par_Gen><Device_Type_Type>01</Device_Type_Type></Par_Gen>", 0},
        {"2", "<Par_Gen><Device_Type_Type>2</Device_Type_Type></Par_Gen>", 0},
        {"blank around", "<Par_Gen><Device_Type_Type> 1</Device_Type_Type></Par_Gen>", 0},
        {"key missing", "<Par_Gen><Port_0_Baud>1</Port_0_Baud></Par_Gen>", 0},
        {"not well-formed", "<Par_Gen><Device_Type_Type>1</Par_Gen>", 0},
        {"missing file", nullptr, 0},
    };
    for (const Case& c : cases) {
        TempAppDir dir;
        const QString path = dir.file("ParGen.xml");
        if (c.content) Write_File(path, c.content);
        EXPECT_EQ(Device_Type_Of(path), c.type) << c.what;
    }
}
