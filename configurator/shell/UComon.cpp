#include "shell/UComon.h"

#include <QDir>

AppState& App() {
    static AppState state;
    return state;
}

QString Join_Path(const QString& folder, const QString& name) {
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}
