#include "indicators/Indicator_SEAS.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "indicators/SeasonalHistory.h"
#include "platform/Archive.h"
#include "platform/OleDate.h"

namespace indicators {

namespace {

// The row columns: the two trends, the probability, the two averages.
constexpr std::size_t kTrend1Column = 0;
constexpr std::size_t kTrend2Column = 1;
constexpr std::size_t kProbabilityColumn = 2;
constexpr std::size_t kAverage1Column = 3;
constexpr std::size_t kAverage2Column = 4;

// A bar without a seasonal day.
constexpr IndicatorRows5 kNoSeasonalDayRow{-1.0, -1.0, 0.0, -1.0, -1.0};

bool IsFinite(double level) {
    return std::isfinite(level);
}

// The study's five values of one day of its axis; a day beyond a line's
// values gives -1 (probability 0).
IndicatorRows5 ValuesOfDay(const SeasonalStudy& study, int day) {
    const auto index = static_cast<std::size_t>(day);
    auto at = [index](const std::vector<float>& values) {
        return index < values.size() ? static_cast<double>(values[index]) : -1.0;
    };
    const double probability = index < study.Rises().size() && index < study.Falls().size()
                                   ? static_cast<double>(study.Rises()[index] - study.Falls()[index])
                                   : 0.0;
    return {at(study.Trend1()), at(study.Trend2()), probability, at(study.Average1()), at(study.Average2())};
}

// The broker's symbol of the chart's symbol; empty without a bound history.
std::string BrokerSymbolOf(const SeasonalHistory* history, std::uint32_t chartId) {
    return history != nullptr ? history->ToBrokerSymbol(history->ChartSymbol(chartId)) : std::string();
}

}  // namespace

// The trend thresholds are stored as the threshold group's three arrays
// under their own ids; the probability thresholds have the threshold ids.
template <class Visitor>
void Indicator_SEAS::Settings::Fields(Visitor& v, Settings& s) {
    const IntRange years{1, kMaxYears};
    v.Bool(kOtherParam, "BOOL_INDICATOR_SHOW_SEAS1", s.trend1Shown);
    v.Bool(kTrend2ShownParam, "BOOL_INDICATOR_SHOW_SEAS2", s.trend2Shown);
    v.Bool(kFillShownParam, "BOOL_INDICATOR_SHOW_SEAS_FILLED", s.fillShown);
    v.Bool(kLastYearScaleParam, "BOOL_INDICATOR_SHOW_SEAS_SCALE", s.lastYearScale);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_SEAS1", s.trend1Pen);
    v.Pen(kTrend2PenParam, "LOGPEN_INDICATOR_SEAS2", s.trend2Pen);
    v.Pen(kFillPenParam, "LOGPEN_INDICATOR_SEASFILL", s.fillPen);
    v.Int(kOtherParam, "VAL_INDICATOR_SEAS_YEARS1", s.trend1Years, years);
    v.Int(kTrend2YearsParam, "VAL_INDICATOR_SEAS_YEARS2", s.trend2Years, years);
    v.Int(kFillTrendParam, "VAL_INDICATOR_SEAS_FILL", s.fillTrend, kFlagRange);
    v.Bools(kFirstThresholdShownParam, "VAL_INDICATOR_SHOW_THRESH_SEAS", s.thresholds.shown);
    v.Pens(kFirstThresholdPenParam, "VAL_INDICATOR_LOGPEN_THRESH_SEAS", s.thresholds.pens);
    v.Doubles(kFirstLevelParam, "VAL_INDICATOR_THRESH_SEAS", s.thresholds.levels, IsFinite);
    v.Pen(kProbabilityPenParam, "LOGPEN_INDICATOR_MPROB", s.probabilityPen);
    v.Int(kProbabilityYearsParam, "VAL_INDICATOR_MPROB_YEARS", s.probabilityYears, years);
    v.Thresholds("MPROB", s.probThresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_MPROB", s.probThresholdKinds, kFlagRange);
    AverageFields(v, s);
}

template <class Visitor>
void Indicator_SEAS::Settings::AverageFields(Visitor& v, Settings& s) {
    const IntRange years{1, kMaxYears};
    v.Bool(kAveragesShownParam, "BOOL_OVERLAY_SHOW_HISTAVG", s.averagesShown);
    v.Bool(kAverage1ShownParam, "BOOL_OVERLAY_SHOW_HISTAVG1", s.average1Shown);
    v.Bool(kAverage2ShownParam, "BOOL_OVERLAY_SHOW_HISTAVG2", s.average2Shown);
    v.Bool(kAverage1WeightedParam, "BOOL_OVERLAY_HIST1_WEIGHT", s.average1Weighted);
    v.Bool(kAverage2WeightedParam, "BOOL_OVERLAY_HIST2_WEIGHT", s.average2Weighted);
    v.Pen(kAverage1PenParam, "LOGPEN_OVERLAY_HISTAVG1", s.average1Pen);
    v.Pen(kAverage2PenParam, "LOGPEN_OVERLAY_HISTAVG2", s.average2Pen);
    v.Int(kAverage1YearsParam, "INT_OVERLAY_HISTAVG1_YEARS", s.average1Years, years);
    v.Int(kAverage2YearsParam, "INT_OVERLAY_HISTAVG2_YEARS", s.average2Years, years);
}

SeasonalSettings Indicator_SEAS::Settings::ForStudy() const {
    return SeasonalSettings{trend1Years,      trend2Years,      average1Years,    average2Years,
                            average1Weighted, average2Weighted, probabilityYears, lastYearScale};
}

Indicator_SEAS::Indicator_SEAS() {
    LoadSettings();
}

double Indicator_SEAS::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Rows made without a broker symbol serve until the chart's symbol has
    // one: the first request after that computes.
    if (IsCalculated() && !m_rowsKey && !BrokerSymbolOf(GetSeasonalHistory().get(), chartId).empty()) {
        Indicator_Data::Reset(false, -1);
    }
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kTrend1Series, kTrend1Column},
                        {kTrend2Series, kTrend2Column},
                        {kProbabilitySeries, kProbabilityColumn},
                        {kAverage1Series, kAverage1Column},
                        {kAverage2Series, kAverage2Column}});
}

void Indicator_SEAS::Calculate(std::uint32_t chartId) {
    const std::shared_ptr<SeasonalHistory> history = GetSeasonalHistory();
    std::string brokerSymbol = BrokerSymbolOf(history.get(), chartId);
    // Only the bars' days are needed; they are copied under the series lock
    // and the past years are loaded after it is released, since loading
    // takes other data sets' locks.
    std::optional<std::size_t> barCount;
    std::vector<BarDay> days;
    RunStandard(chartId, [&](Bars bars, Signals /*signals*/) {
        barCount = bars.size();
        if (brokerSymbol.empty()) {
            return;
        }
        days.reserve(bars.size());
        for (const PriceRecord& bar : bars) {
            const plat::OleDate date(bar.GetDate());
            days.push_back(date.IsValid() ? BarDay{date.GetYear(), date.GetMonth(), date.GetDay()}
                                          : BarDay{});
        }
    });
    if (!barCount) {
        return;
    }
    if (brokerSymbol.empty()) {
        // Rows without a seasonal day, which serve until the symbol has a
        // broker symbol (GetValue asks) or the next computation.
        if (m_rowsKey || m_rows.size() != *barCount) {
            m_rows.assign(*barCount, kNoSeasonalDayRow);
            m_rowsKey.reset();
        }
        return;
    }
    RowsKey key;
    key.brokerSymbol = std::move(brokerSymbol);
    key.contracts = history->Traits().contracts;
    if (!key.contracts) {
        key.serverYear = history->GetServerTime().GetYear();
    }
    key.settings = m_settings.ForStudy();
    key.days = std::move(days);
    if (m_rowsKey != key) {
        ComputeRows(*history, std::move(key));
    }
}

void Indicator_SEAS::ComputeRows(SeasonalHistory& history, RowsKey key) {
    const std::vector<BarDay>& days = key.days;
    const std::size_t barCount = days.size();
    m_rows.assign(barCount, kNoSeasonalDayRow);
    m_rowsKey.reset();

    // Bars directly before each bar in its calendar month, bar 0 not counted.
    std::vector<int> before(barCount, 0);
    for (std::size_t i = 2; i < barCount; ++i) {
        if (days[i].year == days[i - 1].year && days[i].month == days[i - 1].month) {
            before[i] = before[i - 1] + 1;
        }
    }

    const bool futures = key.contracts;
    const long long contractYear = FuturesSymbolParts::Split(key.brokerSymbol).year;
    const int firstYear = days.empty() ? 0 : days.front().year;
    // A bar is decided once a pass gave it values, or found it in the
    // pass's own year (or on a futures chart) without any.
    std::vector<bool> decided(barCount, false);
    std::size_t undecided = barCount;
    std::vector<IndicatorRows5> projection;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const int result = m_study.Load(history, key.brokerSymbol, key.settings, pass);
        if (result < 0 && m_study.Loaded() == 0) {
            m_study.Reset();
            break;
        }
        // The year whose bars this pass maps: the contract's, or the server
        // clock's year less the pass.
        const long long year = futures ? contractYear : static_cast<long long>(key.serverYear) - pass;
        int refYear = 0;
        int refMonth = 0;
        int refDay = 0;
        m_study.ReferenceDate().GetYMD(refYear, refMonth, refDay);
        const long long monthCount = m_study.MonthCount();
        int lastDay = 0;
        for (std::size_t i = 0; i < barCount; ++i) {
            if (decided[i]) {
                continue;
            }
            const BarDay& bar = days[i];
            const long long monthsBack = refMonth + (year - bar.year) * 12 - bar.month + 1;
            const long long slot = monthCount - monthsBack;
            if (slot >= 0 && slot < monthCount) {
                const int start = m_study.MonthStarts()[static_cast<std::size_t>(slot)];
                lastDay = std::max(start + before[i] - 1, 0);
                m_rows[i] = ValuesOfDay(m_study, lastDay);
            } else if (!futures && bar.year != year) {
                continue;
            }
            decided[i] = true;
            --undecided;
        }
        if (pass == 0) {
            for (int day = lastDay; day < m_study.Points(); ++day) {
                projection.push_back(ValuesOfDay(m_study, day));
            }
        }
        m_study.Reset();
        if (futures || undecided == 0 || year <= firstYear) {
            break;
        }
    }
    m_rows.insert(m_rows.end(), projection.begin(), projection.end());
    m_rowsKey = std::move(key);
}

void Indicator_SEAS::FreeRows() {
    m_rows.clear();
    m_rowsKey.reset();
}

void Indicator_SEAS::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_SEAS::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_SEAS::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

bool Indicator_SEAS::SaveHistoricalAverageSettings() const {
    Settings copy = m_settings;
    SettingsWalk walk(false);
    Settings::AverageFields(walk, copy);
    return walk.Saved();
}

COLORREF Indicator_SEAS::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_SEAS::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_SEAS::DoubleParam(bool get, int paramId, double value) {
    // An id that reaches no level reaches the first trend threshold, not
    // the first probability threshold.
    const bool trendLevel = paramId >= kFirstLevelParam && paramId < kFirstLevelParam + kThresholdCount;
    const int id = trendLevel || ThresholdIndex(paramId) >= 0 ? paramId : kFirstLevelParam;
    return AccessParam(get, m_settings, id, value, -1.0);
}

bool Indicator_SEAS::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_SEAS::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_SEAS::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_SEAS::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_SEAS::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
