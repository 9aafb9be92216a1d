#pragma once

class OpResult;
class QWidget;
struct AppState;

// The one way a window tells the user of a failure: an error box over `parent`, in the
// interface language (the text of the failure's slot filled with its arguments; a failure
// without a slot shows its text, already in that language or the system's own words).
void Show_Failure(QWidget* parent, const AppState& state, const OpResult& failure);
