#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "settings/ParGenNumber.h"

class ParGenFile;

// A parameter text read as yes/no: yes exactly when the text is "1".
bool Is_Yes(const std::optional<QString>& text);

// The number under `key`, or `fallback` when the key is missing or not a number.
std::int32_t Read_Number(const ParGenFile& file, const QString& key, std::int32_t fallback);

// Whether the key holds exactly "1"; a missing key is no.
bool Read_Yes_No(const ParGenFile& file, const QString& key);
