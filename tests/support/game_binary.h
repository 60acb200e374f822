#pragma once
// Runs the game binary in a test: headless, on a data folder of its own, stdout and stderr
// kept apart.
#include "tests/support/temp_files.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace test_support {

struct GameRun {
    int status = -1;   // the exit status; -1 when it did not exit (a signal)
    std::string out, err;
};

// `oncoming --headless --data-dir DIR/data ARGS`, its output in DIR/out.txt and DIR/err.txt.
inline GameRun runGame(const std::string& dir, const std::string& args) {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + ONCOMING_BINARY + " --headless --data-dir " + dir + "/data " +
                            args + " > " + dir + "/out.txt 2> " + dir + "/err.txt";
    GameRun r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readBytes(dir + "/out.txt");
    r.err = readBytes(dir + "/err.txt");
    return r;
}

} // namespace test_support
