#pragma once

// Failures of the production logic: a language slot with its arguments, and the same message
// in English from the built-in table, for a program without a language table.

#include <QString>
#include <QStringList>

#include "common/OpResult.h"

// The built-in English text of `slot` filled with `arguments` (%1, %2, …).
QString English_Text(int slot, const QStringList& arguments = {});

// A failure with `slot` and `arguments`, its English text from the built-in table.
OpResult Slot_Failure(int slot, const QStringList& arguments = {});

// `result` (a slot's failure) whose argument at `index` is the text of `argumentSlot`, the
// English text filled in as well.
OpResult With_Slot_Argument(const OpResult& result, int index, int argumentSlot,
                            const QStringList& arguments = {});
