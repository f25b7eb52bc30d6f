/*
 * Exercises plat::Process and its helpers RunAndWait and StartDetached by launching real programs
 * from /bin and the PATH. Each test starts a child with Process::Start and options such as
 * captureOutput, workingFolder, environment and passDescriptors. It then waits with kEventBound as
 * the time limit and checks the exit code, the captured streams or the child's state. Exit codes
 * follow the shell convention, so death by a signal reads as 128 plus the signal number.
 * IsNotOurChild confirms that finished or detached children leave no zombie behind, and the last
 * tests check which bad inputs throw std::system_error and which throw std::invalid_argument.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

#include "testing/Eventually.h"
#include "testing/TempDir.h"

namespace {

using namespace std::chrono_literals;
using plat::Process;
using testing_support::kEventBound;

// True when pid is no child of ours: never started by us, or already reaped.
bool IsNotOurChild(pid_t pid) {
    int status = 0;
    // WNOHANG keeps this from blocking on a live child of ours, for which waitpid returns 0; an
    // unreaped zombie of ours would be reaped by this call and give false, so true comes only once
    // an earlier wait has collected the child.
    return waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST(Process, ExitCodesIncludingDeathBySignal) {
    struct Case {
        std::vector<std::string> argv;
        int code;
    };
    // The last case has the shell signal itself, so the expected code is 128 plus the number of
    // SIGTERM rather than an ordinary exit status.
    const Case cases[] = {
        {{"/bin/true"}, 0},
        {{"false"}, 1},  // found in PATH
        {{"/bin/sh", "-c", "exit 7"}, 7},
        {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::RunAndWait(c.argv, kEventBound), c.code) << c.argv.back();
    }
}

TEST(Process, ArgumentsReachTheChildIntactWithoutAShell) {
    const std::vector<std::string> arguments = {"two words", "quote\"d", "'single'", "",
                                                "$HOME",     "a;b|c",    "*"};
    // The extra "sh" becomes $0 of the script, so "$@" expands to exactly the listed arguments,
    // and printf repeats its format once per argument, wrapping each in brackets.
    std::vector<std::string> argv = {"/bin/sh", "-c", "printf '[%s]' \"$@\"", "sh"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Process child = Process::Start(argv, {.captureOutput = true});
    ASSERT_EQ(child.Wait(kEventBound), 0);
    // The empty argument still yields [], and $HOME, the ; and | and the * arrive literally, which
    // shows Start passes each element as its own argument with no shell expansion on the way.
    EXPECT_EQ(child.Output(), "[two words][quote\"d]['single'][][$HOME][a;b|c][*]");
}

TEST(Process, WorkingFolderEnvironmentAndSeparateStreams) {
    testing_support::TempDir folder;
    Process child =
        Process::Start({"/bin/sh", "-c", "pwd; echo \"$KOV_CHILD_SETTING\"; echo oops >&2; exit 4"},
                       {.workingFolder = folder.Path(),
                        .environment = {{"KOV_CHILD_SETTING", "a b=c"}},
                        .captureOutput = true});
    ASSERT_EQ(child.Wait(kEventBound), 4);
    // Compared with the canonical path so that symbolic links in the temporary folder's path do
    // not make pwd's output differ; the value with a blank and an equals sign comes through
    // unchanged, and stderr is captured apart from stdout.
    EXPECT_EQ(child.Output(), std::filesystem::canonical(folder.Path()).string() + "\na b=c\n");
    EXPECT_EQ(child.Errors(), "oops\n");
}

TEST(Process, PassedDescriptorsArriveInOrderAndNoOthers) {
    int first[2];
    int second[2];
    // O_CLOEXEC keeps these pipes out of the child except where passDescriptors hands them over.
    ASSERT_EQ(pipe2(first, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(second, O_CLOEXEC), 0);
    // Given in the reverse order of their numbers: neither may overwrite the other.
    Process child = Process::Start({"/bin/sh", "-c", "echo one >&3; echo two >&4; [ ! -e /proc/self/fd/5 ]"},
                                   {.captureOutput = true, .passDescriptors = {second[1], first[1]}});
    // The parent's write ends are closed once the child holds its own copies.
    close(first[1]);
    close(second[1]);
    ASSERT_EQ(child.Wait(kEventBound), 0);
    char text[16] = {};
    // passDescriptors maps its list onto 3, 4 and up in list order, so fd 3 is second[1] and "one"
    // lands in the second pipe while fd 4 is first[1]; the shell's check that /proc/self/fd/5 is
    // absent shows no descriptor was added at 5.
    EXPECT_EQ(read(second[0], text, sizeof text), 4);
    EXPECT_STREQ(text, "one\n");
    char other[16] = {};
    EXPECT_EQ(read(first[0], other, sizeof other), 4);
    EXPECT_STREQ(other, "two\n");
    close(first[0]);
    close(second[0]);
}

TEST(Process, OutputBeyondThePipeBufferDoesNotBlockTheChild) {
    // 300000 bytes is well over a typical 64 KiB Linux pipe buffer, so captured output has to be
    // drained while Wait runs; otherwise the child would stall on a full pipe and the wait would
    // run out.
    Process child = Process::Start({"/bin/sh", "-c", "head -c 300000 /dev/zero"}, {.captureOutput = true});
    ASSERT_EQ(child.Wait(kEventBound), 0);
    EXPECT_EQ(child.Output().size(), 300000u);
}

TEST(Process, WaitTimesOutThenKillEndsTheChild) {
    Process child = Process::Start({"/bin/sleep", "30"});
    EXPECT_FALSE(child.Wait(20ms));  // still sleeping: a short wait shows the time-out
    EXPECT_TRUE(child.IsRunning());
    child.Kill();
    // After Kill the child dies by SIGKILL, reported as 128 plus its number, and IsNotOurChild
    // then confirms Wait reaped it.
    EXPECT_EQ(child.Wait(kEventBound), 128 + SIGKILL);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_TRUE(IsNotOurChild(child.Pid()));
}

TEST(Process, DestroyingARunningChildKillsAndReapsIt) {
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    {
        // Sleeping far longer than the test waits: only a kill ends it in time.
        Process child = Process::Start({"/bin/sleep", "300"});
        pid = child.Pid();
    }
    // The scope has ended, so the destructor had to kill the 300-second sleep and reap it within
    // kEventBound.
    EXPECT_LT(std::chrono::steady_clock::now() - started, kEventBound);
    EXPECT_TRUE(IsNotOurChild(pid)) << "no zombie is left behind";
    EXPECT_FALSE(plat::RunAndWait({"/bin/sleep", "30"}, 20ms)) << "RunAndWait gives up at its timeout";
}

TEST(Process, MissingProgramOrFolderIsAClearError) {
    // Returns the text of the std::system_error thrown by Start, or "started" if nothing was
    // thrown, so each check can search for the expected phrase.
    const auto message = [](const std::vector<std::string>& argv, const plat::ProcessOptions& options) {
        try {
            Process::Start(argv, options);
        } catch (const std::system_error& error) {
            return std::string(error.what());
        }
        return std::string("started");
    };
    EXPECT_NE(message({"kov-no-such-program"}, {}).find("cannot start \"kov-no-such-program\""),
              std::string::npos);
    EXPECT_NE(message({"/no/such/program"}, {}).find("cannot start \"/no/such/program\""), std::string::npos);
    EXPECT_NE(message({"/bin/true"}, {.workingFolder = "/no/such/folder"}).find("cannot start"),
              std::string::npos);

    // Input that can never be run is rejected with std::invalid_argument: an empty argv, an
    // environment name containing "=", and an argument with an embedded NUL, which cannot pass as
    // a C string.
    EXPECT_THROW(Process::Start({}), std::invalid_argument);
    EXPECT_THROW(Process::Start({"/bin/true"}, {.environment = {{"A=B", "c"}}}), std::invalid_argument);
    EXPECT_THROW(Process::Start({"/bin/echo", std::string("a\0b", 3)}), std::invalid_argument);
}

TEST(Process, DetachedProgramIsNotOurChild) {
    testing_support::TempDir folder;
    const std::filesystem::path marker = folder / "pid";
    // The script writes pid.tmp and then renames it, so pid appears only once the number is fully
    // written and the read below never sees a partial file.
    plat::StartDetached({"/bin/sh", "-c", "echo $$ > pid.tmp && mv pid.tmp pid"},
                        {.workingFolder = folder.Path()});
    ASSERT_TRUE(testing_support::Eventually([&] { return std::filesystem::exists(marker); }));
    pid_t pid = 0;
    std::ifstream(marker) >> pid;
    EXPECT_GT(pid, 0);
    // The recorded pid is not a child of this process, so waitpid reports ECHILD for it.
    EXPECT_TRUE(IsNotOurChild(pid));

    EXPECT_THROW(plat::StartDetached({"kov-no-such-program"}), std::system_error);
    // A missing program still surfaces as std::system_error, while captureOutput is refused for
    // detached starts with std::invalid_argument.
    EXPECT_THROW(plat::StartDetached({"/bin/true"}, {.captureOutput = true}), std::invalid_argument);
}

}  // namespace
