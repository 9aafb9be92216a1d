#pragma once

#include <QString>
#include <optional>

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

    bool ok() const { return !failed_; }
    // The message of a failure given as text; empty on success and for a slot.
    const QString& Error_Text() const { return errorText_; }
    // The language slot of a failure given as a slot.
    std::optional<int> Message_Slot() const { return messageSlot_; }

  private:
    OpResult() = default;

    bool failed_ = false;
    QString errorText_;
    std::optional<int> messageSlot_;
};
