/*
 * Builds the web addresses from one base of scheme and host, to which each page adds its path and
 * its query or fragment.
 */
#include "logic/MakerWeb.h"

#include <QUrlQuery>

namespace {

const QString kSoftwareCode = QStringLiteral("ZE52836");

QUrl Page(const QString& path) {
    QUrl url = Maker_Web_Base();
    url.setPath(path);
    return url;
}

}  // namespace

// MAKER_WEB_HOST is the build setting of the same name.
QString Maker_Web_Host() { return QStringLiteral(MAKER_WEB_HOST); }

QUrl Maker_Web_Base() {
    QUrl base;
    base.setScheme(QStringLiteral("https"));
    base.setHost(Maker_Web_Host());
    return base;
}

QUrl Maker_Home_Page() {
    QUrl url = Page(QStringLiteral("/HOME/default.asp"));
    url.setQuery(QStringLiteral("frompg=") + kSoftwareCode);
    return url;
}

QUrl Maker_Download_Page() {
    QUrl url = Page(QStringLiteral("/Home/download/download.asp"));
    url.setFragment(QStringLiteral("RE52836"));
    return url;
}

QUrl Version_Query_Url(const QUrl& base) {
    // Only path and query are replaced in the copy, so a port given in `base` survives.
    QUrl url = base;
    url.setPath(QStringLiteral("/home/download/GetversionSW.asp"));
    url.setQuery(QStringLiteral("nomesw=") + kSoftwareCode);
    return url;
}

QString Link_Html(const QUrl& target, const QString& text) {
    // Both values go into a single arg() call: chained calls would also replace markers found
    // inside the inserted address, where percent signs are common.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}
