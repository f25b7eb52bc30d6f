/*
 * Counts failed log-ons and schedules each retry on a fresh jthread, which sleeps for the backoff
 * delay and then runs the attempt unless a stop was requested first. OnSuccess resets the count.
 */
#include "app/BrokerLogonRetry.h"

#include <algorithm>

namespace app {
namespace {

constexpr int kUnknownUser = 501;
constexpr int kRuntimeUpdateNeeded = 600;

}  // namespace

bool BrokerLogonRetry::IsFinalFailure(int code) {
    return code == kUnknownUser || code == kRuntimeUpdateNeeded;
}

BrokerLogonRetry::BrokerLogonRetry() : BrokerLogonRetry(Policy{}) {}

BrokerLogonRetry::BrokerLogonRetry(Policy policy) : m_policy(policy) {}

BrokerLogonRetry::~BrokerLogonRetry() = default;  // the jthread asks to stop and joins

std::chrono::milliseconds BrokerLogonRetry::DelayBefore(int attempt) const {
    std::chrono::milliseconds delay = m_policy.firstDelay;
    // Doubles from firstDelay once for each attempt after the first, stopping once the cap is
    // reached. With 4000 ms and a 60000 ms cap, attempt 3 waits 16000 ms, while attempt 5 reaches
    // 64000 ms and is cut to 60000 ms.
    for (int i = 1; i < attempt && delay < m_policy.maxDelay; ++i) {
        delay *= 2;
    }
    return std::min(delay, m_policy.maxDelay);
}

bool BrokerLogonRetry::OnFailure(int code, Attempt attempt) {
    // A final failure ends the retries without counting, and so does a count that has reached
    // maxAttempts.
    if (IsFinalFailure(code) || m_attempts >= m_policy.maxAttempts) {
        return false;
    }
    ++m_attempts;
    const std::chrono::milliseconds delay = DelayBefore(m_attempts);
    // The previous attempt has run: its failure is what brought us here.
    m_thread = std::jthread([delay, attempt = std::move(attempt)](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // The predicate is never true, so wait_for answers false both when the delay runs out and
        // when a stop is requested. The stop check tells the two apart, so the destructor's stop
        // skips the attempt.
        if (!wake.wait_for(lock, stop, delay, [] { return false; }) && !stop.stop_requested()) {
            attempt();
        }
    });
    return true;
}

void BrokerLogonRetry::OnSuccess() {
    m_attempts = 0;
}

}  // namespace app
