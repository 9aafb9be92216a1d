#include "shell/SheetSaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "records/ConfigurationSheet.h"
#include "state/NameRules.h"
#include "state/UComon.h"

namespace {

constexpr int kSlotSaveTitle = 562;
constexpr int kSlotPdfType = 563;
constexpr int kSlotCsvType = 564;

}  // namespace

QString Proposed_Sheet_Path(const AppState& state, const QDate& today) {
    return Join_Path(state.ProjectDir,
                     Sheet_File_Name(state.ProjectName, today, QStringLiteral("pdf")));
}

QFileDialog* Make_Sheet_Save_Dialog(QWidget* parent, const AppState& state,
                                    const QString& proposed) {
    auto* dialog = new QFileDialog(parent, state.text(kSlotSaveTitle));
    dialog->setObjectName(QStringLiteral("SheetSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QString pdfType = state.text(kSlotPdfType);
    const QString csvType = state.text(kSlotCsvType);
    dialog->setNameFilters({pdfType, csvType});
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    const QFileInfo proposedFile(proposed);
    dialog->setDirectory(proposedFile.absolutePath());
    dialog->selectFile(proposedFile.fileName());
    // The proposed name follows the chosen type; a typed name without a suffix gets it.
    const QString baseName = proposedFile.completeBaseName();
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, csvType, baseName](const QString& filter) {
                         const QString suffix =
                             filter == csvType ? QStringLiteral("csv") : QStringLiteral("pdf");
                         dialog->setDefaultSuffix(suffix);
                         dialog->selectFile(baseName + QLatin1Char('.') + suffix);
                     });
    return dialog;
}
