#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct ProcessOptions {
    std::filesystem::path workingFolder{};  // empty: ours
    // Set in the child over the environment it inherits from us.
    std::vector<std::pair<std::string, std::string>> environment{};
    // Read stdout and stderr into Output() and Errors(), else they are ours.
    bool captureOutput = false;
    // Our descriptors the child gets as 3, 4, ... in this order: how a
    // block or an event is handed to it without a name others could find.
    std::vector<int> passDescriptors{};
};

// A child program, started from an argument vector, never a shell line. The
// program is argv[0]: a path, or a name looked up in our PATH. The child
// reads /dev/null, inherits no descriptor but 0 to 2 (and those it is passed), and starts with default
// signal handling.
//
// A child never outlives its Process: the destructor kills one still running
// and reaps it (killing does not wait on the child's goodwill). A program
// that must outlive us is started with StartDetached.
class Process {
public:
    // Throws std::invalid_argument for an empty argv or a bad variable name,
    // std::system_error naming the program when it is missing or cannot start.
    static Process Start(const std::vector<std::string>& argv, const ProcessOptions& options = {});

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();

    pid_t Pid() const { return m_pid; }
    bool IsRunning();

    // Waits at most timeout for the child to end and answers its exit code
    // (128 + the signal number when a signal ended it), or nullopt while it
    // runs. Captured output is read while waiting, up to 16 MiB per stream;
    // beyond that it is read and dropped, so the child never blocks on it.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

    // Ends the child at once (SIGKILL); Wait then collects its exit.
    void Kill();

    const std::string& Output() const { return m_output; }
    const std::string& Errors() const { return m_errors; }

private:
    Process() = default;

    bool Reap();
    void ReadOutput();
    void WaitForEvent(std::chrono::steady_clock::duration left);
    void CloseDescriptors() noexcept;

    pid_t m_pid = -1;
    int m_pidFd = -1;  // readable when the child has ended
    int m_outFd = -1;
    int m_errFd = -1;
    std::string m_output;
    std::string m_errors;
    std::optional<int> m_exitCode;
};

// Starts a program that is not our child and may outlive us, such as an
// updater replacing this program; its output is ours. Throws as Start does;
// captureOutput is refused (std::invalid_argument).
void StartDetached(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Runs a program to its end and answers its exit code, or nullopt when it
// did not end within timeout (it is killed then). Throws as Start does;
// captured output is dropped.
std::optional<int> RunAndWait(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                              const ProcessOptions& options = {});

// Whether we run as root: only texts depend on it, since nothing elevates.
bool IsAdministrator();

}  // namespace plat
