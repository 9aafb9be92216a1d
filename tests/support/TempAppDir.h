#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh, empty program folder for one test; removed with the object. Paths are given
// with the platform's separator, as the programs join them.
class TempAppDir {
  public:
    QString path() const { return QDir::toNativeSeparators(dir_.path()); }
    QString file(const QString& name) const {
        return QDir::toNativeSeparators(dir_.filePath(name));
    }
    bool valid() const { return dir_.isValid(); }

  private:
    QTemporaryDir dir_;
};
