#pragma once

#include <QString>

// The rule that decides from the web service's answer whether a newer version of the
// configurator exists. Pure functions of their text.

// This configurator's version, as the About box shows it: the project's version number
// (SOFTWARE_VERSION, set by the build), also that of the programs' file properties and setup.
inline const QString kSoftwareVersion = QStringLiteral(SOFTWARE_VERSION);

// The version number of a version text of the form digit, point, three digits
// ("2.001" gives 2001), taken after the first blank when there is one ("VER. 2.010"
// gives 2010). -1 when the text gives no number.
int Conv_Version(const QString& Ver_str);

// True exactly when the service's whole answer names a version newer than
// kSoftwareVersion. An empty answer, "VER. 0.000" in any capitals and an answer
// without a version number are not newer.
bool Is_Newer_Version(const QString& answer);
