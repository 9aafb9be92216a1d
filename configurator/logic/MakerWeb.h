#pragma once

#include <QString>
#include <QUrl>

// The maker's web site, fixed at build time.
QString Maker_Web_Host();

// The maker's web site as a base address ("https://" and the host).
QUrl Maker_Web_Base();

// The maker's home page, opened from the main window and the About box.
QUrl Maker_Home_Page();

// The download page, announced when a newer version exists.
QUrl Maker_Download_Page();

// The version query of this software at `base` (scheme, host and port of the service).
QUrl Version_Query_Url(const QUrl& base);

// Rich text for a link label: `text` shown as a link to `target`, both escaped.
QString Link_Html(const QUrl& target, const QString& text);
