#pragma once

#include <functional>

class QWidget;

// Makes a picture or a link label clickable: `action` runs when the left button is
// pressed on `control` and released over it, as a push button counts a click. A press
// dragged away and released elsewhere clicks nothing. The handler lives as long as the
// control.
void On_Click(QWidget* control, std::function<void()> action);
