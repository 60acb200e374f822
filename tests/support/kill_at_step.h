#pragma once
// A crash at a chosen moment: the work runs in a child process that is killed (SIGKILL: no
// destructor, no flush, no rollback) right after its n-th storage step. The parent then
// starts again on the same files, as the next launch of the game would.
#include "engine/storage/prefs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace test_support {

enum class KillResult { Killed, Finished, Failed };

// Steps count from 0. Finished means the work took fewer steps than killAt + 1 (the sweep
// over every step is then complete). Open no store in the parent across the call: SQLite
// connections must not cross a fork.
inline KillResult runKilledAfterStep(int killAt, const std::function<void()>& work) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return KillResult::Failed;
    if (pid == 0) {
        int seen = 0;
        engine::Prefs::setStepHook([&](const char*) {
            if (seen++ == killAt) ::kill(::getpid(), SIGKILL);
        });
        work();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return KillResult::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return KillResult::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? KillResult::Finished : KillResult::Failed;
}

} // namespace test_support
