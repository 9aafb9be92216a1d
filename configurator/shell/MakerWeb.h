#pragma once

#include <QString>
#include <QUrl>

// The maker's web site, fixed at build time.
QString Maker_Web_Host();

// The maker's home page, opened from the main window.
QUrl Maker_Home_Page();
