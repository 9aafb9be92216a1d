/*
 * Calls to the message functions end up in `shown`, in call order and with their kind, and open no
 * window. The constructor registers the object through Set_Messages and the destructor clears that
 * registration, so the code under test needs no knowledge of it.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "common/MessageBoxes.h"

// Message boxes for tests: records every box shown and answers questions with a
// preset answer. Put in place for its lifetime.
class RecordingMessages final : public MessageBoxes {
  public:
    enum class Kind { Error, Warning, Information, Confirm };
    struct Shown {
        Kind kind;
        QString text;
    };

    RecordingMessages() { Set_Messages(this); }
    ~RecordingMessages() override { Set_Messages(nullptr); }
    // The registration belongs to one object: destroying a copy would clear it while the first
    // object still lived.
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    void Error(QWidget*, const QString& text) override { shown.push_back({Kind::Error, text}); }
    void Warning(QWidget*, const QString& text) override { shown.push_back({Kind::Warning, text}); }
    void Information(QWidget*, const QString& text) override {
        shown.push_back({Kind::Information, text});
    }
    bool Confirm(QWidget*, const QString& text) override {
        shown.push_back({Kind::Confirm, text});
        return confirmAnswer;
    }

    QStringList texts() const {
        QStringList all;
        for (const Shown& box : shown) all << box.text;
        return all;
    }

    std::vector<Shown> shown;
    // Confirm reads this at the moment of the question, so a test may change it between two
    // questions.
    bool confirmAnswer = true;
};
