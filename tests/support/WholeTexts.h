#pragma once

#include <QString>

class QWidget;

// Shows `window` and checks that every visible label, button, check box and list entry
// shows its whole text: inside its parent and the window, at least as wide as it asks to be.
void Expect_Whole_Texts(QWidget* window);

// Saves a picture of `window` as `<folder>/<name>.png` when the environment variable
// `folderVariable` names a folder; does nothing otherwise.
void Save_Picture_If_Asked(QWidget* window, const char* folderVariable, const QString& name);
