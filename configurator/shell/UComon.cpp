/*
 * Holds the one application state, built on the first call of App(), joins paths with native
 * separators, and tests whether a name can serve as a single folder name.
 */
#include "shell/UComon.h"

#include <QDir>

AppState& App() {
    static AppState state;
    return state;
}

QString Join_Path(const QString& folder, const QString& name) {
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

namespace {
constexpr char16_t kFirstPrintable = 0x20;
}  // namespace

bool Is_Plain_Name(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        // A separator or colon could turn the name into a path or a drive reference.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < kFirstPrintable) {
            return false;
        }
    }
    return true;
}
