#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/HttpStandIn.h"

namespace testing_support {

// The maker's futures data host, on a free loopback port: serves
// root bundles (".fut") and COT files (".cot") under "/kov5/data/", answers
// 404 for every other file, and can break transfers off half-way. The file
// bytes are made here by a writer of its own, so tests of the readers do not
// check the program's writer against itself.
class FuturesDataHost {
public:
    static constexpr const char* kPath = "/kov5/data/";

    // One day of one contract as the bundle stores it.
    struct DailyBar {
        std::int32_t date = 0;  // yyyymmdd
        std::int16_t year = 0;  // delivery year and month of the contract
        std::int16_t month = 0;
        float open = 0.0f;
        float high = 0.0f;
        float low = 0.0f;
        float close = 0.0f;
        float volume = 0.0f;
        float openInterest = 0.0f;
    };
    // The report date, the stamp and the fourteen counts.
    using CotRecord = std::array<std::int32_t, 16>;

    FuturesDataHost() = default;

    // "http://127.0.0.1:<port>/kov5/data/".
    std::string BaseUrl() const;
    // GET of the file name (as "111525.fut") answers the bytes.
    void Serve(const std::string& fileName, std::string bytes);
    // GET of the file name answers what `make` makes at that moment.
    void Serve(const std::string& fileName, std::function<std::string()> make);
    // The first `brokenTimes` GETs of the file announce all of it and send
    // half before the connection closes; later ones get the whole file.
    void ServeBroken(const std::string& fileName, std::string bytes, int brokenTimes);
    std::vector<StandInRequest> Requests() const { return m_server.Requests(); }

    static std::string MakeBundle(std::int32_t stamp,
                                  const std::vector<std::pair<std::int16_t, std::int16_t>>& contracts,
                                  const std::vector<DailyBar>& bars);
    static std::string MakeCotFile(std::int32_t stamp, const std::vector<CotRecord>& records);
    // `count` bars of one contract on the weekdays from the first date on,
    // with prices that rise by one hundredth a day and volume 100 + day index.
    static std::vector<DailyBar> GenerateBars(std::int16_t year, std::int16_t month, std::int32_t firstDate,
                                              int count);

private:
    HttpStandIn m_server;
};

}  // namespace testing_support
