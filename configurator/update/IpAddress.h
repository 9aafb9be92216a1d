#pragma once

#include <QString>

// Checks a dotted IPv4 address typed as text: four decimal fields from 0 to 255,
// separated by ".", with blanks allowed around the whole text and around each field.
// On true the four fields are given in order, trimmed. On false the fields hold what was
// split off before the check failed and must not be used.
bool Check_IP_Address(const QString& Address, QString& Field1, QString& Field2, QString& Field3,
                      QString& Field4);
