#include "shell/USoftOptions.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "shell/UComon.h"
#include "common/WindowStyle.h"

TFSoftOptions* FSoftOptions = nullptr;

namespace {
constexpr int kSlotCaption = 300;
}

TFSoftOptions::TFSoftOptions(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    Apply_Window_Style(this);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Set_Lang();
}

void TFSoftOptions::Set_Lang() { setWindowTitle(state_.text(kSlotCaption)); }
