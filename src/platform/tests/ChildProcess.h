#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>

namespace platform_tests {

// Runs work in a forked child that exits with 0 when work returns true and
// 1 when it returns false or throws; _exit skips the test framework's own
// exit handling. Fork before starting threads in the parent.
inline pid_t StartChild(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = work();
        } catch (const std::exception&) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    return pid;
}

// The child's exit code, or -1 when it did not exit normally.
inline int WaitChild(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace platform_tests
