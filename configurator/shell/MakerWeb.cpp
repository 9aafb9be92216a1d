#include "shell/MakerWeb.h"

// MAKER_WEB_HOST is the build setting of the same name.
QString Maker_Web_Host() { return QStringLiteral(MAKER_WEB_HOST); }

QUrl Maker_Home_Page() {
    return QUrl(QStringLiteral("https://%1/HOME/default.asp?frompg=ZE52836").arg(Maker_Web_Host()));
}
