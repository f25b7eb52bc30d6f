/*
 * Connects the ultimate oscillator's settings to stored defaults, parameter access, workspace
 * blocks and the UltimateOscillator kernel. Calculate passes the three periods and the first two
 * threshold levels, so those two thresholds steer the arrows as well as the display. The kernel
 * fills one double per bar in m_rows and also fills m_trueRanges, and GetValue reads m_rows back.
 */
#include "indicators/Indicator_ULT.h"

#include "indicators/kernels/UltimateOscillator.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kUltWord = "ULT";

}  // namespace

template <class Visitor>
void Indicator_ULT::Settings::Fields(Visitor& v, Settings& s) {
    // All three periods share kPeriodRange, so a stored set fails as a whole if any one of them
    // falls outside it.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD1_ULT", s.period1, kPeriodRange);
    v.Int(kPeriod2Param, "VAL_INDICATOR_PERIOD2_ULT", s.period2, kPeriodRange);
    v.Int(kPeriod3Param, "VAL_INDICATOR_PERIOD3_ULT", s.period3, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_ULT", s.linePen);
    v.Thresholds(kUltWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_ULT", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_ULT", s.arrowColor);
}

Indicator_ULT::Indicator_ULT() {
    LoadSettings();
}

double Indicator_ULT::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // The rows are plain doubles, so the series code plays no part and the accessor returns the
    // value itself.
    return StandardValue(chartId, m_rows, barIndex, [](double value) { return value; });
}

void Indicator_ULT::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // levels[0] is threshold 1 (70 by default) and levels[1] is threshold 2 (30). Thresholds 3
        // and 4 never reach the kernel. An edit made through DoubleParam changes the arrows only
        // after the next Calculate.
        UltimateOscillator(m_calc, bars, m_rows, s.period1, s.period2, s.period3, s.thresholds.levels[0],
                           s.thresholds.levels[1], Cell(), signals, m_trueRanges);
    });
}

void Indicator_ULT::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ULT::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_ULT::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_ULT::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_ULT::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_ULT::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_ULT::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_ULT::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_ULT::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_ULT::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_ULT::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is read over factory Settings{}, not over the current settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
