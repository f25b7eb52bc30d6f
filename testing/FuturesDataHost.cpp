/*
 * Serves futures data files from an `HttpStandIn` under `kPath` and builds their bytes.
 * `MakeBundle` and `MakeCotFile` write a signature with its NUL, a stamp and fixed-size records in
 * host byte order. `GenerateBars` produces weekday bars with predictable values. `Serve` registers
 * a fixed body or a freshly made body per file name, while `ServeBroken` sends a truncated body
 * under a full `Content-Length` for a set number of requests.
 */
#include "testing/FuturesDataHost.h"

#include <atomic>
#include <chrono>
#include <cstring>

namespace testing_support {

namespace {

constexpr char kBundleSignature[] = "\x92QSI\r\nKOV5FuturesData\x1a\n";  // with its NUL: 24 bytes
constexpr char kCotSignature[] = "\x92QSI\r\nKOV5COTData\x1a\n";         // with its NUL: 20 bytes

// Appends the value's bytes as they lie in memory, with the size taken from the type: an `int16_t`
// year or month takes 2 bytes, a float or `int32_t` takes 4.
template <typename T>
void Put(std::string& out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);  // the test machines are little-endian, as the files
    out.append(bytes, sizeof value);
}

}  // namespace

std::string FuturesDataHost::BaseUrl() const {
    return m_server.Url(kPath);
}

void FuturesDataHost::Serve(const std::string& fileName, std::string bytes) {
    m_server.Route("GET", kPath + fileName, StandInResponse{200, {}, std::move(bytes)});
}

void FuturesDataHost::Serve(const std::string& fileName, std::function<std::string()> make) {
    // `make` runs on each request, so a test can change the answer between fetches.
    m_server.Route("GET", kPath + fileName, [make = std::move(make)](const StandInRequest&) {
        return StandInResponse{200, {}, make()};
    });
}

void FuturesDataHost::ServeBroken(const std::string& fileName, std::string bytes, int brokenTimes) {
    // The counter is shared by every copy of the handler, and atomic so each request takes exactly
    // one turn even when served concurrently.
    auto left = std::make_shared<std::atomic<int>>(brokenTimes);
    m_server.StreamRoute("GET", kPath + fileName,
                         [bytes = std::move(bytes), left](const StandInRequest&, StandInReplyStream& stream) {
                             stream.WriteHead(200, {{"Content-Length", std::to_string(bytes.size())}});
                             // `fetch_sub` returns the value before subtracting. With
                             // `brokenTimes` 2 the first two requests see 2 and 1 and get half the
                             // bytes, and the third sees 0 and gets all of them. Half rounds down,
                             // so 7 bytes send 3.
                             if (left->fetch_sub(1) > 0) {
                                 stream.Write(std::string_view(bytes).substr(0, bytes.size() / 2));
                             } else {
                                 stream.Write(bytes);
                             }
                         });
}

std::string FuturesDataHost::MakeBundle(std::int32_t stamp,
                                        const std::vector<std::pair<std::int16_t, std::int16_t>>& contracts,
                                        const std::vector<DailyBar>& bars) {
    // `sizeof` includes the literal's trailing NUL, so the NUL is written after the signature.
    std::string out(kBundleSignature, sizeof kBundleSignature);
    Put(out, stamp);
    // Only the contracts get a count; the bars that follow are written without one.
    Put(out, static_cast<std::int32_t>(contracts.size()));
    for (const auto& [year, month] : contracts) {
        Put(out, year);
        Put(out, month);
    }
    for (const DailyBar& bar : bars) {
        Put(out, bar.date);
        Put(out, bar.year);
        Put(out, bar.month);
        // Each bar takes 4 + 2 + 2 + 6×4 = 32 bytes.
        for (const float value : {bar.open, bar.high, bar.low, bar.close, bar.volume, bar.openInterest}) {
            Put(out, value);
        }
    }
    return out;
}

std::string FuturesDataHost::MakeCotFile(std::int32_t stamp, const std::vector<CotRecord>& records) {
    std::string out(kCotSignature, sizeof kCotSignature);
    Put(out, stamp);
    for (const CotRecord& record : records) {
        // Each record is 16 `int32_t` values, 64 bytes, and no record count is written before
        // them.
        for (const std::int32_t value : record) {
            Put(out, value);
        }
    }
    return out;
}

std::vector<FuturesDataHost::DailyBar> FuturesDataHost::GenerateBars(std::int16_t year, std::int16_t month,
                                                                     std::int32_t firstDate, int count) {
    using namespace std::chrono;
    // The first date is split as yyyymmdd: 20240105 gives 2024, 1 and 5, a Friday.
    sys_days day =
        year_month_day{std::chrono::year(firstDate / 10000), std::chrono::month(firstDate / 100 % 100),
                       std::chrono::day(firstDate % 100)};
    std::vector<DailyBar> bars;
    // `day` advances on every pass but `i` only when a bar is made, so weekends do not use up the
    // count. From 20240105 with count 2, the bars fall on Friday the 5th and Monday the 8th; a
    // count of zero or less makes no bars.
    for (int i = 0; i < count; ++day) {
        const weekday weekDay{day};
        if (weekDay == Saturday || weekDay == Sunday) {
            continue;
        }
        const year_month_day date{day};
        DailyBar bar;
        // Puts the calendar day back into yyyymmdd form.
        bar.date = static_cast<int>(date.year()) * 10000 + static_cast<int>(unsigned(date.month())) * 100 +
                   static_cast<int>(unsigned(date.day()));
        bar.year = year;
        bar.month = month;
        // For `i` = 1: open 1.01, high 1.06, low 0.96, close 1.03, volume 101 and open interest
        // 1001, as float approximations.
        bar.open = 1.0f + 0.01f * i;
        bar.high = bar.open + 0.05f;
        bar.low = bar.open - 0.05f;
        bar.close = bar.open + 0.02f;
        bar.volume = 100.0f + i;
        bar.openInterest = 1000.0f + i;
        bars.push_back(bar);
        ++i;
    }
    return bars;
}

}  // namespace testing_support
