/*
 * Builds failures that carry a language slot and, beside it, the finished English text. The
 * English text comes from one table by slot number, and Filled puts the arguments in.
 */
#include "production/SlotFailure.h"

#include "language/LangDefaults.h"

namespace {

// The table is built on the first call and kept, so later failures only look texts up.
const QStringList& English_Table() {
    static const QStringList texts = Default_Lang_Texts();
    return texts;
}

// Fills %1 … %n in one pass, so that an argument holding "%2" stays as it is.
QString Filled(const QString& text, const QStringList& arguments) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only one digit is read: with {"a%2", "b"}, "%1: %2" becomes "a%2: b". A number without
        // an argument stays in the text as written.
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1].isDigit()) {
            const int number = text[i + 1].digitValue();
            if (number >= 1 && number <= arguments.size()) {
                out += arguments[number - 1];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

QString English_Text(int slot, const QStringList& arguments) {
    return Filled(English_Table().value(slot), arguments);
}

OpResult Slot_Failure(int slot, const QStringList& arguments) {
    return OpResult::Failure_Slot(slot, arguments, English_Text(slot, arguments));
}

OpResult With_Slot_Argument(const OpResult& result, int index, int argumentSlot,
                            const QStringList& arguments) {
    QStringList english = result.Message_Arguments();
    if (index < english.size()) english[index] = English_Text(argumentSlot, arguments);
    const int slot = result.Message_Slot().value_or(0);
    OpResult filled = OpResult::Failure_Slot(slot, english, English_Text(slot, english));
    // The rebuilt failure starts without argument slots, so the earlier ones are attached again
    // before the new one.
    for (const OpResult::ArgumentSlot& inner : result.Argument_Slots()) {
        filled = filled.With_Argument_Slot(inner.index, inner.slot, inner.arguments);
    }
    return filled.With_Argument_Slot(index, argumentSlot, arguments);
}
