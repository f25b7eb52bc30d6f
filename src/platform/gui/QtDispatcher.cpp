#include "platform/gui/QtDispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimerEvent>
#include <algorithm>
#include <limits>

#include "platform/MessageBus.h"

namespace plat {
namespace {

constexpr std::chrono::milliseconds kShortestInterval{1};
constexpr std::chrono::milliseconds kLongestInterval{std::numeric_limits<int>::max()};  // Qt's limit

}  // namespace

// Receives the queued calls and the Qt timer events on the dispatcher's thread.
class QtDispatcher::Context final : public QObject {
public:
    explicit Context(QtDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

protected:
    void timerEvent(QTimerEvent* event) override { m_dispatcher.OnQtTimer(event->timerId()); }

private:
    QtDispatcher& m_dispatcher;
};

QtDispatcher::QtDispatcher()
    : m_thread(QThread::currentThread()), m_context(std::make_unique<Context>(*this)) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_context.get(), [this] { Stop(); });
    }
}

QtDispatcher::~QtDispatcher() {
    Stop();
}

bool QtDispatcher::Post(Task task) {
    // Queued under the lock, so Stop (and with it the context's end) waits for it.
    std::lock_guard lock(m_mutex);
    if (m_stopped) {
        return false;
    }
    m_tasks.push_back(std::move(task));
    // One queued call per task: Qt keeps their order, also through nested loops.
    QMetaObject::invokeMethod(
        m_context.get(), [this] { RunNextTask(); }, Qt::QueuedConnection);
    return true;
}

bool QtDispatcher::IsCurrentThread() const {
    return QThread::currentThread() == m_thread;
}

Dispatcher::TimerId QtDispatcher::StartTimer(std::chrono::milliseconds interval, Task callback) {
    interval = std::clamp(interval, kShortestInterval, kLongestInterval);
    TimerId id = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return 0;
        }
        id = m_nextTimerId++;
        m_timers.emplace(id, std::make_shared<Task>(std::move(callback)));
        if (!IsCurrentThread()) {
            // A Qt timer starts only on its own thread.
            QMetaObject::invokeMethod(
                m_context.get(), [this, id, interval] { ArmTimer(id, interval); }, Qt::QueuedConnection);
            return id;
        }
    }
    ArmTimer(id, interval);
    return id;
}

void QtDispatcher::StopTimer(TimerId id) {
    std::shared_ptr<Task> callback;  // released after the lock
    {
        std::lock_guard lock(m_mutex);
        auto it = m_timers.find(id);
        if (it == m_timers.end()) {
            return;
        }
        callback = std::move(it->second);
        m_timers.erase(it);
        if (!IsCurrentThread()) {
            // The callback no longer runs (OnQtTimer finds no entry); the Qt timer goes later.
            QMetaObject::invokeMethod(
                m_context.get(), [this, id] { DisarmTimer(id); }, Qt::QueuedConnection);
            return;
        }
    }
    DisarmTimer(id);
}

void QtDispatcher::Stop() {
    std::deque<Task> droppedTasks;
    std::map<TimerId, std::shared_ptr<Task>> droppedTimers;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return;
        }
        m_stopped = true;
        droppedTasks.swap(m_tasks);
        droppedTimers.swap(m_timers);
    }
    for (const auto& [id, qtTimerId] : m_armed) {
        m_context->killTimer(qtTimerId);
    }
    m_armed.clear();
    m_armedByQtId.clear();
    MessageBus::Instance().ForgetDispatcher(*this);
}

void QtDispatcher::RunNextTask() {
    Task task;
    {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty()) {
            return;  // dropped by Stop
        }
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    task();
}

void QtDispatcher::ArmTimer(TimerId id, std::chrono::milliseconds interval) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_timers.contains(id)) {
            return;  // stopped before it could start
        }
    }
    if (const int qtTimerId = m_context->startTimer(interval); qtTimerId != 0) {
        m_armed.emplace(id, qtTimerId);
        m_armedByQtId.emplace(qtTimerId, id);
    }
}

void QtDispatcher::DisarmTimer(TimerId id) {
    auto it = m_armed.find(id);
    if (it == m_armed.end()) {
        return;
    }
    m_context->killTimer(it->second);
    m_armedByQtId.erase(it->second);
    m_armed.erase(it);
}

void QtDispatcher::OnQtTimer(int qtTimerId) {
    auto armed = m_armedByQtId.find(qtTimerId);
    if (armed == m_armedByQtId.end()) {
        return;
    }
    std::shared_ptr<Task> callback;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_timers.find(armed->second);
        if (it == m_timers.end()) {
            return;  // stopped from another thread; its Qt timer goes soon
        }
        callback = it->second;
    }
    (*callback)();
}

}  // namespace plat
