/*
 * %B indicator. Calculate passes the period, band type, component and deviation to the PercentB
 * kernel, which fills m_bands and m_values. GetValue reads m_values for any series code. The
 * thresholds and their kinds are marked settings-only, so the workspace block skips them.
 * ReadFields therefore reads over the present settings, which keeps those fields.
 */
#include "indicators/Indicator_PRCB.h"

#include <algorithm>

#include "indicators/kernels/Donchian.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kPrcbWord = "PRCB";

}  // namespace

template <class Visitor>
void Indicator_PRCB::Settings::Fields(Visitor& v, Settings& s) {
    // The period sits under kOtherParam, so IntParam's catch-all id reaches it.
    v.Int(kOtherParam, "VAL_INDICATOR_PRCB_PERIOD", s.period, kPeriodRange);
    v.Int(kBandTypeParam, "VAL_INDICATOR_PRCB_TYPE", s.bandType, Choices(kBandTypeChoices));
    v.Int(kComponentParam, "VAL_INDICATOR_PRCB_DATA", s.component, Choices(kBandComponentChoices));
    // Deviation is in hundredths, so the default of 200 is two standard deviations.
    v.Int(kDeviationParam, "VAL_INDICATOR_PRCB_DEVIATION", s.deviation,
          IntRange{0, kMaxBandDeviationHundredths});
    v.Int(kStyleParam, "VAL_INDICATOR_PRCB_STYLE", s.style);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_PRCB", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_PRCB", s.arrowColor);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_PRCB_UP", s.upPen);
    // kDownPenParam equals kBandTypeParam. The pen and the int are reached through different
    // accessors.
    v.Pen(kDownPenParam, "LOGPEN_INDICATOR_PRCB_DOWN", s.downPen);
    // Blocks keep the present thresholds.
    v.Thresholds(kPrcbWord, s.thresholds, kSettingsOnly);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_PRCB", s.thresholdKind, kFlagRange, kSettingsOnly);
}

Indicator_PRCB::Indicator_PRCB() {
    LoadSettings();
}

double Indicator_PRCB::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_PRCB::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        PercentB(m_calc, bars, m_values, s.period, s.bandType, s.component, s.deviation, Cell(), signals,
                 m_bands);
    });
}

void Indicator_PRCB::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_PRCB::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_PRCB::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_PRCB::ArrowColor(bool get, int paramId, COLORREF value) {
    // The fallback is the caller's own value.
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_PRCB::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_PRCB::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_PRCB::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_PRCB::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_PRCB::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_PRCB::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_PRCB::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Reading over m_settings, not over factory Settings, is what keeps the settings-only
    // thresholds through a workspace load.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
