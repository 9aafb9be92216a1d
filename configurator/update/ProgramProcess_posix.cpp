#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "update/ProgramProcess.h"

extern char** environ;

StartedProgram::~StartedProgram() {
    // Still running after the wait: it goes on, and whoever collects its end is a thread of its
    // own, so that it does not linger as a zombie while the configurator runs.
    if (pid_ > 0 && !ended_) {
        std::thread([pid = pid_t(pid_)] {
            int status = 0;
            while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    }
}

bool StartedProgram::Start(const QString& program, const ProgramArguments& arguments, bool,
                           QString* error, ChildOutput output) {
    // A child in a session of its own: no terminal signal of the configurator's (Ctrl+C, a
    // closed terminal) reaches it, and the configurator's exit does not end it.
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> texts{path};
    for (const QString& argument : arguments.list) texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    // Output discarded: both standard streams go to the null device.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (output == ChildOutput::Discarded) {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t pid = 0;
    const int failed =
        ::posix_spawn(&pid, path.constData(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(failed));
        return false;
    }
    pid_ = pid;
    return true;
}

bool StartedProgram::Running() const {
    if (pid_ <= 0 || ended_) return false;
    int status = 0;
    const pid_t collected = ::waitpid(pid_t(pid_), &status, WNOHANG);
    if (collected == 0) return true;
    // Collected now; or no longer ours to collect, which counts as ended without a code.
    ended_ = true;
    if (collected == pid_t(pid_) && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    return false;
}

std::optional<int> StartedProgram::Exit_Code() const {
    if (Running()) return std::nullopt;
    return exitCode_;
}

namespace {

// A started program whose end nobody has collected yet lingers as a zombie ("Z" in its stat
// line, after the name in parentheses).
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
