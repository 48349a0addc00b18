#pragma once
// Runs a piece of a test in a forked child, for what a killed process leaves on disk.

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace KilledChild {

// Runs `body` in a forked child that then ends with _exit(0): no exit handlers, no destructors of
// the caller's objects. (Objects local to `body` are destroyed when it returns: a body that must
// leave a store open, as a killed app does, ends with _exit itself.) Returns the child's exit
// code, or -1 when it did not exit.
inline int Run(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace KilledChild
