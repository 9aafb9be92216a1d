/*
 * Words the question and the final line about an interrupted write, both built from one template
 * each and the section's name.
 */
#include "PartialWriteTexts.h"

namespace {

// Any row but Firmware is called the configuration, so callers should pass only a row that is
// written.
QString Section_Name(StatusRow row) {
    return row == StatusRow::Firmware ? QStringLiteral("firmware")
                                      : QStringLiteral("configuration");
}

}  // namespace

QString Stop_During_Write_Question(StatusRow row) {
    return QStringLiteral(
               "The %1 is being written. If the update stops now, the device will hold only "
               "part of the %1 and may not start until it is updated again.\n\n"
               "Stop the update?")
        .arg(Section_Name(row));
}

QString Stopped_During_Write_Line(StatusRow row) {
    return QStringLiteral(
               "Stopped during the %1 write: the device holds part of the %1 and may not start "
               "until it is updated again.")
        .arg(Section_Name(row));
}
