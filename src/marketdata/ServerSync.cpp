/*
 * Runs a clock thread that follows the service's time. SetServerTime stores a time and signals the
 * event; Run then waits until the next whole minute and advances the stored time by one minute on
 * each timed-out wait. Start creates the thread, Stop joins it, and the destructor calls Stop.
 */
#include "marketdata/ServerSync.h"

#include <stdexcept>
#include <system_error>

#include "foundation/DebugTrace.h"

namespace marketdata {

ServerSync::ServerSync(std::chrono::milliseconds minute) : m_minute(minute) {}

ServerSync::~ServerSync() {
    Stop();
}

void ServerSync::Start() {
    std::lock_guard control(m_controlMutex);
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable()) {
        return;
    }
    m_stop = false;
    try {
        // The thread uses this object; the destructor's Stop joins it before the members are
        // destroyed.
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        throw std::runtime_error("Unable to start the ServerSync clock thread");
    }
}

void ServerSync::Stop() {
    std::lock_guard control(m_controlMutex);
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        // Setting m_signalled as well ends any wait in Run, which then sees m_stop.
        m_stop = true;
        m_signalled = true;
        thread = std::move(m_thread);
    }
    // The join happens after m_mutex is released, since Run holds m_mutex whenever it is not
    // waiting.
    m_event.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

void ServerSync::SetServerTime(const plat::OleDate& time) {
    {
        std::lock_guard lock(m_mutex);
        m_serverTime = time;
        m_signalled = true;
    }
    m_event.notify_all();
}

plat::OleDate ServerSync::GetServerTime() const {
    std::lock_guard lock(m_mutex);
    return m_serverTime;
}

plat::OleDate ServerSync::WholeMinute(const plat::OleDate& time) {
    return plat::OleDate(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(), 0);
}

void ServerSync::Run() {
    std::unique_lock lock(m_mutex);
    // The first wait lasts until a logon reply sets the time; the stop flag
    // ends every wait, so none is unbounded in effect.
    bool timed = false;
    std::chrono::milliseconds wait{0};
    for (;;) {
        const bool signalled = timed ? m_event.wait_for(lock, wait, [this] { return m_signalled; })
                                     : (m_event.wait(lock, [this] { return m_signalled; }), true);
        if (signalled) {
            m_signalled = false;
            if (m_stop) {
                DebugTrace("KOVWorkerThreads::ServerSync() Exiting");
                return;
            }
            if (!m_serverTime.IsValid()) {
                timed = false;
                continue;
            }
            timed = true;
            // This waits out the rest of the current minute. At second 45 with a one-minute
            // m_minute, that is 15 seconds, after which the clock shows the next minute.
            wait = m_minute * (60 - m_serverTime.GetSecond()) / 60;
            m_serverTime = WholeMinute(m_serverTime);
            DebugTrace(
                "KOVWorkerThreads::ServerSync() Clock Thread restart at: %4d/%2.2d/%2.2d %2.2d:%2.2d:%2.2d",
                m_serverTime.GetYear(), m_serverTime.GetMonth(), m_serverTime.GetDay(),
                m_serverTime.GetHour(), m_serverTime.GetMinute(), m_serverTime.GetSecond());
        } else {
            // A timeout means a whole minute passed without a new time, so the clock advances one
            // minute and stays on the minute.
            m_serverTime = WholeMinute(m_serverTime + plat::OleDateSpan(1.0 / 1440.0));
            wait = m_minute;
        }
    }
}

}  // namespace marketdata
