#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

#include "DRVLog.h"
#include "DRVSessionTable.h"
#include "TDRVAPI.h"

// What every export that takes a session handle shares: the process-wide re-entrant export lock,
// the session look-up, the "*Name args" call line at level 1, and the result codes: -1 for a handle
// that names no session, -2 for a failure inside the export (its error line is written whatever
// the log levels). Nothing is thrown across the library's boundary.
//
//   return ExportFrame("DRVSubscribe", handle).ErrorPrefix("DRVSUB ERROR: ").Logged(symbols)
//       .Run([&](TDRVAPI& s) { return s.Subscribe(subscriber, Text(symbols), service); });
namespace drvexport {

std::recursive_mutex& ExportLock();

// A C text argument as a string; null is empty.
inline std::string Text(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

inline std::string ArgText(const char* text) {
    return Text(text);
}
inline std::string ArgText(const std::string& text) {
    return text;
}
template <class T>
requires std::is_integral_v<T> std::string ArgText(T value) {
    return std::to_string(value);
}

class ExportFrame {
public:
    ExportFrame(const char* name, int32_t handle) : m_name(name), m_handle(handle) {}

    // Release the export lock once the session was found and the call logged.
    ExportFrame& Lookup() {
        m_lookup = true;
        return *this;
    }
    ExportFrame& ErrorPrefix(const char* prefix) {
        m_prefix = prefix;
        return *this;
    }
    // The call line is not written at all.
    ExportFrame& NotLogged() {
        m_logCall = false;
        return *this;
    }
    // The error line carries the step reached: beforeLock until the lock is taken, then 4.
    ExportFrame& StepNumbers(int beforeLock) {
        m_numbered = true;
        m_step = beforeLock;
        return *this;
    }
    // Arguments written after the name in the call line, each after a blank.
    template <class... Args>
    ExportFrame& Logged(const Args&... args) {
        ((m_logged += " " + ArgText(args)), ...);
        return *this;
    }
    // Sets the step number an error line reports (for operations with their own steps).
    void Step(int step) { m_step = step; }

    // Runs op(TDRVAPI&) inside the frame. R is int32_t, or double for DRVGetLastDataTime.
    template <class R = int32_t, class Op>
    R Run(Op&& op) {
        std::unique_lock lock(ExportLock(), std::defer_lock);
        try {
            lock.lock();
            if (m_numbered)
                m_step = 4;
            std::shared_ptr<TDRVAPI> session = DRVSessionTable::Instance().Find(m_handle);
            if (!session) {
                drvlog::WriteLogLine(m_name + " Error: Hdl=" + std::to_string(m_handle) +
                                     " cannot find object.");
                return static_cast<R>(-1);
            }
            if (m_logCall)
                session->Log(1, "*" + m_name + m_logged);
            if (m_lookup)
                lock.unlock();
            return static_cast<R>(op(*session));
        } catch (const std::exception& failure) {
            return Failed<R>(lock, failure.what());
        } catch (...) {
            return Failed<R>(lock, "unknown failure");
        }
    }

private:
    template <class R>
    R Failed(std::unique_lock<std::recursive_mutex>& lock, std::string_view message) {
        if (lock.owns_lock())
            lock.unlock();
        if (!m_prefix.empty()) {
            std::string line = m_prefix;
            if (m_numbered)
                line += std::to_string(m_step) + " ";
            line += std::to_string(m_handle) + " ";
            line += message;
            drvlog::WriteLogLine(line);
        }
        return static_cast<R>(-2);
    }

    std::string m_name;
    int32_t m_handle;
    std::string m_prefix;
    std::string m_logged;
    bool m_lookup = false;
    bool m_logCall = true;
    bool m_numbered = false;
    int m_step = 0;
};

// Runs an operation of a session, catching every failure: "EXCEPTION in TDRVAPI.<operation> "
// and the message are logged at level 1 and failureResult is returned.
template <class R, class Op>
R GuardOperation(const TDRVAPI& session, std::string_view operation, R failureResult, Op&& op) {
    try {
        return op();
    } catch (const std::exception& failure) {
        session.LogException(operation, failure.what());
    } catch (...) {
        session.LogException(operation, "unknown failure");
    }
    return failureResult;
}

template <class Op>
void GuardOperation(const TDRVAPI& session, std::string_view operation, Op&& op) {
    try {
        op();
    } catch (const std::exception& failure) {
        session.LogException(operation, failure.what());
    } catch (...) {
        session.LogException(operation, "unknown failure");
    }
}

}  // namespace drvexport
