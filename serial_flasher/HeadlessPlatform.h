#pragma once

#include <QStringList>

#include "common/DisplayChoice.h"

// Whether the program must be started on Qt's offscreen platform: a run that needs no person
// (unattended, without a window, or only printing its help or version) where the system has no
// display, and nobody chose a platform. Without it Qt would end the program before it starts.
// `arguments` without the program name.
bool Needs_Offscreen_Platform(const QStringList& arguments);
