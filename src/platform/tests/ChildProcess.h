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

// The signal that ended the child, or 0 when it exited by itself.
inline int WaitChildSignal(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Runs work in a forked child, which then reports on a pipe and waits; the
// parent returns once the child has reported, so the child is known to stand
// at that point, ready to be killed (kill(pid, SIGKILL)) or let go (the
// returned descriptor closed, after which the child exits with 0).
struct StoppedChild {
    pid_t pid = -1;
    int release = -1;
};
inline StoppedChild StartChildStoppingAfter(const std::function<void()>& work) {
    int reported[2];
    int released[2];
    if (::pipe(reported) != 0 || ::pipe(released) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(reported[0]);
        ::close(released[1]);
        try {
            work();
        } catch (const std::exception&) {
            ::_exit(1);
        }
        const char mark = 1;
        (void)!::write(reported[1], &mark, 1);
        char ignored = 0;
        (void)!::read(released[0], &ignored, 1);  // returns once the parent lets go
        ::_exit(0);
    }
    ::close(reported[1]);
    ::close(released[0]);
    char mark = 0;
    const bool stopped = pid > 0 && ::read(reported[0], &mark, 1) == 1;
    ::close(reported[0]);
    if (!stopped) {
        ::close(released[1]);
        return {pid, -1};
    }
    return {pid, released[1]};
}

}  // namespace platform_tests
