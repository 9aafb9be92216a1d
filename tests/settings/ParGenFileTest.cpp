/*
 * Checks reading and writing of the parameter file at the level of its XML. Loading ends in one of
 * three states, missing, loaded or malformed, and a lookup gives either a text or nothing. Reading
 * accepts loosely shaped records but refuses broken, oversized or deeply nested ones with an error
 * text. Writing has to produce exact bytes that load again, and a refused write must leave the
 * earlier file as it was.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "settings/ParGenFile.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

// Absence has a state of its own, apart from malformed, so a caller can tell a file that is not
// there from one that is broken.
TEST(ParGenFile, MissingFileHasNoValues) {
    TempAppDir dir;
    const ParGenFile file = ParGenFile::Load(dir.file("ParGen.xml"));
    EXPECT_EQ(file.state(), ParGenFile::State::Missing);
    EXPECT_FALSE(file.Value("Port_0_DevID").has_value());
}

// What one key reads as, for documents of various shapes.
TEST(ParGenFile, ReadsKeysFromTheFirstNodeOnly) {
    // An expected value of nothing means the key is not found, while an empty text means it is
    // there without content.
    struct Case {
        const char* name;
        QByteArray document;
        const char* key;
        std::optional<QString> expected;
    };
    // Only direct children of the document's first node count as keys. A declaration or comment in
    // first place therefore hides the whole record, though the file still loads. The record's own
    // name does not matter, but key names match exactly, prefix and case included: p:A is not A.
    // An element that holds other elements has no value, yet its siblings still read normally.
    const std::vector<Case> cases = {
        {"plain", "<Par_Gen><Port_0_DevID>12</Port_0_DevID></Par_Gen>", "Port_0_DevID", "12"},
        {"leading zeros and blanks kept", "<Par_Gen><Port_0_DevID> 007</Port_0_DevID></Par_Gen>",
         "Port_0_DevID", " 007"},
        {"empty element", "<Par_Gen><Port_0_DevID/></Par_Gen>", "Port_0_DevID", ""},
        {"blanks only", "<Par_Gen><Port_0_DevID>  </Port_0_DevID></Par_Gen>", "Port_0_DevID", "  "},
        {"comment inside the text", "<Par_Gen><A>1<!-- c -->2</A></Par_Gen>", "A", "12"},
        {"character data section", "<Par_Gen><A><![CDATA[<1>]]></A></Par_Gen>", "A", "<1>"},
        {"prefixed names", "<p:Par_Gen><p:A>1</p:A><A>2</A></p:Par_Gen>", "A", "2"},
        {"missing key", "<Par_Gen><Port_1_DevID>3</Port_1_DevID></Par_Gen>", "Port_0_DevID",
         std::nullopt},
        {"name is exact", "<Par_Gen><port_0_devid>3</port_0_devid></Par_Gen>", "Port_0_DevID",
         std::nullopt},
        {"declaration first", "<?xml version=\"1.0\"?><Par_Gen><A>1</A></Par_Gen>", "A",
         std::nullopt},
        {"comment first", "<!-- x --><Par_Gen><A>1</A></Par_Gen>", "A", std::nullopt},
        {"record name not checked", "<Other><A>1</A></Other>", "A", "1"},
        {"extra and reordered elements", "<Par_Gen><Z>9</Z><B>2</B><X/><A>1</A></Par_Gen>", "A",
         "1"},
        {"first of two wins", "<Par_Gen><A>1</A><A>2</A></Par_Gen>", "A", "1"},
        {"element holding elements", "<Par_Gen><A><B>1</B></A><B>2</B></Par_Gen>", "A",
         std::nullopt},
        {"sibling of an element holding elements", "<Par_Gen><A><B>1</B></A><B>2</B></Par_Gen>",
         "B", "2"},
        {"grandchildren are not keys", "<Par_Gen><C><A>1</A></C></Par_Gen>", "A", std::nullopt},
        {"whitespace between elements", "<Par_Gen>\r\n\t<A>1</A>\n</Par_Gen>\n<!--c-->\n", "A",
         "1"},
        {"escaped text", "<Par_Gen><A>a&lt;b&amp;c</A></Par_Gen>", "A", "a<b&c"},
    };
    for (const Case& c : cases) {
        TempAppDir dir;
        const ParGenFile file = ParGenFile::Load(Write_File(dir.file("ParGen.xml"), c.document));
        // The state is loaded even where no value is expected: a key that cannot be found is not a
        // fault of the file.
        EXPECT_EQ(file.state(), ParGenFile::State::Loaded) << c.name;
        EXPECT_EQ(file.Value(c.key), c.expected) << c.name;
    }
}

// A file that is not well-formed, or has a document type declaration, which a
// parameter file never has, is refused before any entity it declares is expanded.
TEST(ParGenFile, MalformedFileNamesFileLineAndColumn) {
    struct Case {
        const char* name;
        QByteArray document;
        const char* line;
        const char* reason;
    };
    // The first document breaks on its second line, where A is closed as B. The second is
    // well-formed and does contain A, so it shows that the declaration alone is enough for
    // refusal.
    const std::vector<Case> cases = {
        {"tags do not match", "<Par_Gen>\n<A>1</B>\n</Par_Gen>", "line 2", "mismatch"},
        {"document type declaration", "<!DOCTYPE Par_Gen>\n<Par_Gen><A>1</A></Par_Gen>", "line 1",
         "document type declaration"},
        {"declared entity referenced many times",
         Entity_Expansion_Document({"Par_Gen", "A"}, 64 * 1024), "line 1",
         "document type declaration"},
    };
    for (const Case& c : cases) {
        TempAppDir dir;
        const ParGenFile file = ParGenFile::Load(Write_File(dir.file("ParGen.xml"), c.document));
        const std::string error = file.Error_Text().toStdString();
        EXPECT_EQ(file.state(), ParGenFile::State::Malformed) << c.name;
        // Looks for parts of the message instead of the whole, so the rest of the wording may
        // change. File name, line, column and reason must all be there.
        for (const char* part : {"ParGen.xml", c.line, "column", c.reason}) {
            EXPECT_TRUE(file.Error_Text().contains(part)) << c.name << ": " << error;
        }
        EXPECT_FALSE(file.Value("A").has_value()) << c.name;
    }
}

// A file far beyond any real one is refused before it is read, like a malformed one.
TEST(ParGenFile, FileAboveOneMebibyteIsNotRead) {
    const QByteArray record = "<Par_Gen><A>1</A></Par_Gen>";
    constexpr qsizetype kLimit = 1024 * 1024;
    for (const qsizetype size : {kLimit, kLimit + 1}) {
        TempAppDir dir;
        // Blanks after the closing tag are legal XML, so only the size can decide. The record is
        // 27 bytes long, and 1048549 blanks bring it to exactly 1048576, which still loads. One
        // more blank and the file is refused.
        const QString path =
            Write_File(dir.file("ParGen.xml"), record + QByteArray(size - record.size(), ' '));
        const ParGenFile file = ParGenFile::Load(path);
        if (size == kLimit) {
            EXPECT_EQ(file.state(), ParGenFile::State::Loaded);
            EXPECT_EQ(file.Value("A"), QString("1"));
        } else {
            EXPECT_EQ(file.state(), ParGenFile::State::Malformed);
            EXPECT_TRUE(file.Error_Text().contains("ParGen.xml"))
                << file.Error_Text().toStdString();
            EXPECT_FALSE(file.Value("A").has_value());
        }
    }
}

// Nesting far beyond the file's two levels is refused as a fault, found before the
// parser's stack of open elements can grow with the file.
TEST(ParGenFile, DeepNestingIsMalformed) {
    TempAppDir dir;
    // 300000 tags of 3 bytes plus the 17 bytes before them make 900017 bytes, which is below the
    // size limit. The refusal must therefore come from the depth, and the word "nested" in the
    // message tells it apart from a complaint about unclosed tags.
    const QString path = Write_File(dir.file("ParGen.xml"),
                                    "<Par_Gen><A>1</A>" + QByteArray("<a>").repeated(300000));
    const ParGenFile file = ParGenFile::Load(path);
    EXPECT_EQ(file.state(), ParGenFile::State::Malformed);
    EXPECT_TRUE(file.Error_Text().contains("nested")) << file.Error_Text().toStdString();
}

TEST(ParGenFile, WritesRecordThenVersionComment) {
    TempAppDir dir;
    const QString path = dir.file("ParGen.xml");
    ASSERT_TRUE(Write_ParGen_File(path, {{"Device_Type_Type", "1"},
                                         {"Port_0_DevID", "007"},
                                         {"Ethernet_IP1", ""},
                                         {"Opt_Off_Reg", "<&>"}})
                    .ok());
    // The bytes are compared exactly, indentation and line ends included. An empty value becomes a
    // self-closing element, and of the three special characters only < and & are escaped. The
    // version comment has to follow the record, because a comment in first place would make the
    // reader find no keys.
    EXPECT_EQ(Read_File(path),
              "<Par_Gen>\n"
              "  <Device_Type_Type>1</Device_Type_Type>\n"
              "  <Port_0_DevID>007</Port_0_DevID>\n"
              "  <Ethernet_IP1/>\n"
              "  <Opt_Off_Reg>&lt;&amp;></Opt_Off_Reg>\n"
              "</Par_Gen>\n"
              "<!--SW_VERSION = 2.001-->\n");
    const ParGenFile file = ParGenFile::Load(path);
    EXPECT_EQ(file.Value("Opt_Off_Reg"), QString("<&>"));
    // The self-closing element reads back as an empty text, not as an absent key.
    EXPECT_EQ(file.Value("Ethernet_IP1"), QString(""));
}

TEST(ParGenFile, WriteFailureNamesTheFileAndLeavesNothing) {
    TempAppDir dir;
    // The folder "gone" is never created, so the file cannot be opened for writing.
    const QString path = dir.file("gone/ParGen.xml");
    const OpResult written = Write_ParGen_File(path, {{"Device_Type_Type", "0"}});
    EXPECT_FALSE(written.ok());
    const QString error = written.Error_Text();
    EXPECT_TRUE(error.contains("ParGen.xml")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ParGenFile, RefusesTextsTheFileCannotCarry) {
    TempAppDir dir;
    const QString path = dir.file("ParGen.xml");
    ASSERT_TRUE(Write_ParGen_File(path, {{"Port_0_DevID", "1"}}).ok());
    // These bytes are the reference for each refused write below: a failure must not truncate or
    // replace the file already there.
    const QByteArray earlier = Read_File(path);
    ASSERT_FALSE(earlier.isEmpty());
    struct Case {
        const char* name;
        QString text;
        bool written;
    };
    // The refused texts hold characters that XML 1.0 does not allow, even when escaped. Tab is the
    // control character that passes here. The astral character is stored as two surrogates and is
    // accepted as a valid pair, whereas 0xD800 alone is not.
    const std::vector<Case> cases = {
        {"control character", QString("1") + QChar(1) + "2", false},
        {"nul", QString("1") + QChar(0), false},
        {"lone surrogate", QString(QChar(0xD800)), false},
        {"non-character", QString(QChar(0xFFFF)), false},
        {"tab", "1\t2", true},
        {"accented and astral", QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"), true},
    };
    for (const Case& c : cases) {
        const OpResult written = Write_ParGen_File(path, {{"Port_0_DevID", c.text}});
        const QString error = written.Error_Text();
        EXPECT_EQ(written.ok(), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(ParGenFile::Load(path).Value("Port_0_DevID"), c.text) << c.name;
            // Puts the first content back, so that a refused case added after this one can still
            // be compared with the earlier bytes.
            ASSERT_TRUE(Write_ParGen_File(path, {{"Port_0_DevID", "1"}}).ok());
        } else {
            // The message names the key as well as the file, so the user can find the field to
            // correct.
            EXPECT_TRUE(error.contains("ParGen.xml") && error.contains("Port_0_DevID")) << c.name;
            EXPECT_EQ(Read_File(path), earlier) << c.name;
        }
    }
}
