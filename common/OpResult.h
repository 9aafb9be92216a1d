#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The outcome of an operation that can fail: success, or a failure with a message
// for the user. A failure whose message comes from the language table carries the
// text's slot; the window that shows it looks the text up in its language.
class [[nodiscard]] OpResult {
  public:
    static OpResult Success() { return OpResult(); }
    static OpResult Failure(const QString& errorText) {
        OpResult result;
        result.failed_ = true;
        result.errorText_ = errorText;
        return result;
    }
    static OpResult Failure_Slot(int messageSlot) {
        OpResult result;
        result.failed_ = true;
        result.messageSlot_ = messageSlot;
        return result;
    }

    // A failure whose message is the text of `messageSlot` filled with `arguments` (%1, %2,
    // ...); `englishText` is the same message in English, for a program without the table.
    static OpResult Failure_Slot(int messageSlot, const QStringList& arguments,
                                 const QString& englishText) {
        OpResult result = Failure(englishText);
        result.messageSlot_ = messageSlot;
        result.arguments_ = arguments;
        return result;
    }

    // An argument of the slot's text that is itself a slot's text, filled with `arguments`
    // (a reason such as "no space left on the device"), so that the whole message is in
    // the window's language. The argument at `index` keeps the English text for a program
    // without the table.
    struct ArgumentSlot {
        int index;
        int slot;
        QStringList arguments;
    };
    OpResult With_Argument_Slot(int index, int slot, const QStringList& arguments) const {
        OpResult result = *this;
        result.argumentSlots_.push_back({index, slot, arguments});
        return result;
    }

    bool ok() const { return !failed_; }
    // The message of a failure given as text (in English where it also has a slot); empty on
    // success and for a slot alone.
    const QString& Error_Text() const { return errorText_; }
    // The language slot of a failure given as a slot.
    std::optional<int> Message_Slot() const { return messageSlot_; }
    // What fills the slot's text, in order.
    const QStringList& Message_Arguments() const { return arguments_; }
    // The arguments that are slots' texts.
    const std::vector<ArgumentSlot>& Argument_Slots() const { return argumentSlots_; }

  private:
    OpResult() = default;

    bool failed_ = false;
    QString errorText_;
    std::optional<int> messageSlot_;
    QStringList arguments_;
    std::vector<ArgumentSlot> argumentSlots_;
};
