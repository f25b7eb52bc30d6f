/*
 * Computes historic volatility for a chart. Calculate hands only the period to the
 * HistoricVolatility kernel, which fills m_rows, and GetValue reads column 0 of a row whatever the
 * series code. Settings go through the same shared Indicator_Data helpers as the other indicators,
 * keyed by Settings::Fields.
 */
#include "indicators/Indicator_HVOL.h"

#include "indicators/kernels/HistoricVolatility.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kHvolWord = "HVOL";

}  // namespace

template <class Visitor>
void Indicator_HVOL::Settings::Fields(Visitor& v, Settings& s) {
    // With kOtherParam on the one Int field, every IntParam id reads or writes the period.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_HVOL", s.period, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_HVOL", s.mainPen);
    // kOtherParam again, so any BoolParam id that no threshold claims lands on relativeScale.
    v.Bool(kOtherParam, "BOOL_INDICATOR_RELATIVE_HVOL", s.relativeScale);
    v.Thresholds(kHvolWord, s.thresholds);
}

Indicator_HVOL::Indicator_HVOL() {
    LoadSettings();
}

double Indicator_HVOL::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // Column 1, the bar's log return, is filled by the kernel but never returned here.
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows2& row) { return row[0]; });
}

void Indicator_HVOL::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        HistoricVolatility(m_calc, bars, m_rows, m_settings.period);
    });
}

void Indicator_HVOL::SetDefaults() {
    // relativeScale has no factory value: the drawer's choice stays.
    const bool relativeScale = m_settings.relativeScale;
    m_settings = Settings{};
    m_settings.relativeScale = relativeScale;
}

void Indicator_HVOL::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_HVOL::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_HVOL::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_HVOL::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_HVOL::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_HVOL::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_HVOL::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_HVOL::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_HVOL::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_HVOL::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Missing block fields take factory values, relativeScale included, even though SetDefaults
    // preserves it.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
