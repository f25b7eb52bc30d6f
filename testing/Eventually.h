#pragma once

#include <chrono>
#include <thread>

namespace testing_support {

// The longest a test waits for something it expects to happen. Generous on
// purpose: on a loaded machine running a sanitizer build an event may take
// many times its usual time, and a wait that gives up early would make the
// test red where it should only be slower. Every wait helper of the tests
// takes it as its default. A test that checks that something does NOT happen
// within a time keeps its own short bound and says so.
inline constexpr std::chrono::milliseconds kEventBound = std::chrono::minutes(1);

// Polls until predicate holds or the timeout passes; answers whether it held.
// For results that other threads deliver, so a test never sleeps blindly.
template <typename Predicate>
bool Eventually(Predicate predicate, std::chrono::milliseconds timeout = kEventBound) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
