#pragma once

#include <QDate>
#include <QString>

// True when the platform's file system would not keep `name` as typed for a folder (on
// Windows a name ending in a dot: the folder would be made without it).
bool Platform_Refuses_Name(const QString& name);

// True when a folder of that name could not be made on every system PROJECTS moves
// between, or would look like another name: it holds one of < > : " | ? * (Windows
// refuses them), a space other than the plain blank (a no-break space looks like one),
// an invisible format character (zero-width space, direction overrides, any of Unicode's
// category Cf), a line or paragraph separator, or it ends in a blank.
bool Is_Unportable_Name(const QString& name);

// The file name proposed for a configuration's sheet: "<name> sheet <yyyy-MM-dd>.<suffix>".
QString Sheet_File_Name(const QString& name, const QDate& date, const QString& suffix);

// The most bytes of a file name that the file systems PROJECTS moves between keep.
inline constexpr int kMaxFileNameBytes = 255;

// True when the sheet file name of `name` (in UTF-8, with any date, as PDF or CSV) fits
// kMaxFileNameBytes.
bool Sheet_Name_Fits(const QString& name);
