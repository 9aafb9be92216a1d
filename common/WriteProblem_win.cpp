#include <windows.h>

#include "common/WriteProblem.h"

QList<int> System_Error_Codes(WriteProblem problem) {
    switch (problem) {
        case WriteProblem::NoSpace:
            return {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL};
        case WriteProblem::PermissionDenied:
            return {ERROR_ACCESS_DENIED};
        case WriteProblem::ReadOnlyFileSystem:
            return {ERROR_WRITE_PROTECT};
        case WriteProblem::Other:
            break;
    }
    return {};
}
