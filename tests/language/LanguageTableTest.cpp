/*
 * Tests the table of interface texts from its built-in defaults, through writing it as a language
 * file, to reading such files back. The plain tests work on lists in memory, while the
 * LanguageFolder tests put .lng files into a temporary program folder and load them by path with
 * Read_Language_File or by name with Load_Language. Reading by path changes just the slots a file
 * names, so those tests load the defaults first; loading by name brings the defaults back itself.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "language/LangDefaults.h"
#include "language/LanguageFile.h"
#include "language/ULanguage.h"
#include "state/UComon.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

const QString kPilcrow = QStringLiteral("\u00B6");

// A program folder with a LANGUAGE folder and state pointing at it.
class LanguageFolder : public testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so no test goes on without its
    // LANGUAGE folder.
    void SetUp() override {
        ASSERT_TRUE(app_.valid());
        ASSERT_TRUE(QDir(app_.path()).mkdir("LANGUAGE"));
        state_.LanguageDir = app_.file("LANGUAGE");
    }
    // Takes the bare name, as LanguageName holds it, and adds the ending. The bytes go out as
    // given, so texts beyond ASCII must be passed as UTF-8.
    void Write_Language(const QString& name, const QByteArray& bytes) {
        Write_File(Join_Path(state_.LanguageDir, name + ".lng"), bytes);
    }

    TempAppDir app_;
    AppState state_;
    const QStringList defaults_ = Default_Lang_Texts();
};

TEST(LanguageDefaults, TableHoldsTheBuiltInTexts) {
    AppState state;
    // A stale entry shows that loading replaces the list: appending to it would give 1221 texts.
    state.LangTexts = QStringList{"left over"};
    Load_Default_Texts(state);
    ASSERT_EQ(state.LangTexts.size(), 1220);
    EXPECT_EQ(state.LangTextCount, 1220);
    const struct {
        int slot;
        const char* text;
    } spots[] = {
        {0, "Begin"},
        {9, "None Configuration Opened "},
        {11, "Opened Configuration of the Converter : "},
        {12, "Information"},
        {59, "Set Sentences for NMEA 0183"},
        {62, " "},
        {100, "Create New Configuration"},
        {306, " / "},
        {317, " to "},
        {497, "Error Ethernet!! UDP Port must be between 0 and 65535 and different from 10000"},
        {498, " "},
        {1037, "Error!!! Check the Ip Address"},
        {1105, "File already exists. Do you want to overwrite?"},
        {1199, "%1, unit %2 (%3)"},
        {1209, " "},
    };
    // Blanks at the edges count: slot 9 ends in one and slot 62 is nothing else, so a trimmed
    // table fails here.
    for (const auto& spot : spots) {
        EXPECT_EQ(state.text(spot.slot), QString::fromUtf8(spot.text)) << "slot " << spot.slot;
    }
}

TEST(LanguageDefaults, EveryTextCanBeWrittenToALanguageFile) {
    const QStringList texts = Default_Lang_Texts();
    for (qsizetype slot = 0; slot < texts.size(); ++slot) {
        EXPECT_TRUE(Is_Language_Text_Writable(texts[slot])) << "slot " << slot;
        EXPECT_FALSE(texts[slot].isEmpty()) << "slot " << slot;
    }
}

TEST(LanguageWriter, ReadingTheWrittenFileGivesBackEveryText) {
    QStringList texts = Default_Lang_Texts();
    texts[1] = QString();
    texts[2] = QStringLiteral("\tTab and blank ");
    texts[3] = QStringLiteral("Gr\u00FC\u00DFe \u20AC \u4E2D");
    const QByteArray file = Write_Language_File(texts);
    ASSERT_TRUE(file.startsWith("\xEF\xBB\xBF"));

    // Each slot starts as "other", so a text missing from the file shows up. Starting from the
    // defaults would hide the loss of an unchanged text.
    QStringList read(texts.size(), QStringLiteral("other"));
    EXPECT_EQ(Apply_Language_Bytes(read, read.size(), file), texts.size());
    EXPECT_EQ(read, texts);
}

TEST(LanguageWriter, ProtectsBlanksWithPilcrows) {
    const QString file = QString::fromUtf8(Write_Language_File({"Begin", " / ", " "}));
    // Matching the line breaks on both sides pins the whole line, so a stray mark or blank around
    // Begin fails too.
    EXPECT_TRUE(file.contains("\r\nSTR0 = Begin\r\n"));
    EXPECT_TRUE(file.contains("\r\nSTR1 = " + kPilcrow + " / " + kPilcrow + "\r\n"));
    EXPECT_TRUE(file.contains("\r\nSTR2 = " + kPilcrow + " " + kPilcrow + "\r\n"));
}

TEST(LanguageWriter, TextsThatCannotRoundTripAreRecognised) {
    // An entry takes up one line, so a line break inside a text would cut it short. A pilcrow at
    // the end looks like the mark the writer puts around edge blanks.
    for (const QString& text : {QStringLiteral("a /#/ b"), "a" + kPilcrow, QStringLiteral("a\nb"),
                                QStringLiteral("a\rb")}) {
        EXPECT_FALSE(Is_Language_Text_Writable(text)) << text.toStdString();
    }
    // A slash and a hash standing apart are accepted, and so are edge blanks, which the writer
    // protects.
    EXPECT_TRUE(Is_Language_Text_Writable(QStringLiteral(" a / # b ")));
}

TEST_F(LanguageFolder, ReadingAFileReplacesOnlyTheSlotsItNames) {
    Load_Default_Texts(state_);
    const QString path = Join_Path(state_.LanguageDir, "Test.lng");
    // The bare STR5 leaves its slot at the default instead of emptying it, the later of two STR12
    // entries wins, and STR700 before STR12 shows that slots need not come in order.
    Write_File(path, "STR0 = Start\nSTR5 =\nSTR700 = filler text\nSTR12 = one\nSTR12 = two\n");
    Read_Language_File(state_, path);

    QStringList expected = defaults_;
    expected[0] = "Start";
    expected[700] = "filler text";
    expected[12] = "two";
    EXPECT_EQ(state_.LangTexts, expected);
}

TEST_F(LanguageFolder, AFileThatCannotBeReadLeavesTheTable) {
    Load_Default_Texts(state_);
    // A text unlike the default tells an untouched table from one reset to the defaults, which
    // would undo this change.
    state_.LangTexts[3] = "changed";
    const QStringList before = state_.LangTexts;
    ASSERT_TRUE(QDir(state_.LanguageDir).mkdir("Folder.lng"));
    Read_Language_File(state_, Join_Path(state_.LanguageDir, "Folder.lng"));
    Read_Language_File(state_, Join_Path(state_.LanguageDir, "Missing.lng"));
    EXPECT_EQ(state_.LangTexts, before);
}

// Real language files are tens of kilobytes; one above 1 MiB is not read at all.
TEST_F(LanguageFolder, AFileAboveOneMebibyteIsNotRead) {
    const QByteArray entry = "STR0 = Start\n";
    constexpr qsizetype kLimit = 1024 * 1024;
    for (const qsizetype size : {kLimit, kLimit + 1}) {
        // The first pass sets slot 0 to "Start"; without a reload the second pass would find that
        // text there and fail.
        Load_Default_Texts(state_);
        const QString path = Join_Path(state_.LanguageDir, "Big.lng");
        // Blank lines pad the 13-byte entry to the exact size. At 1048576 bytes it is read; one
        // byte more and the entry is ignored, although it stands at the very front.
        Write_File(path, entry + QByteArray(size - entry.size(), '\n'));
        Read_Language_File(state_, path);
        EXPECT_EQ(state_.text(0), size == kLimit ? "Start" : "Begin") << size;
    }
}

TEST_F(LanguageFolder, LoadsTheNamedLanguage) {
    Write_Language("Italiano", "STR0 = Inizio\n");
    Write_Language("English", "STR0 = English file\n");
    state_.LanguageName = "Italiano";
    Load_Language(state_);
    EXPECT_EQ(state_.LanguageName, "Italiano");
    EXPECT_EQ(state_.text(0), "Inizio");
    // Neither file names slot 1, so this text can only come from the defaults, which Load_Language
    // has put in place itself.
    EXPECT_EQ(state_.text(1), "Step 1");
}

TEST_F(LanguageFolder, MissingLanguageFallsBackToEnglish) {
    Write_Language("English", "STR0 = English file\n");
    state_.LanguageName = "Deutsch";
    Load_Language(state_);
    // The name in the state changes to the language actually loaded, not the one asked for.
    EXPECT_EQ(state_.LanguageName, "English");
    EXPECT_EQ(state_.text(0), "English file");
}

TEST_F(LanguageFolder, NoLanguageFileKeepsTheDefaults) {
    // The second name covers English itself having no file: the name still ends as English, with
    // the built-in texts in the table.
    for (const QString& name : {QStringLiteral("Deutsch"), QStringLiteral("English")}) {
        state_.LanguageName = name;
        Load_Language(state_);
        EXPECT_EQ(state_.LanguageName, "English");
        EXPECT_EQ(state_.LangTexts, defaults_);
        EXPECT_EQ(state_.LangTextCount, 1220);
    }
}

TEST_F(LanguageFolder, SwitchingLanguageRestoresSlotsTheNewFileDoesNotName) {
    Write_Language("Italiano", "STR12 = Informazioni\nSTR0 = Inizio\n");
    Write_Language("Francais", QStringLiteral("STR0 = D\u00E9but\n").toUtf8());
    state_.LanguageName = "Italiano";
    Load_Language(state_);
    ASSERT_EQ(state_.text(12), "Informazioni");

    state_.LanguageName = "Francais";
    Load_Language(state_);
    // The second file names slot 0 alone, so slot 12 must return to its built-in text; reading
    // over the old table would leave "Informazioni" in it.
    EXPECT_EQ(state_.text(12), "Information");
    EXPECT_EQ(state_.text(0), QStringLiteral("D\u00E9but"));
}

TEST_F(LanguageFolder, NameThatLeavesTheLanguageFolderIsNotFollowed) {
    // This file really exists one level above LANGUAGE, so following "../Outside" would give
    // "outside" in slot 0 and not the English text.
    Write_File(app_.file("Outside.lng"), "STR0 = outside\n");
    Write_Language("English", "STR0 = English file\n");
    for (const QString& name :
         {QStringLiteral("../Outside"), QStringLiteral("..\\Outside"), QString()}) {
        state_.LanguageName = name;
        Load_Language(state_);
        EXPECT_EQ(state_.LanguageName, "English") << name.toStdString();
        EXPECT_EQ(state_.text(0), "English file") << name.toStdString();
    }
}

}  // namespace
