#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace app {

// Retries a broker log-on that failed, on a thread of its own so the GUI
// never waits: each attempt waits twice as long as the one before, up to a
// cap, and the retries end after a bounded number of attempts, at the first
// success, or at an answer that another attempt cannot change (a wrong user
// name, a broker runtime that must be updated first).
class BrokerLogonRetry {
public:
    struct Policy {
        std::chrono::milliseconds firstDelay{4000};
        std::chrono::milliseconds maxDelay{60000};
        int maxAttempts = 8;
    };
    // Starts one log-on; runs on the retry thread.
    using Attempt = std::function<void()>;

    // The broker's answers that no retry can change.
    static bool IsFinalFailure(int code);

    BrokerLogonRetry();
    explicit BrokerLogonRetry(Policy policy);
    // Cancels a waiting attempt and joins the thread.
    ~BrokerLogonRetry();
    BrokerLogonRetry(const BrokerLogonRetry&) = delete;
    BrokerLogonRetry& operator=(const BrokerLogonRetry&) = delete;

    // A failed log-on's answer: schedules the next attempt and answers true,
    // or answers false when the retries end here.
    bool OnFailure(int code, Attempt attempt);
    // A successful log-on: the next failure starts counting afresh.
    void OnSuccess();

    int AttemptsMade() const { return m_attempts; }
    // The wait before the attempt of that number (from 1).
    std::chrono::milliseconds DelayBefore(int attempt) const;

private:
    Policy m_policy;
    int m_attempts = 0;
    std::jthread m_thread;
};

}  // namespace app
