/*
 * Wraps the Chaikin money flow kernel as an indicator with zero-crossing arrows. Calculate decides
 * from the chart's time frame whether the series is daily. ChaikinMoneyFlow then fills m_values
 * with one value per bar and is also handed m_flowVolumes. GetValue reads a value back for any
 * series code. Settings go through the shared helpers, with the period kept out of the workspace
 * block.
 */
#include "indicators/Indicator_CMF.h"

#include <algorithm>

#include "indicators/kernels/MoneyFlow.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kCmfWord = "CMF";

}  // namespace

template <class Visitor>
void Indicator_CMF::Settings::Fields(Visitor& v, Settings& s) {
    // The period is kept in the settings file only: blocks keep the present one.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_CMF", s.period, kPeriodRange, kSettingsOnly);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_CMF", s.positivePen);
    v.Pen(kNegativePenParam, "LOGPEN_INDICATOR_CMF2", s.negativePen);
    // style is given no range, so the range check does not limit it.
    v.Int(kStyleParam, "VAL_INDICATOR_STYLE_CMF", s.style);
    v.Thresholds(kCmfWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_CMF", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_CMF", s.arrowColor);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_CMF", s.thresholdKind, kFlagRange);
}

Indicator_CMF::Indicator_CMF() {
    LoadSettings();
}

double Indicator_CMF::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_CMF::Calculate(std::uint32_t chartId) {
    // Time frames of kDailyMinutes or more count as daily. The flag is worked out once, before the
    // run, and captured by value into the kernel call.
    const bool daily = MinutesOfTimeFrame(TimeFrameCode()) >= kDailyMinutes;
    RunStandard(chartId, [this, daily](Bars bars, Signals signals) {
        ChaikinMoneyFlow(m_calc, bars, m_values, m_settings.period, Cell(), daily, signals, m_flowVolumes);
    });
}

void Indicator_CMF::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_CMF::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_CMF::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_CMF::ArrowColor(bool get, int paramId, COLORREF value) {
    // Passing value as the last argument makes a write answer the colour just stored, instead of 0
    // as in the other classes.
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_CMF::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_CMF::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_CMF::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_CMF::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_CMF::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_CMF::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_CMF::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Starting from m_settings keeps the period the indicator already has, since the block carries
    // none.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
