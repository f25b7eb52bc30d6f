#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GDate.h"
#include "marketdata/DataSetRecords.h"

namespace indicators {

class SeasonalHistory;

// One day of one year's curve: the empty date and close 0 where the year
// has no day for that point of the axis.
struct SeasonalPoint {
    GDate date;
    float close = 0.0f;
};

// The seasonal indicator's settings that a load uses.
struct SeasonalSettings {
    int trend1Years = 10;
    int trend2Years = 15;
    int average1Years = 3;
    int average2Years = 5;
    bool average1Weighted = false;
    bool average2Weighted = true;
    int probabilityYears = 20;
    bool lastYearScale = false;  // scale over the last 12 months, not the whole contract

    bool operator==(const SeasonalSettings& other) const = default;
};

// A futures symbol of the form root, year digits, delivery letter
// ("ES2009Z"): the trailing run of the last character is the suffix, the
// digits before it the year (0 when there are none) and the rest the root.
// Only the trailing digits make the year, so roots with digits ("6B2009M")
// keep them.
struct FuturesSymbolParts {
    std::string root;
    int year = 0;
    std::string suffix;

    static FuturesSymbolParts Split(std::string_view symbol);
};

// Lays the daily closes of up to 25 earlier contracts (futures) or calendar
// years (forex, stocks) of a symbol over the day axis of the most recent
// one, month by month, and computes per day of that axis: two seasonal
// trends (each year scaled to 0..1, averaged, scaled again), two historical
// averages of the close (plain or weighted towards recent years) and how
// many years rose and fell from the day before. Rebuilt by every load and
// emptied by Reset; used on the GUI thread only.
class SeasonalStudy {
public:
    static constexpr int kMaxYears = 25;
    // The most recent contract needs more daily records than this.
    static constexpr int kTooShortRecords = 25;
    static constexpr int kFirstYearMissing = -300;
    static constexpr int kRejectedEmpty = -100;
    static constexpr int kRejectedEndMonth = -200;

    SeasonalStudy();

    // Fetches and lays out the years before the symbol's (attempt years
    // further back) and computes the results. 0: all 25 years; -300: not
    // even the first; -d: year d could not be fetched; -100 - d, -200 - d:
    // year d was rejected (Message tells why). In the last two cases the
    // results come from the years loaded before d, if any. A year whose
    // fetch throws is skipped (the first one counts as missing).
    int Load(SeasonalHistory& history, const std::string& symbol, const SeasonalSettings& settings,
             int attempt);
    // Empties the curves, month starts and per-day results; the counters
    // stay until the next load.
    void Reset();

    const std::string& Symbol() const { return m_symbol; }
    // The text of the last rejection.
    const std::string& Message() const { return m_message; }
    int Loaded() const { return m_loaded; }
    // Days of the axis: the most recent year's daily records.
    int Points() const { return m_points; }
    int MonthCount() const { return static_cast<int>(m_monthStarts.size()); }
    // The first day index of each month of the axis, ascending from 0.
    const std::vector<int>& MonthStarts() const { return m_monthStarts; }
    // Year 0 the most recent one; empty beyond those loaded.
    const std::vector<SeasonalPoint>& YearCurve(int year) const;
    const std::vector<float>& ScaledCurve(int year) const;
    // The date of the axis' last day; the empty date without a load.
    GDate ReferenceDate() const;
    int Trend1Years() const { return m_trend1Years; }
    int Trend2Years() const { return m_trend2Years; }
    int ProbabilityYears() const { return m_probYears; }

    // Per day of the axis. Trends 0..1; averages -1 where there is none.
    const std::vector<float>& Trend1() const { return m_trend1; }
    const std::vector<float>& Trend2() const { return m_trend2; }
    const std::vector<float>& Average1() const { return m_hist1; }
    const std::vector<float>& Average2() const { return m_hist2; }
    const std::vector<int>& Rises() const { return m_rises; }
    const std::vector<int>& Falls() const { return m_falls; }

private:
    int AddContract(const std::vector<DailyBarRecord>& records, int yearsBack);
    int SetTopContract(const std::vector<DailyBarRecord>& records);
    int AlignContract(const std::vector<DailyBarRecord>& records, int yearsBack);
    void Compute(const SeasonalSettings& settings);
    void Normalize(bool lastYearScale);
    void ComputeHistoricalAverages(int average1Years, int average2Years, bool average1Weighted,
                                   bool average2Weighted);
    void CountUpDown(int probabilityYears);
    int YearsUsed(int wanted) const;

    std::string m_symbol;
    std::vector<int> m_monthStarts;
    std::array<std::vector<SeasonalPoint>, kMaxYears> m_yearCurves;
    std::array<std::vector<float>, kMaxYears> m_scaledCurves;
    std::vector<float> m_trend1;
    std::vector<float> m_trend2;
    std::vector<float> m_hist1;
    std::vector<float> m_hist2;
    std::vector<int> m_rises;
    std::vector<int> m_falls;
    int m_probYears = -1;
    int m_loaded = 0;
    int m_trend1Years = 0;
    int m_trend2Years = 0;
    int m_points = 0;
    std::string m_message;
};

}  // namespace indicators
