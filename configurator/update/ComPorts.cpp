#include "update/ComPorts.h"

#include <algorithm>

namespace {

// A name split into its text and the decimal number it ends with (-1 for none).
struct NameKey {
    QString stem;
    qlonglong number;
};

NameKey Key_Of(const QString& name) {
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit()) --digits;
    bool ok = false;
    const qlonglong number = name.mid(digits).toLongLong(&ok);
    return {name.left(digits), ok ? number : -1};
}

}  // namespace

QStringList Sort_Port_Names(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const NameKey keyA = Key_Of(a);
        const NameKey keyB = Key_Of(b);
        if (keyA.stem != keyB.stem) return keyA.stem < keyB.stem;
        if (keyA.number != keyB.number) return keyA.number < keyB.number;
        return a < b;
    });
    return names;
}
