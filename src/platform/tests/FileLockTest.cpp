/*
 * Checks FileLock, which holds a lock on a file path from construction to destruction. The lock
 * excludes other threads of the same process as well as other processes. A wait limit passed to
 * the constructor makes a held lock throw FileLockError, and a lock file that cannot be created
 * also throws.
 */
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/tests/ChildProcess.h"
#include "testing/Eventually.h"
#include "testing/TempDir.h"

namespace {

using namespace std::chrono_literals;

TEST(FileLock, ThreadsTakeTheLockOneAtATime) {
    testing_support::TempDir dir;
    // inside counts the threads in the locked section. If fetch_add returns non-zero, two holders
    // overlapped. counter is a plain int, so 4 threads times 50 rounds reach 200 only when the
    // increments never interleave.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    int counter = 0;  // guarded by the lock alone
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const plat::FileLock lock(dir / "store.lock");
                if (inside.fetch_add(1) != 0) {
                    overlapped = true;
                }
                ++counter;
                inside.fetch_sub(1);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, 200);
}

TEST(FileLock, WaitsAreBoundedForThreadsAndProcesses) {
    testing_support::TempDir dir;
    const auto lockFile = dir / "store.lock";

    // Another process holds the lock until the parent closes the pipe.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    // The child takes the lock and closes its copy of the pipe's write end. Its read then returns
    // 0, end of file, only once the parent closes its own write end. The child reports through
    // fromChild while it holds the lock, and returns true only if both pipe steps succeed.
    const pid_t child = platform_tests::StartChild([&] {
        const plat::FileLock lock(lockFile);
        char byte = 'x';
        ::close(toChild[1]);
        return ::write(fromChild[1], &byte, 1) == 1 && ::read(toChild[0], &byte, 1) == 0;
    });
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char byte = 0;
    // The read blocks until the child reports, so the child holds the lock from this point on.
    ASSERT_EQ(::read(fromChild[0], &byte, 1), 1) << "the child took the lock";
    try {
        // Held by the child for the whole wait: a short one shows the refusal.
        const plat::FileLock lock(lockFile, 30ms);
        ADD_FAILURE() << "took a lock another process holds";
    } catch (const plat::FileLockError& error) {
        EXPECT_NE(std::string(error.what()).find("another process"), std::string::npos) << error.what();
    }
    ::close(toChild[1]);
    // Closing the last write end ends the child's read, so the child exits with 0 and its lock
    // goes. Then a bounded wait takes the lock.
    EXPECT_EQ(platform_tests::WaitChild(child), 0);
    ::close(fromChild[0]);
    { const plat::FileLock lock(lockFile, testing_support::kEventBound); }

    // Another thread of this process.
    const plat::FileLock held(lockFile);
    // A second lock on the same file from another thread of this process is refused after its 30
    // ms wait, just as in another process.
    std::thread waiter([&] { EXPECT_THROW(plat::FileLock(lockFile, 30ms), plat::FileLockError); });
    waiter.join();
}

TEST(FileLock, ALockFileThatCannotBeCreatedFailsClearly) {
    testing_support::TempDir dir;
    try {
        // The missing folder is not created. The constructor throws with a message about opening
        // the lock file.
        const plat::FileLock lock(dir / "missing" / "store.lock");
        ADD_FAILURE() << "locked a file in a missing folder";
    } catch (const plat::FileLockError& error) {
        EXPECT_NE(std::string(error.what()).find("cannot open the lock file"), std::string::npos);
    }
}

}  // namespace
