/*
 * Connects Williams accumulation/distribution to stored defaults, parameter access, workspace
 * blocks and the WilliamsAD kernel. Calculate calls the kernel with only the ADMA period, and the
 * kernel fills the two-column rows and the arrow signals. GetValue reads either the A/D line
 * column or the ADMA column of one row.
 */
#include "indicators/Indicator_WAD.h"

#include <algorithm>

#include "indicators/kernels/UltimateOscillator.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: the A/D line, its average.
constexpr std::size_t kLineColumn = 0;
constexpr std::size_t kAdAverageColumn = 1;

constexpr std::string_view kWadWord = "AD";

}  // namespace

template <class Visitor>
void Indicator_WAD::Settings::Fields(Visitor& v, Settings& s) {
    // This period, checked against kPeriodRange, is the only setting that feeds the kernel.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_ADMA", s.period, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_AD", s.linePen);
    v.Pen(kAveragePenParam, "LOGPEN_INDICATOR_ADMA", s.averagePen);
    // averageShown never reaches the kernel: the ADMA column and its crossing arrows are computed
    // whether or not the average is shown.
    v.Bool(kOtherParam, "BOOL_INDICATOR_SHOW_ADMA", s.averageShown);
    v.Thresholds(kWadWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_AD", s.thresholdKind, kFlagRange);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_AD", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_AD", s.arrowColor);
}

Indicator_WAD::Indicator_WAD() {
    LoadSettings();
}

double Indicator_WAD::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Code 1 reads the A/D line. Codes 0, 2 and every other value read the ADMA.
    const std::size_t column = seriesCode == kLineSeries ? kLineColumn : kAdAverageColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_WAD::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        // The thresholds and thresholdKind are not passed, so they affect neither the rows nor the
        // arrows.
        WilliamsAD(m_calc, bars, m_rows, m_settings.period, Cell(), signals);
    });
}

void Indicator_WAD::SetDefaults() {
    // This resets in memory only; the stored defaults remain until SaveSettings runs.
    m_settings = Settings{};
}

void Indicator_WAD::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_WAD::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_WAD::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_WAD::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_WAD::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_WAD::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_WAD::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_WAD::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_WAD::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_WAD::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is read over factory Settings{}, not over m_settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
