#pragma once
// The game in a child process, for what a test cannot do to itself: a crash at a chosen moment
// (SIGKILL: no destructor, no flush, no rollback) or a limit on file sizes (a full disk). The
// parent then starts again on the same files, as the next launch of the game would. Open no
// store in the parent across these calls: SQLite connections must not cross a fork.
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace test_support {

constexpr int kChildKilled = -1;
constexpr int kChildLost = -2;

// The exit status of work() run in a child, kChildKilled when a SIGKILL ended it.
inline int runInChild(const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return kChildLost;
    if (pid == 0) ::_exit(work());
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return kChildLost;
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? kChildKilled : kChildLost;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kChildLost;
}

enum class KillResult { Killed, Finished, Failed };

// Kills the child right after its storage step number killAt (from 0): a step of a store
// commit or a system call of an atomic file write. Finished means the work took fewer steps
// (a sweep over every step is then complete).
inline KillResult runKilledAfterStep(int killAt, const std::function<void()>& work) {
    int status = runInChild([&] {
        int seen = 0;
        auto step = [&](const char*) {
            if (seen++ == killAt) ::kill(::getpid(), SIGKILL);
        };
        engine::Prefs::setStepHook(step);
        engine::files::setWriteStepHook(step);
        work();
        return 0;
    });
    if (status == kChildKilled) return KillResult::Killed;
    return status == 0 ? KillResult::Finished : KillResult::Failed;
}

} // namespace test_support
