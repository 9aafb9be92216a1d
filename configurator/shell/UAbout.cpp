#include "shell/UAbout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/UComon.h"
#include "common/WindowStyle.h"

TFAbout* FAbout = nullptr;

TFAbout::TFAbout(AppState& state, QWidget* parent) : QDialog(parent) {
    Apply_Window_Style(this);
    setWindowTitle(QStringLiteral("About..."));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(state.SwCodeText + QLatin1Char('\n') + state.SwDescText, this);
    Show_Literally(text);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
