#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bootsim {

// Text log of the traffic: one time-stamped line per frame received and per reply sent.
class FrameLog {
  public:
    bool open(const QString& path, QString* error);
    bool isOpen() const { return file_.isOpen(); }

    bool received(int frameNumber, const QByteArray& frame);
    bool sent(int frameNumber, const QByteArray& reply, const QString& fault);
    bool silent(int frameNumber, const QString& fault);

    // Control characters shown as \r, \n or \xHH, so that each entry stays on one line.
    static QString printable(const QByteArray& bytes);

  private:
    bool line(const QString& text);
    QFile file_;
};

}  // namespace bootsim
