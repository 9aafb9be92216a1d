#pragma once

#include <QString>
#include <memory>

class QTranslator;

// Qt's own texts in the language of the interface: installs Qt's translation for the
// language in the application, and takes it away again on a switch or when destroyed.
class QtTexts {
  public:
    QtTexts();
    ~QtTexts();
    QtTexts(const QtTexts&) = delete;
    QtTexts& operator=(const QtTexts&) = delete;

    // Replaces the installed translation by the one for `languageName` (a language file's
    // name) from `folder` (Qt_Translations_Dir). English, a language Qt does not know and
    // one without its file get none: Qt's texts are then English. Returns whether a
    // translation is installed.
    bool Switch_To(const QString& languageName, const QString& folder);

  private:
    std::unique_ptr<QTranslator> translator_;
};
