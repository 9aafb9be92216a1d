#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh, empty program folder for one test; removed with the object.
class TempAppDir {
  public:
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    bool valid() const { return dir_.isValid(); }

  private:
    QTemporaryDir dir_;
};
