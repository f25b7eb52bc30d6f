/*
 * Starts child programs from argument vectors with posix_spawn and follows them until their exit
 * code is collected. A SpawnPlan checks the arguments and builds everything the spawn needs before
 * any child exists: program path, argument and environment arrays, file actions and signal
 * attributes. Process::Start spawns with that plan, can attach pipes for stdout and stderr, and
 * opens a pid descriptor for the child. Wait repeats ReadOutput, Reap and WaitForEvent until the
 * child is reaped or the deadline passes, and the destructor kills and reaps any child not yet
 * collected. StartDetached spawns through a short-lived middle child, which sends the spawn result
 * back over a pipe.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/LongestWait.h"

// The parent's own environment, which Environment copies for the child.
extern char** environ;

namespace plat {
namespace {

// The limit on each captured stream; Drain reads and discards bytes beyond it, so a chatty child
// never stalls on a full pipe.
constexpr std::size_t kMostCaptured = 16 * 1024 * 1024;
// Without a process descriptor (kernels before 5.3) a child's end is polled this often.
constexpr std::chrono::milliseconds kPollSlice(5);
// Searched when PATH is unset or set to an empty string.
constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";
// Passed descriptors are copied to numbers from here before the child gets them.
constexpr int kFirstPassedCopy = 100;

// Used both with errno values and with the error numbers posix_spawn returns, so each start
// failure names the program.
std::system_error StartError(const std::string& program, int error) {
    return std::system_error(error, std::generic_category(), "cannot start \"" + program + "\"");
}

// Move-only owner of one descriptor, where -1 means none; declaring the move constructor removes
// the implicit copy, so a descriptor can never be closed twice.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset();
            m_fd = other.Release();
        }
        return *this;
    }

    int Get() const { return m_fd; }
    // Hands the number to the caller, who must close it; this object then holds -1 and its
    // destructor does nothing.
    int Release() { return std::exchange(m_fd, -1); }
    void Reset() {
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

Pipe MakePipe() {
    int fds[2];
    // Both ends are close-on-exec, so no other child inherits them; the child gets the write end
    // only through a dup2 file action, and that copy does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot make a pipe to a child process");
    }
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Needs a regular file that access() accepts for execution; access() checks the real user and
// group, not the effective ones.
bool IsExecutableFile(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A name without a slash is looked up in PATH, as the shell would; empty PATH
// entries (the current folder) are skipped.
std::filesystem::path FindProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program;  // posix_spawn reports a missing or unusable file
    }
    const char* variable = std::getenv("PATH");
    // PATH set to an empty string counts the same as no PATH at all.
    std::string_view folders = variable && *variable ? variable : kDefaultPath;
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // For "/a::/b" the loop yields "/a", then "", which is skipped, then "/b"; the last entry
        // has no colon, and that empties the rest.
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(folder) / program;
            if (IsExecutableFile(candidate)) {
                return candidate;
            }
        }
    }
    // No folder held an executable with that name, so this reports ENOENT, the same error as a
    // missing file.
    throw StartError(program, ENOENT);
}

// The pointers point into the strings' own buffers, so they stay valid only while those strings
// are neither changed nor moved.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Everything posix_spawn needs, made before any child exists, so that a
// forked child only has to call posix_spawn.
class SpawnPlan {
public:
    // outFd or errFd set to -1 leaves that stream as ours. Arguments, descriptors and the program
    // path are checked before any posix_spawn object is initialised.
    SpawnPlan(const std::vector<std::string>& argv, const ProcessOptions& options, int outFd, int errFd,
              bool newSession)
        : m_arguments(argv) {
        if (argv.empty()) {
            throw std::invalid_argument("no program to start");
        }
        for (const std::string& argument : argv) {
            if (argument.find('\0') != std::string::npos) {
                throw std::invalid_argument("an argument of \"" + argv[0] + "\" holds a NUL byte");
            }
        }
        // With at most 16 descriptors, the target numbers run from 3 to 18, which stays below the
        // copies made from kFirstPassedCopy upward.
        if (options.passDescriptors.size() > 16) {
            throw std::invalid_argument("too many descriptors for \"" + argv[0] + "\"");
        }
        // Looking up PATH here, in the parent, spares the spawned child any search.
        m_program = FindProgram(argv[0]);
        m_environment = Environment(options);
        m_argumentPointers = NullTerminated(m_arguments);
        m_environmentPointers = NullTerminated(m_environment);

        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
        // The child's standard input is always /dev/null.
        int error = posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        if (error == 0 && outFd >= 0) {
            // This dup2 runs in the child. The pipe's original write descriptor is close-on-exec,
            // so after exec only descriptor 1 refers to it.
            error = posix_spawn_file_actions_adddup2(&m_actions, outFd, 1);
        }
        if (error == 0 && errFd >= 0) {
            error = posix_spawn_file_actions_adddup2(&m_actions, errFd, 2);
        }
        if (error == 0 && !options.workingFolder.empty()) {
            // The folder change happens in the child before exec, so a folder that does not exist
            // makes Spawn return an error.
            error = posix_spawn_file_actions_addchdir_np(&m_actions, options.workingFolder.c_str());
        }
        // Each passed descriptor is first copied above the numbers it goes to,
        // so that moving one into place never overwrites another.
        for (std::size_t i = 0; error == 0 && i < options.passDescriptors.size(); ++i) {
            // For passDescriptors {4, 3}, the copies become 100 and 101, and the file actions then
            // place 100 on 3 and 101 on 4. Moving 4 straight onto 3 would have closed the 3 that
            // still had to go to 4.
            const int high = fcntl(options.passDescriptors[i], F_DUPFD_CLOEXEC, kFirstPassedCopy);
            if (high < 0) {
                error = errno;
                break;
            }
            m_passed.emplace_back(high);
            error = posix_spawn_file_actions_adddup2(&m_actions, high, 3 + static_cast<int>(i));
        }
        if (error == 0) {
            // File actions run in order, so this runs after the dup2s. With two passed descriptors
            // it closes every descriptor from 5 upward, the high copies from 100 up included.
            error = posix_spawn_file_actions_addclosefrom_np(&m_actions,
                                                             3 + static_cast<int>(options.passDescriptors.size()));
        }
        // Signals we ignore or block (a network library ignores SIGPIPE) must
        // not stay ignored or blocked in the child.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // An empty mask unblocks every signal, and a full default set resets every handled or
        // ignored signal to its default action. A new session is used only for detached programs.
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (newSession) {
            flags |= POSIX_SPAWN_SETSID;
        }
        if (error == 0) {
            error = posix_spawnattr_setsigmask(&m_attributes, &none);
        }
        if (error == 0) {
            error = posix_spawnattr_setsigdefault(&m_attributes, &all);
        }
        if (error == 0) {
            error = posix_spawnattr_setflags(&m_attributes, flags);
        }
        // A constructor that throws never runs the destructor, so the posix_spawn objects are
        // freed here.
        if (error != 0) {
            Destroy();
            throw StartError(argv[0], error);
        }
    }

    ~SpawnPlan() { Destroy(); }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    const std::string& Name() const { return m_arguments.front(); }

    // Answers 0 or the error number; reports a failed exec too.
    int Spawn(pid_t& pid) const {
        return posix_spawn(&pid, m_program.c_str(), &m_actions, &m_attributes, m_argumentPointers.data(),
                           m_environmentPointers.data());
    }

private:
    // Names with '=' or NUL, empty names and values with NUL are refused before anything is
    // copied. Our variables come first, leaving out any that a setting replaces, and then the
    // settings in their given order. A name given twice is appended twice.
    static std::vector<std::string> Environment(const ProcessOptions& options) {
        for (const auto& [name, value] : options.environment) {
            if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string::npos ||
                value.find('\0') != std::string::npos) {
                throw std::invalid_argument("bad environment variable \"" + name + "\" for a child process");
            }
        }
        std::vector<std::string> entries;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            // An environ entry without '=' is compared as a name in its entirety.
            const std::string_view name = text.substr(0, text.find('='));
            if (std::none_of(options.environment.begin(), options.environment.end(),
                             [&](const auto& setting) { return setting.first == name; })) {
                entries.emplace_back(text);
            }
        }
        for (const auto& [name, value] : options.environment) {
            entries.push_back(name + "=" + value);
        }
        return entries;
    }

    // Called from the constructor's failure path and from the destructor, which never both run for
    // one object.
    void Destroy() noexcept {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }

    std::vector<std::string> m_arguments;
    std::vector<std::string> m_environment;
    std::filesystem::path m_program;
    std::vector<char*> m_argumentPointers;
    std::vector<char*> m_environmentPointers;
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
    // The high copies stay open in our process until the plan is destroyed. By then the child has
    // already received them through dup2.
    std::vector<UniqueFd> m_passed;
};

// Drain depends on this: on an empty pipe, read returns EAGAIN rather than blocking the waiting
// loop.
void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void CloseFd(int& fd) noexcept {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// Reads what is there without waiting; closes fd at its end or on an error.
void Drain(int& fd, std::string& into) {
    std::array<char, 64 * 1024> buffer;
    while (fd >= 0) {
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count > 0) {
            // The amount appended is capped by the room left. With 10 bytes of room and 100 read,
            // 10 are kept; once the string is full, each read appends nothing and the data is
            // dropped.
            into.append(buffer.data(),
                        std::min(static_cast<std::size_t>(count), kMostCaptured - into.size()));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && errno == EAGAIN) {
            return;
        } else {
            // A count of 0 means every writer has closed the pipe. Errors other than EINTR and
            // EAGAIN close the descriptor too, and that stops the loop.
            CloseFd(fd);
        }
    }
}

}  // namespace

Process Process::Start(const std::vector<std::string>& argv, const ProcessOptions& options) {
    // Without capture both pipes stay empty, so Get() returns -1 and the child writes to our
    // stdout and stderr.
    Pipe out;
    Pipe err;
    if (options.captureOutput) {
        out = MakePipe();
        err = MakePipe();
    }
    // The write ends remain owned by out and err and are closed when Start returns. Our process
    // then holds no writer, so a read sees end of file once the child and anything it started
    // close theirs.
    const SpawnPlan plan(argv, options, out.write.Get(), err.write.Get(), false);
    Process process;
    if (const int error = plan.Spawn(process.m_pid); error != 0) {
        // This stops the destructor from killing or waiting on a pid that was never started.
        process.m_pid = -1;
        throw StartError(plan.Name(), error);
    }
    // A pid stays ours until we reap it, so the descriptor names the right process.
    process.m_pidFd = static_cast<int>(syscall(SYS_pidfd_open, process.m_pid, 0));
    if (options.captureOutput) {
        // The Process takes over the read ends, and the write ends close along with out and err.
        process.m_outFd = out.read.Release();
        process.m_errFd = err.read.Release();
        SetNonBlocking(process.m_outFd);
        SetNonBlocking(process.m_errFd);
    }
    return process;
}

// The source is left without a pid or descriptors, so its destructor neither kills nor closes
// anything.
Process::Process(Process&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)),
      m_pidFd(std::exchange(other.m_pidFd, -1)),
      m_outFd(std::exchange(other.m_outFd, -1)),
      m_errFd(std::exchange(other.m_errFd, -1)),
      m_output(std::move(other.m_output)),
      m_errors(std::move(other.m_errors)),
      m_exitCode(std::exchange(other.m_exitCode, std::nullopt)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The move leaves this object's fields at -1. old then kills and reaps the former child
        // when it goes out of scope at the end of this block.
        Process old(std::move(*this));  // ends the child this held
        m_pid = std::exchange(other.m_pid, -1);
        m_pidFd = std::exchange(other.m_pidFd, -1);
        m_outFd = std::exchange(other.m_outFd, -1);
        m_errFd = std::exchange(other.m_errFd, -1);
        m_output = std::move(other.m_output);
        m_errors = std::move(other.m_errors);
        m_exitCode = std::exchange(other.m_exitCode, std::nullopt);
    }
    return *this;
}

// A blocking waitpid follows SIGKILL, so a child that was never reaped does not remain as a zombie
// after its Process is gone.
Process::~Process() {
    if (m_pid > 0 && !m_exitCode) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    CloseDescriptors();
}

// Reading first keeps the pipes from filling, so a child that was blocked on a write can continue.
bool Process::IsRunning() {
    ReadOutput();
    return !Reap();
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    // A timeout of zero still makes one read and one reap before nullopt is returned. Longer
    // timeouts are capped at kLongestWait.
    const auto deadline = std::chrono::steady_clock::now() + std::min(timeout, kLongestWait);
    while (true) {
        ReadOutput();
        if (Reap()) {
            break;
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return std::nullopt;
        }
        // Returns when the child ends, when output arrives or when the time slice is up, and the
        // loop then checks everything again.
        WaitForEvent(left);
    }
    // What the child wrote is in the pipes now; a grandchild may hold them
    // open for longer, and what it writes later is not ours to wait for.
    ReadOutput();
    CloseFd(m_outFd);
    CloseFd(m_errFd);
    return m_exitCode;
}

void Process::Kill() {
    if (m_pid > 0 && !m_exitCode) {
        ::kill(m_pid, SIGKILL);
    }
}

// Answers true when there is no child to wait for or its status has already been collected, and
// false while it is still running. It never blocks.
bool Process::Reap() {
    if (m_pid <= 0 || m_exitCode) {
        return true;
    }
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(m_pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) {
        return false;
    }
    if (reaped < 0) {
        m_exitCode = -1;  // collected elsewhere (SIGCHLD ignored): the code is lost
    } else if (WIFEXITED(status)) {
        m_exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // Death by a signal maps to 128 plus the signal number, so SIGKILL (9) gives 137.
        m_exitCode = 128 + WTERMSIG(status);
    } else {
        // Statuses that are neither a normal exit nor a signal end map to -1.
        m_exitCode = -1;
    }
    // Once the child is reaped its pid can be reused, so the descriptor that referred to it is
    // closed.
    CloseFd(m_pidFd);
    return true;
}

void Process::ReadOutput() {
    Drain(m_outFd, m_output);
    Drain(m_errFd, m_errors);
}

// Polls only descriptors that are still open. A pipe that Drain has closed at end of file is left
// out, and a stale hangup therefore cannot make poll return at once over and over.
void Process::WaitForEvent(std::chrono::steady_clock::duration left) {
    std::array<pollfd, 3> fds{};
    nfds_t count = 0;
    for (int fd : {m_pidFd, m_outFd, m_errFd}) {
        if (fd >= 0) {
            fds[count++] = pollfd{fd, POLLIN, 0};
        }
    }
    if (m_pidFd < 0) {
        left = std::min<std::chrono::steady_clock::duration>(left, kPollSlice);
    }
    // Rounding up turns 0.4 ms into 1 ms rather than 0, so a short remainder still blocks and does
    // not spin. The next line caps the value at poll's int range.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // The result is ignored because the caller checks the pipes and the exit again itself.
    poll(fds.data(), count, static_cast<int>(std::min<decltype(milliseconds)>(milliseconds, INT_MAX)));
}

void Process::CloseDescriptors() noexcept {
    CloseFd(m_pidFd);
    CloseFd(m_outFd);
    CloseFd(m_errFd);
}

// The plan is built before fork, so the middle child does no allocation and can only call
// posix_spawn, write and _exit.
void StartDetached(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (options.captureOutput) {
        throw std::invalid_argument("the output of a detached program cannot be captured");
    }
    const SpawnPlan plan(argv, options, -1, -1, true);
    // Reports the middle child's spawn result. Its ends are close-on-exec, so the program itself
    // never inherits them.
    Pipe result = MakePipe();
    // The middle child spawns the program and ends at once, so the program
    // belongs to init and nobody has to reap it. Between fork and its end the
    // middle child only spawns, writes and exits.
    const pid_t middle = fork();
    if (middle < 0) {
        throw StartError(plan.Name(), errno);
    }
    if (middle == 0) {
        pid_t pid = 0;
        const int error = plan.Spawn(pid);
        // The error number crosses the pipe as raw int bytes; the parent reads it with the same
        // size.
        const ssize_t written = write(result.write.Get(), &error, sizeof error);
        // _exit skips destructors and atexit handlers, which belong to the parent's copy of the
        // state.
        _exit(written == sizeof error ? 0 : 1);
    }
    // Closing our write end lets the read below see end of file if the middle child ended without
    // writing.
    result.write.Reset();
    int status = 0;
    // Reaping the middle child here leaves no zombie behind. The program it spawned then has no
    // living parent left in our tree.
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t count = 0;
    do {
        count = read(result.read.Get(), &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    // A short read means the middle child died before it could report, and that is reported as
    // ECHILD.
    if (count != sizeof error) {
        throw StartError(plan.Name(), ECHILD);
    }
    if (error != 0) {
        throw StartError(plan.Name(), error);
    }
}

// The temporary Process is destroyed at the end of the return statement, which kills a child still
// running after the timeout and discards any captured output.
std::optional<int> RunAndWait(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                              const ProcessOptions& options) {
    // The destructor kills a child that is still running.
    return Process::Start(argv, options).Wait(timeout);
}

// Tests the effective user id, so a setuid-root program counts as root.
bool IsAdministrator() {
    return geteuid() == 0;
}

}  // namespace plat
