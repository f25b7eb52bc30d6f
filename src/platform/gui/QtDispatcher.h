#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/Dispatcher.h"

class QThread;

namespace plat {

// The dispatcher of a thread that runs a Qt event loop, in the program the
// GUI thread: tasks are queued calls and timers Qt timers on that thread, so
// they run wherever that loop (or a nested one, as a modal dialog's) runs.
//
// It belongs to the thread that made it, which must also destroy it, and is
// made after the application object. Destruction, or the application's
// quitting, stops it for good as EventLoop::Quit does: queued tasks and
// timers are dropped, later posts are refused, and receivers registered on it
// leave the message bus.
class QtDispatcher final : public Dispatcher {
public:
    QtDispatcher();
    ~QtDispatcher() override;
    QtDispatcher(const QtDispatcher&) = delete;
    QtDispatcher& operator=(const QtDispatcher&) = delete;

    bool Post(Task task) override;
    bool IsCurrentThread() const override;
    TimerId StartTimer(std::chrono::milliseconds interval, Task callback) override;
    void StopTimer(TimerId id) override;

private:
    class Context;

    void Stop();
    void RunNextTask();
    void ArmTimer(TimerId id, std::chrono::milliseconds interval);
    void DisarmTimer(TimerId id);
    void OnQtTimer(int qtTimerId);

    QThread* const m_thread;
    mutable std::mutex m_mutex;
    std::deque<Task> m_tasks;
    std::map<TimerId, std::shared_ptr<Task>> m_timers;  // started and not stopped
    TimerId m_nextTimerId = 1;
    bool m_stopped = false;
    // Qt's timer ids, touched only on the dispatcher's thread.
    std::unordered_map<TimerId, int> m_armed;
    std::unordered_map<int, TimerId> m_armedByQtId;
    // Last, so it goes first: Qt drops the calls still queued for it.
    std::unique_ptr<Context> m_context;
};

}  // namespace plat
