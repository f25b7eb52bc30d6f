/*
 * Tests events shared by name between a creator and the handles opened on it. An opened handle
 * sees the creator's signal and wakes a waiter. A manual-reset event stays set until Reset, while
 * an auto-reset event is taken by a single wait. Names are checked and have one owner, and a name
 * vanishes with its creator while handles opened earlier keep working.
 */
#include "platform/NamedEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using plat::NamedEvent;

TEST(NamedEvent, OpenedHandleSeesTheCreatorsSignalAndWakesAWaiter) {
    auto created = NamedEvent::Create(NamedEvent::UniqueName("test"), true);
    auto opened = NamedEvent::Open(created->Name());
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->IsSet());

    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        opened->Wait();
        woke = true;
    });
    created->Set();
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_TRUE(created->IsSet()) << "a manual-reset event stays set after a wait";
    opened->Reset();
    EXPECT_FALSE(created->IsSet());
    EXPECT_FALSE(opened->WaitFor(20ms));  // reset: a short wait shows it stays so
}

TEST(NamedEvent, AutoResetEventReleasesOneWait) {
    auto event = NamedEvent::Create(NamedEvent::UniqueName("test"), false, true);
    EXPECT_TRUE(event->WaitFor(0ms));
    EXPECT_FALSE(event->IsSet());
    EXPECT_FALSE(event->WaitFor(10ms));  // taken by the first wait: a short one shows it
}

// A name containing a path step and an empty name both throw on Create. Open of an unknown name
// returns an empty result instead of throwing. Two UniqueName calls with the same prefix must
// differ.
TEST(NamedEvent, NamesAreCheckedUniqueAndRemovedWithTheirCreator) {
    EXPECT_THROW(NamedEvent::Create("../escape", true), plat::NamedEventError);
    EXPECT_THROW(NamedEvent::Create("", true), plat::NamedEventError);
    EXPECT_FALSE(NamedEvent::Open("no/such"));

    std::string name = NamedEvent::UniqueName("test");
    EXPECT_NE(name, NamedEvent::UniqueName("test"));
    auto created = NamedEvent::Create(name, true);
    EXPECT_THROW(NamedEvent::Create(name, true), plat::NamedEventError) << "a name has one owner";
    auto opened = NamedEvent::Open(name);
    created.reset();
    EXPECT_FALSE(NamedEvent::Open(name)) << "the creator took the name with it";
    opened->Set();
    EXPECT_TRUE(opened->WaitFor(0ms)) << "a handle opened earlier still works";
}

}  // namespace
