#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace marketdata {

// Where the market-data service is and how long the client waits for it.
// Hosts and ports are settings ("QMD_HOST_0", "QMD_HOST_1", "QMD_PORT_FX",
// "QMD_PORT"), so the program and tests can point the client at a stand-in;
// both hosts default to this machine, where the program's built-in stand-in
// runs. The time limits are not stored: tests shorten them.
struct DataServiceSettings {
    static constexpr std::uint16_t kForexPort = 60191;
    static constexpr std::uint16_t kDefaultPort = 60190;  // stocks, futures and any other market
    static constexpr const char* kDefaultHost = "127.0.0.1";

    std::array<std::string, 2> hosts{kDefaultHost, kDefaultHost};  // host modes 0 and 1
    std::uint16_t forexPort = kForexPort;
    std::uint16_t otherPort = kDefaultPort;

    std::chrono::milliseconds connectTimeout{5000};
    // The connection ends after this long with nothing outstanding.
    std::chrono::milliseconds idleTime{60000};
    // One wait of the reader for the rest of a reply; it waits again after it.
    std::chrono::milliseconds receiveWait{60000};
    // A request not sent within this time ends the connection.
    std::chrono::milliseconds sendTimeout{30000};
    // A history request with no reply for this long ends its connection, as
    // a lost one does, and is sent again on a new connection.
    std::chrono::milliseconds historyReplyTimeout{60000};
    // How often a history request is sent in all before its series fails.
    int historyAttempts = 3;
    // How long stopping lets the writer send its LOGOF request.
    std::chrono::milliseconds logoffGrace{2000};
    // The clock thread's minute; shortened only by tests.
    std::chrono::milliseconds clockMinute{60000};

    // From the settings store, with the defaults above for what is missing or
    // unusable (an empty host, a host with blanks or control characters, port 0).
    static DataServiceSettings Load();
    // Whether the settings file took every value.
    bool Save() const;

    // The host of mode 0 or 1; nullopt for any other mode.
    std::optional<std::string> HostOf(int mode) const;
    // 60191 (or its setting) for a market of currency pairs
    // (MarketTraits::currencyPairs), 60190 for every other.
    std::uint16_t PortOf(bool currencyPairs) const;
};

}  // namespace marketdata
