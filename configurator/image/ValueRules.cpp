/*
 * Turns parameter texts into numbers and flags, with a default instead of an error.
 */
#include "image/ValueRules.h"

#include "settings/ParGenFile.h"

// So "01" and "true" both count as no.
bool Is_Yes(const std::optional<QString>& text) { return text && *text == u"1"; }

std::int32_t Read_Number(const ParGenFile& file, const QString& key, std::int32_t fallback) {
    const std::optional<QString> text = file.Value(key);
    if (!text) {
        return fallback;
    }
    return Parse_Number(*text).value_or(fallback);
}

bool Read_Yes_No(const ParGenFile& file, const QString& key) { return Is_Yes(file.Value(key)); }
