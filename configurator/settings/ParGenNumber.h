#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

// A parameter text read as a signed whole number: leading blanks are skipped, an
// optional sign follows, then decimal digits, or hexadecimal digits after "$" or "0x".
// Anything after the digits, an empty text or a value outside the signed 32-bit range
// gives no number. The image compiler reads numbers with this rule, and the settings
// dialog checks its fields with it, so a value that passes the checks is the value
// the device receives.
std::optional<std::int32_t> Parse_Number(QStringView text);
