#include "language/QtTexts.h"

#include <QCoreApplication>
#include <QTranslator>

#include "language/QtLanguage.h"

namespace {

const QString kQtBaseFile = QStringLiteral("qtbase");  // qtbase_<code>.qm
const QString kCodeSeparator = QStringLiteral("_");

}  // namespace

QtTexts::QtTexts() = default;

// The translator takes itself out of the application when it is destroyed.
QtTexts::~QtTexts() = default;

bool QtTexts::Switch_To(const QString& languageName, const QString& folder) {
    translator_.reset();
    const QLocale::Language language = Qt_Language_Of(languageName);
    if (!Needs_Qt_Translation(language)) return false;
    auto translator = std::make_unique<QTranslator>();
    // Tries the language's file names from the most to the least specific
    // (qtbase_pt_BR, qtbase_pt).
    if (!translator->load(QLocale(language), kQtBaseFile, kCodeSeparator, folder)) return false;
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    translator_ = std::move(translator);
    return true;
}
