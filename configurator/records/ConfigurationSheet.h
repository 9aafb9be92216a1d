#pragma once

// The configuration sheet: a record of one configuration for whoever commissions or
// maintains a device. It lists every parameter as the communication settings dialog
// shows it, then what the device will hold (bank.bin in hexadecimal, the SHA-256 of
// both bank files as compiled now) and the firmware files in MASTER with their size
// and SHA-256. Written as a PDF (A4 portrait, text, not pictures) or as a CSV table
// of the parameters. Logic only: the main window asks for the file and shows failures.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/OpResult.h"
#include "records/ParameterView.h"

struct AppState;

// A firmware file the update sends, as found in MASTER.
struct FirmwareRecord {
    QString name;          // the file's name in MASTER
    bool present = false;  // false: the file is missing
    QString problem;       // why a present file could not be read; empty when it was
    qint64 size = 0;       // bytes, when read
    QByteArray sha256;     // raw digest, when read
};

// Everything a sheet shows, gathered once so that the PDF and the CSV show the same.
struct SheetContent {
    QString product;  // the product's code and description
    QString version;  // the configurator's version
    QString configurationName;
    QDateTime written;
    // Set when the parameter file is missing or malformed and the parameters are the
    // defaults the dialog shows: the language slot of the note and, for a malformed
    // file, the reader's message.
    std::optional<int> defaultsNoteSlot;
    QString defaultsReason;
    ParameterView parameters;  // every key once, in the dialog's order
    // The bank files as Step 3 compiles them now; empty with `compileError` set when
    // the parameter file does not compile.
    QByteArray bank;
    QByteArray bankK;
    QString compileError;
    std::vector<FirmwareRecord> firmware;
};

// The firmware files the update sends, in the order listed on the sheet.
const QStringList& Firmware_File_Names();

// Gathers the sheet of the open configuration of `state` (its ParGen.xml, MASTER and
// language table), compiling both bank files in memory; nothing is written to disk.
SheetContent Collect_Sheet(const AppState& state, const QString& product, const QString& version,
                           const QDateTime& written);

// The sheet's note that it shows the defaults, and why; empty when it does not.
QString Defaults_Note(const SheetContent& content, const QStringList& texts);

// The CSV table: RFC 4180, UTF-8 with a byte-order mark, CRLF line ends; a header
// row, then one row per parameter: the configuration's name, panel, key, caption, value
// as shown, stored value, the product and its version, the time written (ISO 8601), so
// that rows of concatenated sheets can be told apart. A field that begins with = + - @,
// a tab, a carriage return or a single quote is written quoted after a single quote, so
// that a spreadsheet shows it as text and a reader can take that quote off again.
QByteArray Sheet_Csv(const SheetContent& content);

// The sheet as a rich-text document, the PDF's source; texts from `texts`.
QString Sheet_Html(const SheetContent& content, const QStringList& texts);

// The PDF of the sheet: A4 portrait.
QByteArray Sheet_Pdf(const SheetContent& content, const QStringList& texts);
// The PDF of `html`, a sheet's rich text (Sheet_Html's, or one with more in it), laid out as
// Sheet_Pdf lays out the sheet.
QByteArray Sheet_Pdf_Of_Html(const SheetContent& content, const QStringList& texts,
                             const QString& html);

enum class SheetFormat { Pdf, Csv };

// CSV for a name ending in ".csv" (any case), else PDF.
SheetFormat Sheet_Format_Of(const QString& path);

// Writes the sheet to `path` in the given format, atomically. A failure's message,
// from slot 578, names the file and the reason.
OpResult Write_Sheet(const SheetContent& content, const QStringList& texts, const QString& path,
                     SheetFormat format);

// Language slots of the sheet's texts.
inline constexpr int kSlotSheetTitle = 560;
inline constexpr int kSlotSheetConfiguration = 567;
inline constexpr int kSlotSheetWritten = 568;
inline constexpr int kSlotSheetSettings = 569;
inline constexpr int kSlotSheetDeviceHolds = 570;
inline constexpr int kSlotSheetHex = 571;
inline constexpr int kSlotSheetSha = 572;
inline constexpr int kSlotSheetFirmware = 573;
inline constexpr int kSlotSheetMissing = 574;
inline constexpr int kSlotSheetBytes = 575;
inline constexpr int kSlotSheetNoParGen = 576;
inline constexpr int kSlotSheetBadParGen = 577;
inline constexpr int kSlotSheetCannotWrite = 578;
inline constexpr int kSlotSheetParameter = 579;
inline constexpr int kSlotSheetValue = 580;
inline constexpr int kSlotSheetVersion = 581;
inline constexpr int kSlotSheetNotCompiled = 582;
inline constexpr int kSlotDeviceType = 455;
