#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace plat {

// One thread's queue of work: the core's EventLoop, and in the program a Qt
// binding on the GUI thread. Every method may be called from any thread;
// tasks and timer callbacks run on the dispatcher's own thread.
//
// An implementation that stops for good (or is destroyed) calls
// MessageBus::Instance().ForgetDispatcher(*this), so receivers registered on
// it are unregistered and blocked senders released.
class Dispatcher {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;  // 0 is no timer

    virtual ~Dispatcher() = default;

    // Runs task later on the dispatcher's thread, in posting order. False (and
    // the task dropped) once the dispatcher has stopped. Tasks must not throw.
    virtual bool Post(Task task) = 0;

    virtual bool IsCurrentThread() const = 0;

    // A repeating timer: callback runs on the dispatcher's thread each time
    // the interval has passed, at most once per pass of the loop however late
    // it is (late ticks do not pile up). Intervals below 1 ms count as 1 ms.
    // Returns 0 once the dispatcher has stopped.
    virtual TimerId StartTimer(std::chrono::milliseconds interval, Task callback) = 0;

    // After StopTimer returns on the dispatcher's thread the callback does not
    // run again; from another thread a tick already running may still finish.
    virtual void StopTimer(TimerId id) = 0;
};

}  // namespace plat
