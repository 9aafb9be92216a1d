#pragma once

#include <QList>
#include <QString>

// Why a file could not be written, sorted into the reasons the user can act on. The system
// tells the reason as text (a file's errorString()); the common ones have language slots of
// the configurator, so that its message reads wholly in the interface language.
enum class WriteProblem {
    NoSpace,             // the disk or the user's quota is full
    PermissionDenied,    // the user may not write there
    ReadOnlyFileSystem,  // the disk is mounted or protected read-only
    Other,               // anything else: the system's own text is shown
};

// The configurator's language slots of the reasons. kSlotWriteReasonOther's "%1" is the
// system's text.
inline constexpr int kSlotWriteReasonNoSpace = 546;
inline constexpr int kSlotWriteReasonPermission = 547;
inline constexpr int kSlotWriteReasonReadOnly = 548;
inline constexpr int kSlotWriteReasonOther = 549;

// The problem that the system's text `systemText` of a failed open, write or rename tells.
WriteProblem Write_Problem_Of(const QString& systemText);

// The problem's slot.
int Write_Problem_Slot(WriteProblem problem);

// The problem in English, as the slot's built-in text says it (with `systemText` for Other).
QString Write_Problem_English(WriteProblem problem, const QString& systemText);

// The system's error codes of `problem` on this platform (errno values, or Windows error
// codes); none for Other.
QList<int> System_Error_Codes(WriteProblem problem);
