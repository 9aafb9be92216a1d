#pragma once

#include <QString>

// Form of the update dialog for a configuration: 1 (Ethernet, UDP) when the parameter
// file's Device_Type_Type is exactly "1"; 0 (serial port) for any other text, and
// when the file, its root or the element is missing or the file does not parse.
int Device_Type_Of(const QString& parGenFile);
