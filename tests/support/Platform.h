#pragma once

#include <QOperatingSystemVersion>

// True when the tests run on Windows, where POSIX-only cases are skipped.
inline bool On_Windows() {
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}
