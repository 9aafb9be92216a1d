#include "state/UComon.h"

#include <QDir>
#include <optional>
#include <utility>

#include "common/OpResult.h"
#include "common/RegularFile.h"
#include "state/NameRules.h"

AppState& App() {
    static AppState state;
    return state;
}

QString Join_Path(const QString& folder, const QString& name) {
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

namespace {

constexpr char16_t kNotACharacterFFFE = 0xFFFE;
constexpr char16_t kNotACharacterFFFF = 0xFFFF;

// The reasons for a file that could not be read.
constexpr int kSlotReasonMissing = 553;
constexpr int kSlotReasonNotAFile = 554;
constexpr int kSlotReasonTooLarge = 555;
constexpr int kSlotReasonUnreadable = 556;

}  // namespace

bool Is_Storable_Name_Text(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (QChar::isSurrogate(c) || QChar::category(c) == QChar::Other_Control ||
                   c == kNotACharacterFFFE || c == kNotACharacterFFFF) {
            return false;
        }
    }
    return true;
}

bool Is_Plain_Name(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':') return false;
    }
    return Is_Storable_Name_Text(name) && !Is_Unportable_Name(name) && Sheet_Name_Fits(name) &&
           !Platform_Refuses_Name(name);
}

namespace {

// `text` filled with `arguments` in one pass, so that a "%1" inside an argument (a file
// name) stays as it is.
QString Filled(const QString& text, const QStringList& a) {
    switch (a.size()) {
        case 0:
            return text;
        case 1:
            return text.arg(a[0]);
        case 2:
            return text.arg(a[0], a[1]);
        default:
            return text.arg(a[0], a[1], a[2]);
    }
}

}  // namespace

QString Result_Text(const QStringList& texts, const OpResult& result) {
    const std::optional<int> slot = result.Message_Slot();
    if (!slot) return result.Error_Text();
    QStringList arguments = result.Message_Arguments();
    for (const OpResult::ArgumentSlot& inner : result.Argument_Slots()) {
        const QString text = texts.value(inner.slot);
        // A table without the slot keeps the English argument.
        if (inner.index < arguments.size() && !text.isEmpty()) {
            arguments[inner.index] = Filled(text, inner.arguments);
        }
    }
    return Filled(texts.value(*slot), arguments);
}

QString Result_Text(const AppState& state, const OpResult& result) {
    return Result_Text(state.LangTexts, result);
}

QString Read_Problem_Text(const AppState& state, const RegularFileRead& read, qint64 maxBytes) {
    const std::pair<FileProblem, int> kReasonSlots[] = {
        {FileProblem::Missing, kSlotReasonMissing},
        {FileProblem::NotAFile, kSlotReasonNotAFile},
        {FileProblem::TooLarge, kSlotReasonTooLarge},
        {FileProblem::Unreadable, kSlotReasonUnreadable},
    };
    for (const auto& [problem, slot] : kReasonSlots) {
        if (problem != read.problem) continue;
        // The reason's English head is replaced; the system's detail after it is kept.
        const QString detail = read.reason.mid(File_Problem_Text(problem, maxBytes).size());
        const QString text = state.text(slot);
        return (problem == FileProblem::TooLarge ? text.arg(maxBytes) : text) + detail;
    }
    return QString();
}
