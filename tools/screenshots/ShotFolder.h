#pragma once

#include <QString>
#include <QStringList>

#include "common/MessageBoxes.h"

class QWidget;

// The folder the pictures go to, and the suffix of their names ("_it" for the pictures in
// Italian). Saving a picture lets the window finish its layout first.
class ShotFolder {
  public:
    explicit ShotFolder(const QString& folder, const QString& suffix = {})
        : folder_(folder), suffix_(suffix) {}

    // Saves `window` as <name><suffix>.png; false (and a line on standard error) when it cannot.
    // The window first gets `settleMs` to lay out and paint; a window already on the
    // screen may be grabbed at once (0), before its timers change what it shows.
    bool Save(QWidget* window, const QString& name, int settleMs = kLayoutSettleMs) const;

    static constexpr int kLayoutSettleMs = 50;

    // The path of `<baseName><suffix>.<extension>` in the folder, for what is not a window's
    // picture.
    QString File_Path(const QString& baseName, const QString& extension) const {
        return folder_ + "/" + baseName + suffix_ + "." + extension;
    }

  private:
    QString folder_;
    QString suffix_;
};

// Message boxes that nobody answers: a picture run must not show any. Each box is kept
// as a failure, and a question is answered No.
class UnexpectedMessages final : public MessageBoxes {
  public:
    UnexpectedMessages() { Set_Messages(this); }
    ~UnexpectedMessages() override { Set_Messages(nullptr); }
    UnexpectedMessages(const UnexpectedMessages&) = delete;
    UnexpectedMessages& operator=(const UnexpectedMessages&) = delete;

    void Error(QWidget*, const QString& text) override { shown << text; }
    void Warning(QWidget*, const QString& text) override { shown << text; }
    void Information(QWidget*, const QString& text) override { shown << text; }
    bool Confirm(QWidget*, const QString& text) override {
        shown << text;
        return false;
    }

    QStringList shown;
};

// Lets pending events (layout, painting, timers) run for `ms` milliseconds.
void Settle(int ms);
