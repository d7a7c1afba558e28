#include "platform/qt/desktop_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

extern char** environ;

namespace platform {

// One opener being watched: through a descriptor of the process (readable once it has ended)
// where the kernel gives one, else by asking every quarter second.
struct DesktopOpener::Run {
    pid_t pid = -1;
    int fd = -1;
    std::function<void(bool)> ended;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> poll;

    ~Run() {
        // Notifier first: it watches the descriptor.
        notifier.reset();
        if (fd >= 0) ::close(fd);
    }
};

DesktopOpener::DesktopOpener() = default;
DesktopOpener::~DesktopOpener() = default;

bool DesktopOpener::Start(const std::string& program, const std::string& file,
                          std::function<void(bool shown)> ended) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The opener starts with no signal blocked or ignored, whatever this program has set, in a
    // session of its own: a viewer is the desktop's and stays when the program ends.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    std::string arg0 = program, arg1 = file;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;

    auto run = std::make_unique<Run>();
    run->pid = pid;
    run->ended = std::move(ended);
    Run* r = run.get();
    const auto check = [this, r] {
        int status = 0;
        const pid_t got = ::waitpid(r->pid, &status, WNOHANG);
        // Not ended yet; or reaped by someone else, whose end nobody can tell (taken as shown).
        if (got == 0) return;
        Finish(r, got == r->pid ? status : 0);
    };
#ifdef SYS_pidfd_open
    run->fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
    if (run->fd >= 0) {
        run->notifier = std::make_unique<QSocketNotifier>(run->fd, QSocketNotifier::Read);
        QObject::connect(run->notifier.get(), &QSocketNotifier::activated, check);
    } else {
        run->poll = std::make_unique<QTimer>();
        QObject::connect(run->poll.get(), &QTimer::timeout, check);
        run->poll->start(250);
    }
    runs_.push_back(std::move(run));
    return true;
}

void DesktopOpener::Finish(Run* run, int waitStatus) {
    const auto it = std::ranges::find_if(runs_, [run](const auto& r) { return r.get() == run; });
    if (it == runs_.end()) return;
    std::unique_ptr<Run> done = std::move(*it);
    runs_.erase(it);
    // The notifier or timer is the sender of this call: it is deleted when the call is over.
    if (done->notifier) {
        done->notifier->setEnabled(false);
        done->notifier.release()->deleteLater();
    }
    if (done->poll) {
        done->poll->stop();
        done->poll.release()->deleteLater();
    }
    const std::function<void(bool)> ended = std::move(done->ended);
    done.reset();
    // Last: it may tell the operator, in a message box with an event loop of its own.
    ended(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0);
}

}  // namespace platform
