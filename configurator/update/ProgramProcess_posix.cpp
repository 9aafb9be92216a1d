#include <signal.h>

#include <QFile>
#include <QProcess>
#include <cerrno>

#include "update/ProgramProcess.h"

StartedProgram::~StartedProgram() = default;

bool StartedProgram::Start(const QString& program, const ProgramArguments& arguments, bool,
                           QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments.list);
    if (process.startDetached(&pid_)) return true;
    if (error) *error = process.errorString();
    return false;
}

bool StartedProgram::Running() const { return Process_Running(pid_); }

namespace {

// A started program is not our child, so whoever adopts it reaps it; until then it
// lingers as a zombie ("Z" in its stat line, after the name in parentheses).
bool Is_Zombie(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.mid(nameEnd + 1).trimmed().startsWith('Z');
}

}  // namespace

bool Process_Running(qint64 pid) {
    if (pid <= 0) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    return !Is_Zombie(pid);
}
