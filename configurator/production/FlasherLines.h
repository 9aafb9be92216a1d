#pragma once

// What SerialFlasher prints on its standard output when it runs unattended, one line at a
// time: the status rows ("INIT : OK", "FIRMWARE : Write in Progress..."), the progress lines
// ("PROGRESS FIRMWARE WRITE 37") and the backup lines ("BACKUP SAVED <file>",
// "BACKUP ERASED"). Anything else, or a line not in exactly one of these forms, means
// nothing: a slot follows the run by these lines, so a damaged one must not move it.

#include <QByteArray>
#include <QString>
#include <optional>

struct FlasherLine {
    enum class Kind {
        Status,    // a status row: row and its state
        Progress,  // a transfer's percentage: row, direction, percent
        BackupSaved,
        BackupErased,
    };
    enum class Row { Init, Firmware, Project };
    enum class State { Waiting, Ok, NotFound, Writing, Reading, Error, Other };
    Kind kind = Kind::Status;
    Row row = Row::Init;
    State state = State::Other;
    bool reading = false;  // Progress: the transfer reads (else it writes)
    int percent = 0;
    QString file;  // BackupSaved: the file as SerialFlasher named it
};

// One line without its line end (a CR before the LF is taken off here).
std::optional<FlasherLine> Parse_Flasher_Line(QString line);

// Cuts whole lines from output that arrives in pieces: bytes are kept until their line end.
class LineSplitter {
  public:
    // Appends `bytes`; returns the lines they complete, without their line ends.
    QList<QByteArray> Add(const QByteArray& bytes);
    // What is left without a line end (the last line of a program that ended).
    QByteArray Rest() const { return pending_; }

  private:
    QByteArray pending_;
};
