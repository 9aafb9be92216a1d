#pragma once

// A series unit's values in words: as the record keeps them, and as a form shows them.

#include <QString>

#include "production/Series.h"

// As the record keeps them, in Series_Keys() order: "Port_0_DevID=10;Port_1_DevID=11".
QString Unit_Values_Text(const SeriesUnit& unit);

// As a person reads them: "Ethernet_IP = 192.168.1.13, Port_0_DevID = 5". The IP address is
// shown whole (its other parts from the configuration's `base` values) when the unit varies any
// part of it; the device IDs the unit varies follow.
QString Unit_Values_Shown(const SeriesUnit& unit, const ParGenValues& base);

// The same over the values of the parameter file `parGenFile` (the open configuration's).
QString Unit_Values_Shown(const SeriesUnit& unit, const QString& parGenFile);
