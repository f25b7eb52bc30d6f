/*
 * Appends lines to a symbol's signal log in the back-end's cache folder and switches a series'
 * autopilot. Append opens the PathOf file for appending under an exclusive non-blocking flock,
 * retrying as SignalLogRetry allows, and writes the line converted by plat::Utf8ToCp1252.
 */
#include "marketdata/SignalLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "foundation/DebugTrace.h"
#include "marketdata/DrawnData.h"
#include "marketdata/ServerCacheFile.h"
#include "marketdata/TradingInterface.h"
#include "platform/CodePage.h"

namespace marketdata {

namespace {

// Writes all bytes; false on a failed write.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A short write continues with the rest; a write interrupted by a signal is retried.
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> SignalLog::PathOf(std::string_view settingsPrefix,
                                                       std::string_view symbol) {
    const std::optional<std::string> stem = SymbolFileStem(symbol);
    if (!stem) {
        return std::nullopt;
    }
    return CacheFolder(settingsPrefix) / (*stem + "_Signals.sig");
}

bool SignalLog::Append(const TradingInterface* api, std::string_view symbol, std::string_view line,
                       const SignalLogRetry& retry) {
    if (!api) {
        return false;
    }
    const std::optional<std::filesystem::path> path = PathOf(api->GetSettingsPrefix(), symbol);
    if (!path) {
        DebugTrace("Signal log: no file name for the symbol\n");
        return false;
    }
    std::error_code ignored;
    // Folder errors are ignored here; a folder that cannot be made shows up as failed opens.
    if (!std::filesystem::is_directory(path->parent_path(), ignored)) {
        std::filesystem::create_directory(path->parent_path(), ignored);
    }

    int lastError = 0;
    // With attempts at zero or below, nothing is tried and the call fails, reporting errno 0.
    for (int attempt = 0; attempt < retry.attempts; ++attempt) {
        // O_APPEND puts each write at the end of the file; mode 0600 applies only when the file is
        // created.
        const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            lastError = errno;
            ::close(fd);
            // Only a lock held elsewhere waits retry.waitWhenBusy before the next attempt; other
            // failures retry at once.
            if (lastError == EWOULDBLOCK) {
                std::this_thread::sleep_for(retry.waitWhenBusy);
            }
            continue;
        }
        const bool written = WriteAll(fd, plat::Utf8ToCp1252(line));
        // errno is read before close can change it; it is meaningful only when the write failed.
        lastError = errno;
        ::close(fd);  // also releases the lock
        if (!written) {
            DebugTrace("File Error! [ %s ] Could not write. errno==%d\n", path->c_str(), lastError);
        }
        // Once the lock is held there is no further attempt, so a failed write fails the call.
        return written;
    }
    DebugTrace("File Error! [ %s ] Could not open file for write. errno==%d\n", path->c_str(), lastError);
    return false;
}

void SetAutoPilot(TRAPI::DrawnData& series, TradingInterface* api, const std::string& symbol, int minutes,
                  bool on) {
    // The series' flag is set even when there is no interface.
    series.SetAutoTradedFlag(on);
    if (!api) {
        return;
    }
    if (on) {
        api->AddAutopilotStartText(symbol, minutes);
    } else {
        api->AddAutopilotEndText(symbol, minutes);
    }
}

}  // namespace marketdata
