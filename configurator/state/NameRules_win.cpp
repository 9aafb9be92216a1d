#include "state/NameRules.h"

// Windows strips trailing dots and blanks from a folder's name, so "Beta." would become
// the folder "Beta".
bool Platform_Refuses_Name(const QString& name) {
    return name.endsWith(u'.') || name.endsWith(u' ');
}
