/*
 * Creates the settings dialog, whose only content is its title from text slot 400.
 */
#include "settings/UParGen.h"

#include "shell/UComon.h"

TFParGen* FParGen = nullptr;

TFParGen::TFParGen(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    Set_Lang();
}

void TFParGen::Set_Lang() { setWindowTitle(state_.text(400)); }
