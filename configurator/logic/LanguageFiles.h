#pragma once

#include <QString>
#include <QStringList>

// Names (with extension, without folder) of the language files in `languageDir` that
// may be offered, unsorted. Only plain files are offered: on Windows a file whose
// attributes are all within hidden, system, archive, normal, sparse and not content
// indexed; elsewhere a file that is neither a folder nor a symbolic link and that has
// some write permission.
QStringList Offered_Language_Files(const QString& languageDir);
