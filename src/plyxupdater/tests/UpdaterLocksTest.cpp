#include <gtest/gtest.h>

#include <thread>

#include "plyxupdater/UpdaterLocks.h"

namespace updater {
namespace {

TEST(UpdaterLocksTest, SingleLockHoldsItsObjectOnce) {
    CCriticalSection section;
    {
        CSingleLock lock(&section, true);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(lock.Lock());          // already held: nothing happens
        CSingleLock again(&section, true);  // re-entrant for the holding thread
        EXPECT_TRUE(again.IsLocked());
    }
    // Released exactly once each: another thread can take it now.
    bool taken = false;
    std::thread other([&] {
        CSingleLock lock(&section, true);
        taken = lock.IsLocked();
    });
    other.join();
    EXPECT_TRUE(taken);
}

TEST(UpdaterLocksTest, EventWaitsAndResets) {
    CEvent manual(false, true);
    EXPECT_FALSE(manual.Lock(0));
    std::thread setter([&] { manual.SetEvent(); });
    EXPECT_TRUE(manual.Lock(kInfinite));
    setter.join();
    EXPECT_TRUE(manual.Lock(0));  // a manual-reset event stays set
    manual.ResetEvent();
    EXPECT_FALSE(manual.Lock(0));

    CEvent automatic(true, false);
    EXPECT_TRUE(automatic.Lock(0));
    EXPECT_FALSE(automatic.Lock(0));  // the wait that saw it cleared it
}

}  // namespace
}  // namespace updater
