/*
 * Wraps the band-width kernel as a single-line indicator, set up with a period, band type, price
 * component and deviation in hundredths. Calculate calls BandWidth, which fills m_values with one
 * value per bar and is also handed m_bands. GetValue reads a value back by bar for any series
 * code. Settings go through the shared helpers for stored defaults, parameter access and the
 * workspace block.
 */
#include "indicators/Indicator_BW.h"

#include <algorithm>

#include "indicators/kernels/Bollinger.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kBwWord = "BW";

}  // namespace

template <class Visitor>
void Indicator_BW::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_BW_PERIOD", s.period, kPeriodRange);
    v.Int(kBandTypeParam, "VAL_INDICATOR_BW_TYPE", s.bandType, Choices(kBandTypeChoices));
    v.Int(kComponentParam, "VAL_INDICATOR_BW_DATA", s.component, Choices(kBandComponentChoices));
    // Deviation is in hundredths, bounded from 0 to kMaxBandDeviationHundredths.
    v.Int(kDeviationParam, "VAL_INDICATOR_BW_DEVIATION", s.deviation,
          IntRange{0, kMaxBandDeviationHundredths});
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_BW", s.mainPen);
    // Blocks keep the present thresholds.
    v.Thresholds(kBwWord, s.thresholds, kSettingsOnly);
    // thresholdKind is settings-only as well, so a workspace block leaves both threshold fields as
    // they are.
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_BW", s.thresholdKind, kFlagRange, kSettingsOnly);
}

Indicator_BW::Indicator_BW() {
    LoadSettings();
}

// The series code is ignored, so every code gives the same band width at a bar.
double Indicator_BW::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_BW::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        // Signals is unused, so this indicator is given nothing to mark.
        BandWidth(m_calc, bars, m_values, s.period, s.bandType, s.component, s.deviation, m_bands);
    });
}

void Indicator_BW::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_BW::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_BW::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_BW::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_BW::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_BW::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_BW::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_BW::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_BW::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_BW::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_BW::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Starts from the present settings, which keeps the settings-only thresholds when a block is
    // read.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
