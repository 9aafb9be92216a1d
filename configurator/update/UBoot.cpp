/*
 * Titles the update dialog by Form_Type; after changing that, call Set_Lang again.
 */
#include "update/UBoot.h"

#include "shell/UComon.h"

TFBoot* FBoot = nullptr;

TFBoot::TFBoot(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    Set_Lang();
}

void TFBoot::Set_Lang() { setWindowTitle(state_.text(Form_Type == 1 ? 1002 : 1000)); }
