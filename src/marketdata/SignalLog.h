#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace TRAPI {
class DrawnData;
}

namespace marketdata {

class TradingInterface;

// The signal log of a symbol: plain Windows-1252 text the Auto Pilot notes
// are appended to, for the user to read; the program never reads it back.
// It lives in the back-end's cache folder as "<escaped symbol>_Signals.sig".
// How hard an append tries to get the file while another writer holds it.
struct SignalLogRetry {
    int attempts = 20;
    std::chrono::milliseconds waitWhenBusy{100};  // after a busy attempt; other failures retry at once
};

class SignalLog {
public:
    // "<data>/<prefix>Cache/<escaped symbol>_Signals.sig"; nullopt for a
    // symbol that cannot name a file.
    static std::optional<std::filesystem::path> PathOf(std::string_view settingsPrefix,
                                                       std::string_view symbol);

    // Appends the line unchanged, nothing added. The file is created when
    // missing (the cache folder too, one level) and held under an exclusive
    // lock while written, so writers of the same file take turns. Without a
    // trading interface nothing is written. False, with a trace, when the
    // file could not be had within the attempts: the line is lost.
    static bool Append(const TradingInterface* api, std::string_view symbol, std::string_view line,
                       const SignalLogRetry& retry = SignalLogRetry());
};

// The auto-trading switch of a series: stores the flag, then has the trading
// interface (when there is one) write the start or end note, which it puts
// into the symbol's Auto Pilot log and appends to the signal log.
void SetAutoPilot(TRAPI::DrawnData& series, TradingInterface* api, const std::string& symbol, int minutes,
                  bool on);

}  // namespace marketdata
