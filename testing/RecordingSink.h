#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Dispatcher.h"
#include "platform/Message.h"
#include "testing/Eventually.h"

namespace testing_support {

// A receiver on the message bus that records every message it gets, with the
// thread it ran on, and keeps the payloads. Its dispatcher may run on another
// thread: the records are locked.
class RecordingSink : public plat::MessageReceiver {
public:
    struct Received {
        UINT message = WM_NULL;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        std::shared_ptr<const plat::Payload> payload{};
        std::thread::id thread{};
    };

    // Registers on the bus with the dispatcher; unregisters when destroyed.
    explicit RecordingSink(plat::Dispatcher& dispatcher);
    ~RecordingSink() override;
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    HWND Handle() const { return m_handle; }

    // Runs for each message before it is recorded and gives OnMessage's
    // answer; without one the answer is 0.
    void SetReply(std::function<LRESULT(plat::Message&)> reply);

    LRESULT OnMessage(plat::Message& message) override;

    std::size_t Count() const;
    std::vector<Received> Messages() const;

    // For a sink whose loop runs on another thread: waits until count
    // messages have arrived or the timeout passes. A test pumping the sink's
    // loop itself uses EventLoop::RunUntil instead.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout = kEventBound) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Received> m_received;
    std::function<LRESULT(plat::Message&)> m_reply;
    HWND m_handle;
};

}  // namespace testing_support
