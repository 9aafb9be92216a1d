#pragma once

#include <QStringList>

// Number of slots of the language table.
constexpr int kLangTextCount = 1220;

// The built-in English texts, slot 0 first: exactly kLangTextCount entries.
QStringList Default_Lang_Texts();
