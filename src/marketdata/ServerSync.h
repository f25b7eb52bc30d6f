#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/OleDate.h"

namespace marketdata {

// The clock thread: keeps a copy of the service's clock running minute by
// minute from the time the last logon reply gave. Started once, with the
// first connection, and stopped with the client.
//
// Locks: m_controlMutex serialises Start and Stop, so a start never slips in
// while a stop joins; it is held while joining, which is safe because the
// thread never takes it. m_mutex guards the clock state and the event.
class ServerSync {
public:
    // minute: how long the clock waits for one minute (shortened by tests).
    explicit ServerSync(std::chrono::milliseconds minute = std::chrono::minutes(1));
    ~ServerSync();
    ServerSync(const ServerSync&) = delete;
    ServerSync& operator=(const ServerSync&) = delete;

    // Starts the thread unless it runs; waits for a running Stop to finish
    // first. Throws std::runtime_error when the thread cannot be created.
    void Start();
    // Sets the clock event and joins the thread it stopped.
    void Stop();

    // Stores the time of a logon reply and wakes the thread to follow it.
    void SetServerTime(const plat::OleDate& time);
    // Invalid until a logon reply gave the time.
    plat::OleDate GetServerTime() const;

private:
    void Run();
    static plat::OleDate WholeMinute(const plat::OleDate& time);

    const std::chrono::milliseconds m_minute;
    std::mutex m_controlMutex;
    mutable std::mutex m_mutex;
    std::condition_variable m_event;
    bool m_signalled = false;  // the auto-reset clock event
    bool m_stop = false;
    plat::OleDate m_serverTime{0.0, plat::OleStatus::Invalid};
    std::thread m_thread;
};

}  // namespace marketdata
