#pragma once

#include <QString>

// True when the platform's file system would not keep `name` as typed for a folder (on
// Windows a name ending in a dot or a blank: the folder would be made without them).
bool Platform_Refuses_Name(const QString& name);
