/*
 * Proposes a folder and a file name for the configuration sheet and builds the save dialog that
 * starts from them. The dialog then keeps its default suffix and the name shown in step with the
 * chosen file type. No sheet is written here.
 */
#include "shell/SheetSaveDialog.h"

#include <QDir>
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

ProposedSheet Proposed_Sheet(const AppState& state, const QDate& today) {
    return {QDir::toNativeSeparators(state.ProjectDir),
            Sheet_File_Name(state.ProjectName, today, QStringLiteral("pdf"))};
}

QFileDialog* Make_Sheet_Save_Dialog(QWidget* parent, const AppState& state,
                                    const ProposedSheet& proposed) {
    auto* dialog = new QFileDialog(parent, state.text(kSlotSaveTitle));
    dialog->setObjectName(QStringLiteral("SheetSaveDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QString pdfType = state.text(kSlotPdfType);
    const QString csvType = state.text(kSlotCsvType);
    // PDF comes first and is therefore the type selected at the start, matching the default suffix
    // and the proposed name.
    dialog->setNameFilters({pdfType, csvType});
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setDirectory(proposed.folder);
    dialog->selectFile(proposed.fileName);
    // The proposed name follows the chosen type; a typed name without a suffix gets it.
    const QString baseName = QFileInfo(proposed.fileName).completeBaseName();
    // completeBaseName drops only the last suffix, so Pump 1.2 sheet.pdf is kept as Pump 1.2
    // sheet, and choosing CSV shows Pump 1.2 sheet.csv. The strings are captured by value because
    // the slot runs after this function has returned.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, csvType, baseName](const QString& filter) {
                         const QString suffix =
                             filter == csvType ? QStringLiteral("csv") : QStringLiteral("pdf");
                         dialog->setDefaultSuffix(suffix);
                         dialog->selectFile(baseName + QLatin1Char('.') + suffix);
                     });
    return dialog;
}
