/*
 * Computes the slow stochastic of a chart with the SlowStochastic kernel into three-column rows
 * and exposes its settings through typed parameter accessors and an archive block.
 * Settings::Fields lists each stored field once with its parameter id, stored name and range
 * check. Calculate fills m_rows inside RunStandard. GetValue then reads the slow %K from column 0
 * or the %D from column 1, chosen by series code.
 */
#include "indicators/Indicator_SSTO.h"

#include "indicators/kernels/RelativeStrength.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: the slow %K, %D.
constexpr std::size_t kSlowKColumn = 0;
constexpr std::size_t kSlowDColumn = 1;

constexpr std::string_view kSstoWord = "SSTO";
// The calcType for which Calculate asks the kernel for simple averaging; any other value passes
// false.
constexpr int kSimpleAveraging = 1;

}  // namespace

template <class Visitor>
void Indicator_SSTO::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_SSTO", s.period, kPeriodRange);
    // Both smoothing periods share kPeriodRange with the main period and reach the kernel in this
    // same order, %D before %K.
    v.Int(kDSmoothingParam, "VAL_INDICATOR_DSMOOTHING_SSTO", s.dSmoothing, kPeriodRange);
    v.Int(kKSmoothingParam, "VAL_INDICATOR_KSMOOTHING_SSTO", s.kSmoothing, kPeriodRange);
    // The %K pen uses kOtherParam, the id shared by fields that have no id of their own, while the
    // %D pen has kDPenParam.
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_SSTOPK", s.kPen);
    v.Pen(kDPenParam, "LOGPEN_INDICATOR_SSTOPD", s.dPen);
    // kFlagRange keeps calcType at 0 or 1, and Calculate compares it with kSimpleAveraging.
    v.Int(kCalcTypeParam, "VAL_INDICATOR_CALC_SSTO", s.calcType, kFlagRange);
    v.Thresholds(kSstoWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_SSTO", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_SSTO", s.arrowColor);
}

Indicator_SSTO::Indicator_SSTO() {
    LoadSettings();
}

double Indicator_SSTO::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Only kSlowKSeries reads %K; every other series code, including unknown ones, reads %D.
    const std::size_t column = seriesCode == kSlowKSeries ? kSlowKColumn : kSlowDColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows3& row) { return row[column]; });
}

void Indicator_SSTO::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        SlowStochastic(m_calc, bars, m_rows, s.period, s.dSmoothing, s.kSmoothing,
                       s.calcType == kSimpleAveraging, s.thresholds.levels[0], s.thresholds.levels[1], Cell(),
                       signals);
    });
}

void Indicator_SSTO::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_SSTO::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_SSTO::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_SSTO::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_SSTO::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_SSTO::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_SSTO::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_SSTO::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_SSTO::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_SSTO::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_SSTO::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Starts from the factory Settings{} rather than the current settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
