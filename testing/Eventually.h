#pragma once

#include <chrono>
#include <thread>

namespace testing_support {

// Polls until predicate holds or the timeout passes; answers whether it held.
// For results that other threads deliver, so a test never sleeps blindly.
template <typename Predicate>
bool Eventually(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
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
