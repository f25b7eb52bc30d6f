/*
 * Implements the fast stochastic indicator. Settings::Fields describes each setting to a visitor,
 * and the Indicator_Data helpers take m_settings for loading, saving, parameter access and archive
 * blocks. Calculate fills m_rows with (%K, %D) rows and signals through the FastStochastic kernel,
 * and GetValue then reads one column of those rows for a bar.
 */
#include "indicators/Indicator_FSTO.h"

#include "indicators/kernels/RangeOscillators.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: %K, %D.
constexpr std::size_t kKColumn = 0;
constexpr std::size_t kFastDColumn = 1;

constexpr std::string_view kFstoWord = "FSTO";

}  // namespace

template <class Visitor>
void Indicator_FSTO::Settings::Fields(Visitor& v, Settings& s) {
    // Period, the %D pen and the arrow colour share kOtherParam. Period and smoothing are checked
    // against kPeriodRange; calcType and arrowsShown are checked against kFlagRange.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_FSTO", s.period, kPeriodRange);
    v.Int(kSmoothingParam, "VAL_INDICATOR_SMOOTHING_FSTO", s.smoothing, kPeriodRange);
    v.Pen(kKPenParam, "LOGPEN_INDICATOR_FSTOPK", s.kPen);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_FSTOPD", s.dPen);
    v.Int(kCalcTypeParam, "VAL_INDICATOR_CALC_FSTO", s.calcType, kFlagRange);
    v.Thresholds(kFstoWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_FSTO", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_FSTO", s.arrowColor);
}

Indicator_FSTO::Indicator_FSTO() {
    // m_settings already holds the factory values, so stored defaults that LoadSettings rejects
    // leave those values in place.
    LoadSettings();
}

double Indicator_FSTO::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Only code 18 (kKSeries) selects %K. For example, code 18 reads column 0, and code 5 reads
    // column 1, the %D column.
    const std::size_t column = seriesCode == kKSeries ? kKColumn : kFastDColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_FSTO::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // levels[0] (default 80) and levels[1] (default 20) are the two crossing levels for
        // arrows; levels[2] and levels[3] are not passed.
        FastStochastic(m_calc, bars, m_rows, s.period, s.smoothing, s.calcType, s.thresholds.levels[0],
                       s.thresholds.levels[1], Cell(), signals);
    });
}

void Indicator_FSTO::SetDefaults() {
    // Resets to factory values only, unlike the constructor, which also applies the user's stored
    // defaults.
    m_settings = Settings{};
}

void Indicator_FSTO::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_FSTO::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_FSTO::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_FSTO::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_FSTO::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_FSTO::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_FSTO::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_FSTO::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_FSTO::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_FSTO::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
