#include "state/NameRules.h"

// Every name of characters allowed in a name is kept as typed.
bool Platform_Refuses_Name(const QString&) { return false; }
