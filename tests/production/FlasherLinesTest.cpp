/*
 * Checks the two steps that turn the flasher's output into facts: LineSplitter joins the arriving
 * pieces into lines, and Parse_Flasher_Line gives each line a meaning or none. The splitter cuts
 * at the line feed and leaves a carriage return on the line, so the parser has to accept one at
 * the end. The tests feed the two steps separately, with fixed text and no flasher running.
 */
#include <gtest/gtest.h>

#include <QList>

#include "production/FlasherLines.h"

namespace {

using Kind = FlasherLine::Kind;
using Row = FlasherLine::Row;
using State = FlasherLine::State;

// The defaults let a refused line be given by its text and false alone. A progress line has to
// spell out State::Other to reach the fields behind it, but its state is not compared.
struct LineCase {
    const char* line;
    bool understood;
    Kind kind = Kind::Status;
    Row row = Row::Init;
    State state = State::Other;
    bool reading = false;
    int percent = 0;
};

}  // namespace

// Only a line in exactly one of SerialFlasher's forms moves a slot: a damaged line (bytes in
// front or behind, a doubled or missing character, a percentage out of range) means nothing.
TEST(FlasherLines, TakesOnlyWholeLinesOfTheKnownForms) {
    // A status text without a state of its own, such as "File Project not found", is still
    // understood and gives State::Other, while an empty text after the colon is refused.
    // Percentages run from 0 to 100 in their shortest form: 100 is taken, 101, 050 and -1 are not.
    const LineCase cases[] = {
        {"INIT : Waiting...", true, Kind::Status, Row::Init, State::Waiting},
        {"INIT : OK", true, Kind::Status, Row::Init, State::Ok},
        {"INIT : Device Not Found", true, Kind::Status, Row::Init, State::NotFound},
        {"FIRMWARE : Write in Progress...", true, Kind::Status, Row::Firmware, State::Writing},
        {"FIRMWARE : Read in Progress...", true, Kind::Status, Row::Firmware, State::Reading},
        {"PROJECT : Error After Read", true, Kind::Status, Row::Project, State::Error},
        {"PROJECT : File Project not found", true, Kind::Status, Row::Project, State::Other},
        {"PROJECT : OK\r", true, Kind::Status, Row::Project, State::Ok},
        {"PROGRESS FIRMWARE WRITE 0", true, Kind::Progress, Row::Firmware, State::Other, false, 0},
        {"PROGRESS FIRMWARE READ 37", true, Kind::Progress, Row::Firmware, State::Other, true, 37},
        {"PROGRESS PROJECT WRITE 100", true, Kind::Progress, Row::Project, State::Other, false,
         100},
        {"PROGRESS PROJECT WRITE 101", false},
        {"PROGRESS PROJECT WRITE 050", false},
        {"PROGRESS PROJECT WRITE -1", false},
        {"PROGRESS PROJECT WRITE 5 ", false},
        {"PROGRESS PROJECT  WRITE 5", false},
        {"PROGRESS PROJECT WRITE", false},
        {"PROGRESS INIT WRITE 5", false},
        {"xPROGRESS FIRMWARE WRITE 5", false},
        {"PROGRESS FIRMWARE WRITE 5PROGRESS FIRMWARE WRITE 6", false},
        {"PPROGRESS FIRMWARE WRITE 5", false},
        {"FIRMWARE :: Write in Progress...", false},
        {"FIRMWARE  : OK", false},
        {"FIRMWARE : ", false},
        {"FIRMWARE:OK", false},
        {"BOOT : OK", false},
        {" INIT : OK", false},
        {"", false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const auto line = Parse_Flasher_Line(QString::fromLatin1(c.line));
        // ASSERT stops the test here when the answers differ, so below this line an empty result
        // can only be an expected one.
        ASSERT_EQ(line.has_value(), c.understood);
        if (!line) continue;
        EXPECT_EQ(line->kind, c.kind);
        EXPECT_EQ(line->row, c.row);
        // Only the fields that belong to the kind are compared: state for a status, reading and
        // percent for progress.
        if (c.kind == Kind::Status) {
            EXPECT_EQ(line->state, c.state);
        }
        if (c.kind == Kind::Progress) {
            EXPECT_EQ(line->reading, c.reading);
            EXPECT_EQ(line->percent, c.percent);
        }
    }
}

// The form of the line decides: SAVED needs a path behind it and ERASED must have nothing behind
// it except a carriage return, which is dropped.
TEST(FlasherLines, BackupLinesNameTheFileOrSayTheUnitWasErased) {
    const auto saved = Parse_Flasher_Line("BACKUP SAVED /p/backups/2027-01-02_101500_ttyUSB0.bin");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->kind, Kind::BackupSaved);
    EXPECT_EQ(saved->file, "/p/backups/2027-01-02_101500_ttyUSB0.bin");
    const auto erased = Parse_Flasher_Line("BACKUP ERASED\r");
    ASSERT_TRUE(erased);
    EXPECT_EQ(erased->kind, Kind::BackupErased);
    for (const char* damaged : {"BACKUP SAVED ", "BACKUP SAVED", "BACKUP ERASED x", "BACKUP"}) {
        EXPECT_FALSE(Parse_Flasher_Line(damaged)) << damaged;
    }
}

// Output arrives in pieces of any size: a line is given only once its line end has come, and
// a line end split from its CR still gives the one line.
TEST(FlasherLines, SplitterJoinsPiecesIntoLines) {
    // Holds both kinds of line end and an empty line, which must come out as an empty entry and
    // not vanish.
    const QByteArray output = "INIT : OK\r\nPROGRESS FIRMWARE WRITE 5\n\nPROJECT : OK\n";
    const QList<QByteArray> expected = {"INIT : OK\r", "PROGRESS FIRMWARE WRITE 5", "",
                                        "PROJECT : OK"};
    // The first line with its end is 11 bytes long. Pieces of 2 part its CR from its LF, pieces of
    // 11 end exactly behind it, and 1000 gives all 51 bytes at once.
    for (int piece : {1, 2, 3, 7, 11, 1000}) {
        SCOPED_TRACE(piece);
        // A splitter keeps the unfinished part between calls, so each piece size starts with a new
        // one.
        LineSplitter splitter;
        QList<QByteArray> lines;
        for (qsizetype at = 0; at < output.size(); at += piece) {
            lines += splitter.Add(output.mid(at, piece));
        }
        EXPECT_EQ(lines, expected);
        EXPECT_TRUE(splitter.Rest().isEmpty());
    }
    // Without a line end nothing is given out, and the bytes wait in Rest.
    LineSplitter unfinished;
    EXPECT_TRUE(unfinished.Add("PROGRESS FIRMWARE WRI").isEmpty());
    EXPECT_EQ(unfinished.Rest(), "PROGRESS FIRMWARE WRI");
}
