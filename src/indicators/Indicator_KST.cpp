/*
 * Computes the Know Sure Thing line and its trigger for a chart. Calculate passes four
 * rate-of-change periods, four average periods, the average type and the trigger period to the KST
 * kernel. The kernel fills m_rows with (KST, trigger) pairs, uses m_rocs and m_averages as
 * per-rate buffers and marks arrows into the signals at Cell(). GetValue reads one column of a
 * row, and FreeRows empties m_rows and every buffer.
 */
#include "indicators/Indicator_KST.h"

#include <algorithm>
#include <string>

#include "indicators/kernels/RateOfChange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: the KST, the trigger.
constexpr std::size_t kKstColumn = 0;
constexpr std::size_t kTriggerColumn = 1;

constexpr std::string_view kKstWord = "KST";
// averageType is checked against Choices of this count.
constexpr int kAverageTypes = 3;
// The fourth average period has its own key.
constexpr std::array<std::string_view, 4> kAverageKeys{
    "VAL_INDICATOR_KST_PERIOD1", "VAL_INDICATOR_KST_PERIOD2", "VAL_INDICATOR_KST_PERIOD3",
    "VAL_INDICATOR_KST_OFFSET4"};

// Builds the one-based key for rate k: RocKey(0) gives "VAL_INDICATOR_KST_ROCPERIOD1" and
// RocKey(3) gives "VAL_INDICATOR_KST_ROCPERIOD4".
std::string RocKey(std::size_t k) {
    return "VAL_INDICATOR_KST_ROCPERIOD" + std::to_string(k + 1);
}

}  // namespace

template <class Visitor>
void Indicator_KST::Settings::Fields(Visitor& v, Settings& s) {
    // Rate 0 takes kOtherParam, so it catches any Int id that no other field claims.
    v.Int(kOtherParam, RocKey(0), s.rocPeriods[0], kPeriodRange);
    for (std::size_t k = 1; k < s.rocPeriods.size(); ++k) {
        // Ids are kRocPeriodParam + k, so rates 1 to 3 take ids 1 to 3.
        v.Int(kRocPeriodParam + static_cast<int>(k), RocKey(k), s.rocPeriods[k], kPeriodRange);
    }
    for (std::size_t k = 0; k < s.averagePeriods.size(); ++k) {
        // Average k takes id 4 + k, so averagePeriods[3] is id 7 and uses the fourth entry of
        // kAverageKeys; these ids stay below kAverageTypeParam (8).
        v.Int(kAveragePeriodParam + static_cast<int>(k), kAverageKeys[k], s.averagePeriods[k], kPeriodRange);
    }
    v.Int(kAverageTypeParam, "VAL_INDICATOR_KST_TYPE", s.averageType, Choices(kAverageTypes));
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_KST", s.mainPen);
    v.Thresholds(kKstWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_KST", s.thresholdKind, kFlagRange);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_KST", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_KST", s.arrowColor);
    v.Int(kTriggerPeriodParam, "VAL_INDICATOR_KST_PERIOD_TRIG", s.triggerPeriod, kPeriodRange);
    // drawnType is given no range argument, unlike every other Int field here.
    v.Int(kDrawnTypeParam, "VAL_INDICATOR_KST_DRAWN_TYPE", s.drawnType);
    v.Pen(kTriggerPenParam, "LOGPEN_INDICATOR_KST_TRIG", s.triggerPen);
}

Indicator_KST::Indicator_KST() {
    LoadSettings();
}

double Indicator_KST::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Code 7 reads the KST column; every other code, unknown ones included, reads the trigger.
    const std::size_t column = seriesCode == kKstSeries ? kKstColumn : kTriggerColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_KST::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        KST(m_calc, bars, m_rows, s.averageType, s.averagePeriods, s.rocPeriods, s.triggerPeriod, Cell(),
            signals, m_rocs, m_averages);
    });
}

void Indicator_KST::FreeRows() {
    m_rows.clear();
    // One loop serves both arrays because m_rocs and m_averages each hold four vectors.
    for (std::size_t k = 0; k < m_rocs.size(); ++k) {
        m_rocs[k].clear();
        m_averages[k].clear();
    }
}

void Indicator_KST::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_KST::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_KST::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_KST::ArrowColor(bool get, int paramId, COLORREF value) {
    // Unlike the other accessors and indicators, the fallback here is the passed value itself, not
    // 0.
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_KST::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_KST::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_KST::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_KST::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_KST::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_KST::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_KST::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Fields missing from an older block take factory values.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
