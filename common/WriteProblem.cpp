#include "common/WriteProblem.h"

#include <QtGlobal>
#include <iterator>

namespace {

struct ProblemText {
    WriteProblem problem;
    int slot;
    const char* english;  // the slot's built-in text
};

constexpr ProblemText kProblemTexts[] = {
    {WriteProblem::NoSpace, kSlotWriteReasonNoSpace, "no space left on the device"},
    {WriteProblem::PermissionDenied, kSlotWriteReasonPermission, "permission denied"},
    {WriteProblem::ReadOnlyFileSystem, kSlotWriteReasonReadOnly, "read-only file system"},
    {WriteProblem::Other, kSlotWriteReasonOther, "%1"},
};

const ProblemText& Text_Of(WriteProblem problem) {
    for (const ProblemText& entry : kProblemTexts) {
        if (entry.problem == problem) return entry;
    }
    return kProblemTexts[std::size(kProblemTexts) - 1];
}

}  // namespace

WriteProblem Write_Problem_Of(const QString& systemText) {
    // Qt builds a file's error text from the system's error code with qt_error_string(), so
    // the same call gives the text of each code to compare with.
    for (const ProblemText& entry : kProblemTexts) {
        for (const int code : System_Error_Codes(entry.problem)) {
            if (systemText == qt_error_string(code)) return entry.problem;
        }
    }
    return WriteProblem::Other;
}

int Write_Problem_Slot(WriteProblem problem) { return Text_Of(problem).slot; }

QString Write_Problem_English(WriteProblem problem, const QString& systemText) {
    const QString english = QString::fromLatin1(Text_Of(problem).english);
    return problem == WriteProblem::Other ? english.arg(systemText) : english;
}
