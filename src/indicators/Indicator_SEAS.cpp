#include "indicators/Indicator_SEAS.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "indicators/SeasonalHistory.h"
#include "platform/Archive.h"
#include "platform/OleDate.h"

namespace indicators {

namespace {

// A bar without a seasonal day.
constexpr IndicatorRows5 kNoValues{-1.0, -1.0, 0.0, -1.0, -1.0};

bool AreYears(std::int32_t years) {
    return years >= 1 && years <= Indicator_SEAS::kMaxYears;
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

}  // namespace

bool Indicator_SEAS::Settings::IsSound() const {
    bool kinds = true;
    for (std::int32_t kind : probThresholdKinds) {
        kinds = kinds && IsChoice(kind, 2);
    }
    return AreYears(trend1Years) && AreYears(trend2Years) && IsChoice(fillTrend, 2) &&
           AreYears(probabilityYears) && AreYears(average1Years) && AreYears(average2Years) && kinds &&
           IsSoundPen(trend1Pen) && IsSoundPen(trend2Pen) && IsSoundPen(fillPen) &&
           IsSoundPen(probabilityPen) && IsSoundPen(average1Pen) && IsSoundPen(average2Pen) &&
           AreSoundThresholds(thresholds) && AreSoundThresholds(probThresholds);
}

SeasonalSettings Indicator_SEAS::Settings::ForStudy() const {
    return SeasonalSettings{trend1Years,      trend2Years,      average1Years,    average2Years,
                            average1Weighted, average2Weighted, probabilityYears, lastYearScale};
}

Indicator_SEAS::Indicator_SEAS() {
    LoadSettings();
}

double Indicator_SEAS::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kTrend1Series, 0},
                        {kTrend2Series, 1},
                        {kProbabilitySeries, 2},
                        {kAverage1Series, 3},
                        {kAverage2Series, 4}});
}

void Indicator_SEAS::Calculate(std::uint32_t chartId) {
    const std::shared_ptr<SeasonalHistory> history = GetSeasonalHistory();
    std::string brokerSymbol;
    if (history != nullptr) {
        brokerSymbol = history->ToBrokerSymbol(history->ChartSymbol(chartId));
    }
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
        // Left uncalculated, so the next request asks again; the rows of
        // the last such request serve while the bar count is the same.
        if (m_rowsKey || m_rows.size() != *barCount) {
            m_rows.assign(*barCount, kNoValues);
            m_rowsKey.reset();
        }
        Indicator_Data::Reset(false, -1);
        return;
    }
    RowsKey key;
    key.brokerSymbol = std::move(brokerSymbol);
    key.market = history->GetMarket();
    if (key.market != SeasonalHistory::kFutures) {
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
    m_rows.assign(barCount, kNoValues);
    m_rowsKey.reset();

    // Bars directly before each bar in its calendar month, bar 0 not counted.
    std::vector<int> before(barCount, 0);
    for (std::size_t i = 2; i < barCount; ++i) {
        if (days[i].year == days[i - 1].year && days[i].month == days[i - 1].month) {
            before[i] = before[i - 1] + 1;
        }
    }

    const bool futures = key.market == SeasonalHistory::kFutures;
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

void Indicator_SEAS::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_INDICATOR_SHOW_SEAS1", s.trend1Shown);
    walk.Field("BOOL_INDICATOR_SHOW_SEAS2", s.trend2Shown);
    walk.Field("BOOL_INDICATOR_SHOW_SEAS_FILLED", s.fillShown);
    walk.Field("BOOL_INDICATOR_SHOW_SEAS_SCALE", s.lastYearScale);
    walk.Field("VAL_INDICATOR_SEAS_YEARS1", s.trend1Years);
    walk.Field("VAL_INDICATOR_SEAS_YEARS2", s.trend2Years);
    walk.Field("VAL_INDICATOR_SEAS_FILL", s.fillTrend);
    walk.Thresholds("SEAS", s.thresholds);
    walk.Field("VAL_INDICATOR_MPROB_YEARS", s.probabilityYears);
    walk.Thresholds("MPROB", s.probThresholds);
    walk.Field("VAL_INDICATOR_PorV_THRESH_MPROB", s.probThresholdKinds);
    walk.Field("BOOL_OVERLAY_SHOW_HISTAVG", s.averagesShown);
    walk.Field("BOOL_OVERLAY_SHOW_HISTAVG1", s.average1Shown);
    walk.Field("BOOL_OVERLAY_SHOW_HISTAVG2", s.average2Shown);
    walk.Field("BOOL_OVERLAY_HIST1_WEIGHT", s.average1Weighted);
    walk.Field("BOOL_OVERLAY_HIST2_WEIGHT", s.average2Weighted);
    walk.Field("INT_OVERLAY_HISTAVG1_YEARS", s.average1Years);
    walk.Field("INT_OVERLAY_HISTAVG2_YEARS", s.average2Years);
    walk.Field("LOGPEN_INDICATOR_SEAS1", s.trend1Pen);
    walk.Field("LOGPEN_INDICATOR_SEAS2", s.trend2Pen);
    walk.Field("LOGPEN_INDICATOR_SEASFILL", s.fillPen);
    walk.Field("LOGPEN_INDICATOR_MPROB", s.probabilityPen);
    walk.Field("LOGPEN_OVERLAY_HISTAVG1", s.average1Pen);
    walk.Field("LOGPEN_OVERLAY_HISTAVG2", s.average2Pen);
}

void Indicator_SEAS::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_SEAS::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_SEAS::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_SEAS::LinePen(bool get, int paramId, const LOGPEN& value) {
    Settings& s = m_settings;
    LOGPEN* pen = &s.trend1Pen;
    if (const int k = ThresholdIndex(paramId); k >= 0) {
        pen = &s.probThresholds.pens[static_cast<std::size_t>(k)];
    } else if (paramId >= 6 && paramId <= 9) {
        pen = &s.thresholds.pens[static_cast<std::size_t>(paramId - 6)];
    } else if (paramId == 1) {
        pen = &s.trend2Pen;
    } else if (paramId == 2) {
        pen = &s.fillPen;
    } else if (paramId == 3) {
        pen = &s.probabilityPen;
    } else if (paramId == 4) {
        pen = &s.average1Pen;
    } else if (paramId == 5) {
        pen = &s.average2Pen;
    }
    return Access(get, *pen, value, LOGPEN{});
}

double Indicator_SEAS::DoubleParam(bool get, int paramId, double value) {
    Settings& s = m_settings;
    double* level = &s.thresholds.levels[0];
    if (const int k = ThresholdIndex(paramId); k >= 0) {
        level = &s.probThresholds.levels[static_cast<std::size_t>(k)];
    } else if (paramId >= 1 && paramId <= 3) {
        level = &s.thresholds.levels[static_cast<std::size_t>(paramId)];
    }
    return Access(get, *level, value, -1.0);
}

bool Indicator_SEAS::BoolParam(bool get, int paramId, bool value) {
    Settings& s = m_settings;
    bool* flag = &s.trend1Shown;
    if (const int k = ThresholdIndex(paramId); k >= 0) {
        flag = &s.probThresholds.shown[static_cast<std::size_t>(k)];
    } else if (paramId >= 9 && paramId <= 12) {
        flag = &s.thresholds.shown[static_cast<std::size_t>(paramId - 9)];
    } else {
        switch (paramId) {
            case 1:
                flag = &s.trend2Shown;
                break;
            case 2:
                flag = &s.fillShown;
                break;
            case 3:
                flag = &s.lastYearScale;
                break;
            case 4:
                flag = &s.averagesShown;
                break;
            case 5:
                flag = &s.average1Shown;
                break;
            case 6:
                flag = &s.average2Shown;
                break;
            case 7:
                flag = &s.average1Weighted;
                break;
            case 8:
                flag = &s.average2Weighted;
                break;
            default:
                break;
        }
    }
    return Access(get, *flag, value, false);
}

int Indicator_SEAS::IntParam(bool get, int paramId, int value) {
    Settings& s = m_settings;
    std::int32_t* field = &s.trend1Years;
    if (const int k = ThresholdIndex(paramId); k >= 0) {
        field = &s.probThresholdKinds[static_cast<std::size_t>(k)];
    } else {
        switch (paramId) {
            case 1:
                field = &s.trend2Years;
                break;
            case 2:
                field = &s.fillTrend;
                break;
            case 3:
                field = &s.probabilityYears;
                break;
            case 4:
                field = &s.average1Years;
                break;
            case 5:
                field = &s.average2Years;
                break;
            default:
                break;
        }
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_SEAS::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + 3 * kPenBytes + 3 * 4 + kThresholdBytes + kPenBytes + 4 + kThresholdBytes + 4 * 4 + 5 +
           2 * kPenBytes + 2 * 4;
}

void Indicator_SEAS::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WriteBool(out, s.trend1Shown);
    WriteBool(out, s.trend2Shown);
    WriteBool(out, s.fillShown);
    WriteBool(out, s.lastYearScale);
    WritePen(out, s.trend1Pen);
    WritePen(out, s.trend2Pen);
    WritePen(out, s.fillPen);
    out.WriteInt32(s.trend1Years);
    out.WriteInt32(s.trend2Years);
    out.WriteInt32(s.fillTrend);
    WriteThresholds(out, s.thresholds);
    WritePen(out, s.probabilityPen);
    out.WriteInt32(s.probabilityYears);
    WriteThresholds(out, s.probThresholds);
    for (std::int32_t kind : s.probThresholdKinds) {
        out.WriteInt32(kind);
    }
    WriteBool(out, s.averagesShown);
    WriteBool(out, s.average1Shown);
    WriteBool(out, s.average2Shown);
    WriteBool(out, s.average1Weighted);
    WriteBool(out, s.average2Weighted);
    WritePen(out, s.average1Pen);
    WritePen(out, s.average2Pen);
    out.WriteInt32(s.average1Years);
    out.WriteInt32(s.average2Years);
}

void Indicator_SEAS::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.trend1Shown = ReadBool(in);
    read.trend2Shown = ReadBool(in);
    read.fillShown = ReadBool(in);
    read.lastYearScale = ReadBool(in);
    read.trend1Pen = ReadPen(in);
    read.trend2Pen = ReadPen(in);
    read.fillPen = ReadPen(in);
    read.trend1Years = in.ReadInt32();
    read.trend2Years = in.ReadInt32();
    read.fillTrend = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    read.probabilityPen = ReadPen(in);
    read.probabilityYears = in.ReadInt32();
    ReadThresholds(in, read.probThresholds);
    for (std::int32_t& kind : read.probThresholdKinds) {
        kind = in.ReadInt32();
    }
    read.averagesShown = ReadBool(in);
    read.average1Shown = ReadBool(in);
    read.average2Shown = ReadBool(in);
    read.average1Weighted = ReadBool(in);
    read.average2Weighted = ReadBool(in);
    read.average1Pen = ReadPen(in);
    read.average2Pen = ReadPen(in);
    read.average1Years = in.ReadInt32();
    read.average2Years = in.ReadInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block SEAS: a year count, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
