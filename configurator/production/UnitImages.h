#pragma once

// A unit's own configuration: the open configuration's ParGen.xml with the unit's values in
// place, compiled into the unit's folder PROJECTS/<name>/units/<nnnn>/ (ParGen.xml, bin/bank.bin,
// bin/bankK.bin; nnnn its place in the series from 0001). The configuration's own ParGen.xml
// and bin/ are never touched.

#include <QString>

#include "common/OpResult.h"
#include "production/Series.h"

// The unit's folder inside the configuration folder `projectDir`.
QString Unit_Folder(const QString& projectDir, int index);

// Writes the unit's ParGen.xml and compiles its bank files into Unit_Folder(). Refused, with
// nothing written, when the configuration's ParGen.xml is missing or malformed or the unit's
// values fail the checks Set Communication makes.
OpResult Build_Unit_Images(const QString& projectDir, const Series& series, int index);
