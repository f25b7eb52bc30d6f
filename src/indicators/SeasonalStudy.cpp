/*
 * Builds a seasonal study from daily histories: Load names and fetches up to kMaxYears years back,
 * the first accepted year fixes the day axis and its month starts, and each later year is aligned
 * onto that axis month by month from the end. Compute then scales each year, averages the scaled
 * curves into two trends, averages raw closes into two historical averages and counts rises and
 * falls per day. m_loaded counts the years laid down, and every per-day result reads only years
 * below it through YearsUsed.
 */
#include "indicators/SeasonalStudy.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

#include "indicators/SeasonalHistory.h"

namespace indicators {

namespace {

// Dates are YYYYMMDD integers: 20081215 gives year 2008 here and month 12 below.
int YearOf(const DailyBarRecord& record) {
    return record.date / 10000;
}

int MonthOf(const DailyBarRecord& record) {
    return record.date / 100 % 100;
}

SeasonalPoint PointOf(const DailyBarRecord& record) {
    SeasonalPoint point;
    point.date.SetYYYYMMDD(record.date);
    point.close = record.close;
    return point;
}

// The highest and lowest value from index start on; high starts at 0 and
// low at the largest float, so values at or below 0 never raise high.
struct Range {
    float high = 0.0f;
    float low = std::numeric_limits<float>::max();

    void Add(float value) {
        if (value > high) {
            high = value;
        }
        if (value < low) {
            low = value;
        }
    }
    // (value - low) / (high - low); 0 where the range is empty.
    float Scale(float value) const { return high - low == 0.0f ? 0.0f : (value - low) / (high - low); }
};

// Shared empty results for year indexes outside 0..kMaxYears-1, so the getters can still answer a
// reference.
const std::vector<float> kNoValues;
const std::vector<SeasonalPoint> kNoPoints;

}  // namespace

FuturesSymbolParts FuturesSymbolParts::Split(std::string_view symbol) {
    FuturesSymbolParts parts;
    if (symbol.empty()) {
        return parts;
    }
    // For "ES2009Z", the run of 'Z' ends at 6, so the suffix is "Z"; the digits then step back
    // over "2009" to 2, leaving root "ES" and year 2009.
    const char last = symbol.back();
    std::size_t end = symbol.size();
    while (end > 0 && symbol[end - 1] == last) {
        --end;
    }
    parts.suffix.assign(symbol.substr(end));
    std::size_t digits = end;
    while (digits > 0 && symbol[digits - 1] >= '0' && symbol[digits - 1] <= '9') {
        --digits;
    }
    parts.root.assign(symbol.substr(0, digits));
    int year = 0;
    // More digits than an int holds give year 0, like no digits at all.
    if (std::from_chars(symbol.data() + digits, symbol.data() + end, year).ec == std::errc{}) {
        parts.year = year;
    }
    return parts;
}

SeasonalStudy::SeasonalStudy() = default;

const std::vector<SeasonalPoint>& SeasonalStudy::YearCurve(int year) const {
    return year >= 0 && year < kMaxYears ? m_yearCurves[static_cast<std::size_t>(year)] : kNoPoints;
}

const std::vector<float>& SeasonalStudy::ScaledCurve(int year) const {
    return year >= 0 && year < kMaxYears ? m_scaledCurves[static_cast<std::size_t>(year)] : kNoValues;
}

GDate SeasonalStudy::ReferenceDate() const {
    return m_yearCurves[0].empty() ? GDate() : m_yearCurves[0].back().date;
}

void SeasonalStudy::Reset() {
    for (std::vector<SeasonalPoint>& curve : m_yearCurves) {
        curve.clear();
    }
    for (std::vector<float>& curve : m_scaledCurves) {
        curve.clear();
    }
    m_monthStarts.clear();
    m_trend1.clear();
    m_trend2.clear();
    m_hist1.clear();
    m_hist2.clear();
    m_rises.clear();
    m_falls.clear();
}

int SeasonalStudy::Load(SeasonalHistory& history, const std::string& symbol, const SeasonalSettings& settings,
                        int attempt) {
    // Copied because a missing year later cuts them below the settings.
    m_trend1Years = settings.trend1Years;
    m_trend2Years = settings.trend2Years;
    m_symbol = symbol;
    // Cleared before any fetch, so a failing first year leaves nothing of the previous symbol.
    Reset();

    // Names: root, year and suffix ("ES2008Z", "EURUSD2008"); a market
    // without names asks for the empty name.
    bool named = true;
    std::string root;
    std::string suffix;
    long long year = 0;
    const foundation::MarketTraits traits = history.Traits();
    if (traits.contracts) {
        FuturesSymbolParts parts = FuturesSymbolParts::Split(symbol);
        root = std::move(parts.root);
        suffix = std::move(parts.suffix);
        year = parts.year;
    } else if (traits.pastYears) {
        root = symbol;
        year = history.GetServerTime().GetYear();
    } else {
        named = false;
    }
    // Contract "ES2009Z" with attempt 0 starts at "ES2008Z" and steps back one year per d; with
    // past years, server year 2010 and attempt 1, the names start at "EURUSD2008".
    year -= static_cast<long long>(attempt) + 1;

    m_loaded = 0;
    for (int d = 0; d < kMaxYears; ++d) {
        const std::string name = named ? root + std::to_string(year - d) + suffix : std::string();
        std::vector<DailyBarRecord> records;
        bool fetched = false;
        int result = 0;
        try {
            fetched = history.GetDailyHistory(records, name);
            if (fetched) {
                result = AddContract(records, d);
            }
        } catch (const std::exception&) {
            // One broken year should not cost the others; without the first
            // there is no axis to lay them on.
            if (d == 0) {
                return kFirstYearMissing;
            }
            // m_loaded stays the same, so the next year fills this slot while d, the years back,
            // keeps counting.
            continue;
        }
        if (!fetched) {
            if (d == 0) {
                return kFirstYearMissing;
            }
            // d is the count of years tried before this one, and YearsUsed also caps every count
            // at m_loaded.
            m_trend1Years = std::min(m_trend1Years, d);
            m_trend2Years = std::min(m_trend2Years, d);
            Compute(settings);
            // If year 3 is missing, the answer is -3, with results from the years loaded before
            // it.
            return -d;
        }
        // A rejection is -100 or -200, so year 4 rejected for its end month answers -204; only at
        // d 0 is nothing loaded to compute.
        if (result < 0) {
            if (m_loaded > 0) {
                Compute(settings);
            }
            return result - d;
        }
        ++m_loaded;
    }
    Compute(settings);
    return 0;
}

int SeasonalStudy::AddContract(const std::vector<DailyBarRecord>& records, int yearsBack) {
    // The first accepted year becomes the axis, and every later year is aligned onto it.
    return m_loaded == 0 ? SetTopContract(records) : AlignContract(records, yearsBack);
}

int SeasonalStudy::SetTopContract(const std::vector<DailyBarRecord>& records) {
    const int n = static_cast<int>(records.size());
    // 25 records are rejected; 26 are accepted.
    if (n <= kTooShortRecords) {
        m_message =
            std::to_string(n) + "\nThis contract is too short to calculate any\nSeasonal/Historical studies.";
        m_points = 0;
        return kRejectedEmpty;
    }
    m_points = n;
    std::vector<SeasonalPoint>& curve = m_yearCurves[0];
    curve.resize(static_cast<std::size_t>(n));
    m_monthStarts.clear();
    m_monthStarts.push_back(0);
    for (int i = 0; i < n; ++i) {
        curve[static_cast<std::size_t>(i)] = PointOf(records[static_cast<std::size_t>(i)]);
        // Comparing YYYYMM starts a month wherever it changes: 20081231 followed by 20090102 adds
        // a start at the second index.
        if (i > 0 && records[static_cast<std::size_t>(i)].date / 100 !=
                         records[static_cast<std::size_t>(i - 1)].date / 100) {
            m_monthStarts.push_back(i);
        }
    }
    return 0;
}

// Walks the older year's records and the axis points backwards together, one axis month per record
// month, and re-lays each month from its first day once the walk leaves it.
int SeasonalStudy::AlignContract(const std::vector<DailyBarRecord>& records, int yearsBack) {
    const int d = static_cast<int>(records.size());
    if (d < 1) {
        m_message = std::to_string(d) + "\nNumber of days is zero or negative.";
        return kRejectedEmpty;
    }
    const int n = m_points;
    const std::vector<int>& starts = m_monthStarts;
    std::vector<SeasonalPoint>& curve = m_yearCurves[static_cast<std::size_t>(m_loaded)];
    // Every point starts empty (close 0), so axis days the year cannot fill stay 0.
    curve.assign(static_cast<std::size_t>(n), SeasonalPoint{});
    auto put = [&](int point, int record) {
        curve[static_cast<std::size_t>(point)] = PointOf(records[static_cast<std::size_t>(record)]);
    };
    auto monthAt = [&](int record) { return MonthOf(records[static_cast<std::size_t>(record)]); };
    int topYear = 0;
    int topMonth = 0;
    int topDay = 0;
    m_yearCurves[0].back().date.GetYMD(topYear, topMonth, topDay);

    int pos = n - 1;
    int t = d - 1;
    int w = MonthCount() - 1;
    int month = monthAt(t);
    int prev = month;
    if (month != topMonth) {
        // With the axis ending in December 2008, an older year at yearsBack 1 whose last record is
        // in November 2007 fills the December points with that record, and the walk resumes at
        // November.
        if (YearOf(records[static_cast<std::size_t>(t)]) == topYear - yearsBack && month < topMonth) {
            // The contract ended early: its last day stands for the whole
            // last month of the axis.
            for (int point = starts[static_cast<std::size_t>(w)]; point < n; ++point) {
                put(point, t);
            }
            pos = starts[static_cast<std::size_t>(w)] - 1;
            --w;
        } else {
            // Days past the axis' end month are left out.
            while (month != topMonth) {
                // A year with no record in the axis' end month is rejected once the back-step
                // reaches its first record.
                if (t == 0) {
                    m_message = "[ ERROR ]\nContract end month ( " + std::to_string(month) +
                                " ) differs from top contract (" + std::to_string(topMonth) +
                                ")\nBack-stepping to avoid error failed.";
                    return kRejectedEndMonth;
                }
                --t;
                month = monthAt(t);
            }
            prev = month;
        }
    }

    int last = -1;
    while (t >= 0 && pos >= 0 && w >= 0) {
        month = monthAt(t);
        if (month != prev) {
            // Crossed into the month before: the month just walked starts on
            // the first days of the same month of the axis.
            const int start = starts[static_cast<std::size_t>(w)];
            // Up to 13 records from the month's first one are rewritten at the axis month's first
            // points, so both months start together; the later points keep their backward
            // placement.
            for (int j = 0; j <= 12 && t + 1 + j < d && start + j < n; ++j) {
                put(start + j, t + 1 + j);
            }
            // Clamped to 0 so the put below still has a valid point; w going below 0 ends the loop
            // after this step.
            pos = std::max(start - 1, 0);
            --w;
        }
        put(pos, t);
        prev = month;
        // The lowest point the backward walk wrote, used by the fill below; while it is -1 nothing
        // is copied.
        last = pos;
        --pos;
        --t;
    }
    // The earliest day found stands for the start of the axis.
    for (int point = last - 1; point >= 0; --point) {
        curve[static_cast<std::size_t>(point)] = curve[static_cast<std::size_t>(last)];
    }
    return 0;
}

int SeasonalStudy::YearsUsed(int wanted) const {
    // Trend1Years 10 with 6 years loaded uses 6; a negative request uses 0.
    return std::clamp(wanted, 0, m_loaded);
}

void SeasonalStudy::Compute(const SeasonalSettings& settings) {
    // Normalize must run first because the trends read the scaled curves; the averages and counts
    // read raw closes.
    Normalize(settings.lastYearScale);
    ComputeHistoricalAverages(settings.average1Years, settings.average2Years, settings.average1Weighted,
                              settings.average2Weighted);
    CountUpDown(settings.probabilityYears);
}

void SeasonalStudy::Normalize(bool lastYearScale) {
    const auto n = static_cast<std::size_t>(m_points);
    for (std::vector<float>& curve : m_scaledCurves) {
        // Scaled curves of years that were not loaded keep -1 throughout.
        curve.assign(n, -1.0f);
    }
    m_trend1.assign(n, -1.0f);
    m_trend2.assign(n, -1.0f);
    std::size_t start = 0;
    if (lastYearScale && !m_monthStarts.empty()) {
        // With 14 months the range starts at the third month's first day; with 12 or fewer months
        // it covers the whole axis.
        start =
            static_cast<std::size_t>(m_monthStarts[static_cast<std::size_t>(std::max(MonthCount() - 12, 0))]);
    }

    for (std::size_t b = 0; b < static_cast<std::size_t>(m_loaded); ++b) {
        const std::vector<SeasonalPoint>& curve = m_yearCurves[b];
        Range range;
        for (std::size_t e = start; e < n; ++e) {
            range.Add(curve[e].close);
        }
        // Days before start are scaled with the range found from start on.
        for (std::size_t e = 0; e < n; ++e) {
            // A close of 0, a day the year lacks, stays 0 instead of being scaled.
            m_scaledCurves[b][e] = curve[e].close == 0.0f ? 0.0f : range.Scale(curve[e].close);
        }
    }

    auto trend = [&](std::vector<float>& values, int wanted) {
        const auto years = static_cast<std::size_t>(YearsUsed(wanted));
        for (std::size_t e = 0; e < n; ++e) {
            double sum = 0.0;
            for (std::size_t y = 0; y < years; ++y) {
                sum += m_scaledCurves[y][e];
            }
            // With no years used, every value is 0, the range is empty and Scale leaves all of
            // them 0.
            values[e] = years == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(years));
        }
        Range range;
        for (std::size_t e = start; e < n; ++e) {
            range.Add(values[e]);
        }
        for (float& value : values) {
            value = range.Scale(value);
        }
    };
    trend(m_trend1, m_trend1Years);
    trend(m_trend2, m_trend2Years);
}

void SeasonalStudy::ComputeHistoricalAverages(int average1Years, int average2Years, bool average1Weighted,
                                              bool average2Weighted) {
    const auto n = static_cast<std::size_t>(m_points);
    auto average = [&](std::vector<float>& values, int wanted, bool weighted) {
        const int years = YearsUsed(wanted);
        values.assign(n, 0.0f);
        for (std::size_t day = 0; day < n; ++day) {
            double sum = 0.0;
            double weights = 0.0;
            // Three years with closes 100, 90 and 80 give (300 + 180 + 80) / 6 = 93.3 weighted and
            // 90 plain.
            for (int y = 0; y < years; ++y) {
                // Weighted: the most recent year counts years times, the oldest once.
                const double weight = weighted ? years - y : 1;
                sum += weight * m_yearCurves[static_cast<std::size_t>(y)][day].close;
                weights += weight;
            }
            // -1 where no year is used or the weighted sum is not positive.
            values[day] = weights > 0.0 && sum > 0.0 ? static_cast<float>(sum / weights) : -1.0f;
        }
    };
    average(m_hist1, average1Years, average1Weighted);
    average(m_hist2, average2Years, average2Weighted);
}

void SeasonalStudy::CountUpDown(int probabilityYears) {
    const auto n = static_cast<std::size_t>(m_points);
    m_rises.assign(n, 0);
    m_falls.assign(n, 0);
    // Stored for ProbabilityYears.
    m_probYears = YearsUsed(probabilityYears);
    // Day 0 has no day before it and keeps 0 rises and 0 falls; equal closes count as neither.
    for (std::size_t day = 1; day < n; ++day) {
        for (std::size_t y = 0; y < static_cast<std::size_t>(m_probYears); ++y) {
            const float before = m_yearCurves[y][day - 1].close;
            const float now = m_yearCurves[y][day].close;
            if (before < now) {
                ++m_rises[day];
            } else if (before > now) {
                ++m_falls[day];
            }
        }
    }
}

}  // namespace indicators
