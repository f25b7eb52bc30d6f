#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Carries callbacks into the delivery thread: the thread that created the library's first thread
// object while none existed (sessions and HTTP requests register as thread objects). A producer on
// another thread enqueues the procedure and waits until the delivery thread has run it inside
// Pump(); on the delivery thread itself the procedure runs at once. A failure escaping the
// procedure is raised again in the producer. A producer whose session is ending stops waiting for
// a procedure that has not started yet, so ending a session never hangs on a host that does not
// pump.
class DRVMailbox {
public:
    using Procedure = std::function<void()>;
    using GiveUp = std::function<bool()>;
    using Notify = void (*)(void* context);

    static DRVMailbox& Instance();

    // Runs the procedure on the delivery thread and waits for it. giveUp is asked while waiting;
    // when it answers true before the procedure started, the procedure is withdrawn and Deliver
    // returns false. Returns true when the procedure ran. Without a delivery thread it runs at once.
    bool Deliver(const Procedure& procedure, const GiveUp& giveUp = {});

    // Runs every waiting procedure on the calling thread when it is the delivery thread; returns
    // the number run, or -1 on another thread.
    int Pump();

    // True when the calling thread is the delivery thread.
    bool OnDeliveryThread() const;

    // Called on the producing thread whenever a procedure starts waiting.
    void SetNotify(Notify notify, void* context);

    // Counts the library's live thread objects; the first one fixes the delivery thread, the last
    // one's end releases it.
    void ThreadObjectCreated();
    void ThreadObjectDestroyed();
    int ThreadObjectCount() const;

    // How long a waiting producer sleeps between looks at its give-up test.
    static constexpr auto kGiveUpPoll = std::chrono::milliseconds(5);

private:
    struct Item {
        Procedure procedure;
        bool started = false;
        bool done = false;
        std::exception_ptr failure;
    };

    DRVMailbox() = default;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Item>> m_queue;
    std::thread::id m_owner;
    bool m_hasOwner = false;
    int m_threadObjects = 0;
    Notify m_notify = nullptr;
    void* m_notifyContext = nullptr;
};

// Registers a thread object for its lifetime (a session, an HTTP request).
class DRVThreadObject {
public:
    DRVThreadObject() { DRVMailbox::Instance().ThreadObjectCreated(); }
    ~DRVThreadObject() { DRVMailbox::Instance().ThreadObjectDestroyed(); }
    DRVThreadObject(const DRVThreadObject&) = delete;
    DRVThreadObject& operator=(const DRVThreadObject&) = delete;
};
