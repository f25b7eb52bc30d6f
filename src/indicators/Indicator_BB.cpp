/*
 * Wraps the Bollinger kernel as a three-line chart overlay. Calculate hands the period, band type,
 * price component and deviation to BollingerBands, which fills m_rows with one (upper, middle,
 * lower) row per bar. GetValue picks a column by series code. Settings go through the shared
 * helpers for stored defaults, parameter access and the workspace block.
 */
#include "indicators/Indicator_BB.h"

#include "indicators/kernels/Bollinger.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: upper, middle and lower band.
constexpr std::size_t kUpperBandColumn = 0;
constexpr std::size_t kMiddleBandColumn = 1;
constexpr std::size_t kLowerBandColumn = 2;

}  // namespace

template <class Visitor>
void Indicator_BB::Settings::Fields(Visitor& v, Settings& s) {
    // shown is kept in the settings file only, so a workspace block neither writes nor replaces
    // it.
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_BB", s.shown, kSettingsOnly);
    v.Int(kOtherParam, "VAL_OVERLAY_BB_PERIOD", s.period, kPeriodRange);
    v.Int(kBandTypeParam, "VAL_OVERLAY_BB_TYPE", s.bandType, Choices(kBandTypeChoices));
    v.Int(kComponentParam, "VAL_OVERLAY_BB_DATA", s.component, Choices(kBandComponentChoices));
    // Deviation is in hundredths: the default 200 means 2 standard deviations, and the allowed
    // range runs from 0 to kMaxBandDeviationHundredths.
    v.Int(kDeviationParam, "VAL_OVERLAY_BB_DEVIATION", s.deviation, IntRange{0, kMaxBandDeviationHundredths});
    v.Pen(kOtherParam, "LOGPEN_OVERLAY_BB_UPPER", s.upperPen);
    v.Pen(kMiddlePenParam, "LOGPEN_OVERLAY_BB_MIDDLE", s.middlePen);
    v.Pen(kLowerPenParam, "LOGPEN_OVERLAY_BB_LOWER", s.lowerPen);
}

Indicator_BB::Indicator_BB() {
    LoadSettings();
}

double Indicator_BB::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Series 106 reads column 0, 29 reads column 1 and 107 reads column 2. For example, code 107
    // at bar 5 gives the lower band stored in row 5, column 2.
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kUpperSeries, kUpperBandColumn},
                        {kMiddleSeries, kMiddleBandColumn},
                        {kLowerSeries, kLowerBandColumn}});
}

void Indicator_BB::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        // Signals is unused here, so the bands mark nothing.
        BollingerBands(m_calc, bars, m_rows, s.period, s.bandType, s.component, s.deviation);
    });
}

void Indicator_BB::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_BB::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_BB::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_BB::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_BB::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_BB::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_BB::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_BB::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_BB::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_BB::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_BB::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Passing m_settings keeps shown as it stands, since the block does not carry it.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
