#pragma once

#include <QJsonObject>
#include <QString>

// Where the program's lines go. Plainly: status, progress, backup and summary lines on
// standard output, problems on standard error. Under "--json" standard output holds only the
// events, one JSON object per line, and every other line goes to standard error.
class RunOutput {
  public:
    explicit RunOutput(bool json) : json_(json) {}

    bool Json() const { return json_; }
    void Line(const QString& text) const;
    void Problem(const QString& text) const;
    // Nothing unless under "--json".
    void Event(const QJsonObject& event) const;

  private:
    bool json_;
};
