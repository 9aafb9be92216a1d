#include "state/NameRules.h"

// Windows strips trailing dots from a folder's name, so "Beta." would become the folder
// "Beta" (a trailing blank every system refuses).
bool Platform_Refuses_Name(const QString& name) { return name.endsWith(u'.'); }
