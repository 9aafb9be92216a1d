#pragma once

#include <QIcon>

// Pictures of the main window's buttons, drawn in code.
enum class ButtonPicture {
    Info,
    Options,
    Close,
    New,
    Open,
    Settings,
    Update,
    Read,
    Record,
    Verify
};

QIcon Button_Icon(ButtonPicture picture, int size);
