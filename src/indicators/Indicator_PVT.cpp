#include "indicators/Indicator_PVT.h"

#include <cmath>
#include <limits>

#include "platform/Archive.h"
#include "platform/OleDate.h"

namespace indicators {

namespace {

constexpr int kCodesPerGroup = 7;
constexpr std::size_t kBlockLevels = 5;  // R2 to S2; S3 and R3 came later

// The row column of each code offset in a group: PP, S1, R1, S2, R2, S3, R3.
constexpr std::array<std::size_t, kCodesPerGroup> kColumns{
    PivotColumn::kPivot,          PivotColumn::kFirstSupport,     PivotColumn::kFirstResistance,
    PivotColumn::kSecondSupport,  PivotColumn::kSecondResistance, PivotColumn::kThirdSupport,
    PivotColumn::kThirdResistance};

// Keys of the levels in settings order.
constexpr std::array<std::string_view, Indicator_PVT::kLevelCount> kLevelShownKeys{
    "BOOL_INDICATOR_SHOW_PVT_SR", "BOOL_INDICATOR_SHOW_PVT_FR", "BOOL_INDICATOR_SHOW_PVT_PP",
    "BOOL_INDICATOR_SHOW_PVT_FS", "BOOL_INDICATOR_SHOW_PVT_SS", "BOOL_INDICATOR_SHOW_PVT_TS",
    "BOOL_INDICATOR_SHOW_PVT_TR"};
constexpr std::array<std::string_view, Indicator_PVT::kLevelCount> kLevelPenKeys{
    "LOGPEN_INDICATOR_PVT_SR", "LOGPEN_INDICATOR_PVT_FR", "LOGPEN_INDICATOR_PVT_PP",
    "LOGPEN_INDICATOR_PVT_FS", "LOGPEN_INDICATOR_PVT_SS", "LOGPEN_INDICATOR_PVT_TS",
    "LOGPEN_INDICATOR_PVT_TR"};

// The eighth double of a row, which no kernel fills: marks a kernel row as
// not written yet.
constexpr std::size_t kMarkColumn = 7;

IndicatorRows8 UnwrittenRow() {
    IndicatorRows8 row{};
    row[kMarkColumn] = std::numeric_limits<double>::quiet_NaN();
    return row;
}

// The day-change time as the session kernel takes it: that time of day on
// 1 January 1900. An hhmm value that is no time of day counts as midnight.
double DayChangeTime(int hhmm) {
    int hours = hhmm / 100;
    int minutes = hhmm % 100;
    if (hhmm < 0 || hours > 23 || minutes > 59) {
        hours = 0;
        minutes = 0;
    }
    return plat::OleDate(1900, 1, 1, hours, minutes).Raw();
}

// Drives a calendar kernel over the series one more bar at a time, from the
// bars driven before, and gives each new bar the levels in force on it: the
// row the kernel last wrote. The kernel can only write the row before the
// newest bar, when that bar starts a period.
template <class Kernel>
void InForceLevels(Bars bars, std::vector<IndicatorRows8>& kernelRows, std::vector<IndicatorRows8>& rows,
                   Kernel kernel) {
    if (kernelRows.size() > bars.size() || rows.size() != kernelRows.size()) {
        kernelRows.clear();
        rows.clear();
    }
    const std::size_t driven = kernelRows.size();
    IndicatorRows8 inForce = driven == 0 ? IndicatorRows8{} : rows[driven - 1];
    rows.resize(bars.size());
    for (std::size_t n = driven + 1; n <= bars.size(); ++n) {
        kernelRows.resize(n, UnwrittenRow());
        kernel(bars.first(n), kernelRows);
        if (n >= 2 && !std::isnan(kernelRows[n - 2][kMarkColumn])) {
            inForce = kernelRows[n - 2];
        }
        rows[n - 1] = inForce;
    }
}

}  // namespace

// The block holds the flags and pens of R2 to S2, then those of S3 and R3
// from the file version that added them.
template <class Visitor>
void Indicator_PVT::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_PVT_TYPE", s.pivotType);
    v.Bool(kHistoryShownParam, "BOOL_INDICATOR_SHOW_PVT_HIST", s.historyShown);
    const auto levels = [&v, &s](std::size_t first, std::size_t end, std::uint8_t since) {
        for (std::size_t level = first; level < end; ++level) {
            v.Bool(kFirstLevelShownParam + static_cast<int>(level), kLevelShownKeys[level],
                   s.levelShown[level], since);
        }
        for (std::size_t level = first; level < end; ++level) {
            const int param = level == kR2 ? kOtherParam : static_cast<int>(level);
            v.Pen(param, kLevelPenKeys[level], s.levelPens[level], since);
        }
    };
    levels(0, kBlockLevels, 0);
    levels(kBlockLevels, kLevelCount, kThirdLevelFileVersion);
    v.Bool(kOtherParam, {}, s.shown, kSettingsOnly);
    v.Bool(kDailyShownParam, "BOOL_INDICATOR_SHOW_PVT_DAILY", s.dailyShown, kSettingsOnly);
    v.Bool(kWeeklyShownParam, "BOOL_INDICATOR_SHOW_PVT_WEEKLY", s.weeklyShown, kSettingsOnly);
    v.Bool(kMonthlyShownParam, "BOOL_INDICATOR_SHOW_PVT_MONTHLY", s.monthlyShown, kSettingsOnly);
}

Indicator_PVT::Indicator_PVT() {
    LoadSettings();
}

double Indicator_PVT::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    if (seriesCode < kFirstSeries || seriesCode > kLastSeries) {
        return -1.0;
    }
    const auto group = static_cast<Group>((seriesCode - kFirstSeries) / kCodesPerGroup);
    const std::size_t column =
        kColumns[static_cast<std::size_t>((seriesCode - kFirstSeries) % kCodesPerGroup)];
    if (!m_groupDone[group].load()) {
        CalculateGroup(chartId, group);
    }
    const std::vector<IndicatorRows8>& rows = m_rows[group];
    if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= rows.size()) {
        return -1.0;
    }
    return rows[static_cast<std::size_t>(barIndex)][column];
}

void Indicator_PVT::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        BarPivots(m_calc, bars, m_rows[kBarGroup], static_cast<PivotFormula>(m_settings.pivotType));
        m_groupDone[kBarGroup].store(true);
    });
}

void Indicator_PVT::CalculateGroup(std::uint32_t chartId, Group group) {
    if (group == kBarGroup) {
        Calculate(chartId);
        return;
    }
    // Looked up before the series lock is taken, as the lookup takes the document's locks.
    const double dayChange = group == kDailyGroup ? DayChangeTime(ChartOf(chartId).dayChange) : 0.0;
    RunStandard(chartId, [this, group, dayChange](Bars bars, Signals /*signals*/) {
        const auto formula = static_cast<PivotFormula>(m_settings.pivotType);
        InForceLevels(bars, m_kernelRows[group], m_rows[group],
                      [this, group, formula, dayChange](Bars prefix, std::vector<IndicatorRows8>& rows) {
                          if (group == kWeeklyGroup) {
                              WeeklyPivots(m_calc, prefix, rows, formula);
                          } else if (group == kMonthlyGroup) {
                              MonthlyPivots(m_calc, prefix, rows, formula);
                          } else {
                              SessionPivots(m_calc, prefix, rows, formula, dayChange);
                          }
                      });
        m_groupDone[group].store(true);
    });
}

void Indicator_PVT::Reset(bool freeRows, int seriesCode) {
    Indicator_Data::Reset(freeRows, seriesCode);
    for (std::atomic<bool>& done : m_groupDone) {
        done.store(false);
    }
}

void Indicator_PVT::FreeRows() {
    for (std::size_t group = 0; group < kGroupCount; ++group) {
        m_rows[group].clear();
        m_kernelRows[group].clear();
        m_groupDone[group].store(false);
    }
}

void Indicator_PVT::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_PVT::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_PVT::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_PVT::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_PVT::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_PVT::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_PVT::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_PVT::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_PVT::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_PVT::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_PVT::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
