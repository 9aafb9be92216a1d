#include <cerrno>

#include "common/WriteProblem.h"

QList<int> System_Error_Codes(WriteProblem problem) {
    switch (problem) {
        case WriteProblem::NoSpace:
            return {ENOSPC, EDQUOT};
        case WriteProblem::PermissionDenied:
            return {EACCES, EPERM};
        case WriteProblem::ReadOnlyFileSystem:
            return {EROFS};
        case WriteProblem::Other:
            break;
    }
    return {};
}
