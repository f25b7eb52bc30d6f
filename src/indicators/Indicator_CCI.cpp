/*
 * Wraps the commodity channel index kernel as an indicator with arrows. Calculate hands the
 * period, cciType and the first two threshold levels to CCI, which fills m_rows with four columns
 * per bar and marks signals in the indicator's cell. GetValue answers only the first column.
 * Settings go through the shared helpers for stored defaults, parameter access and the workspace
 * block.
 */
#include "indicators/Indicator_CCI.h"

#include <algorithm>

#include "indicators/kernels/RangeOscillators.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kCciWord = "CCI";

}  // namespace

template <class Visitor>
void Indicator_CCI::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_CCI", s.period, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_CCI", s.mainPen);
    // cciType is checked with kFlagRange, so only its two kinds pass.
    v.Int(kCciTypeParam, "VAL_INDICATOR_TYPE_CCI", s.cciType, kFlagRange);
    v.Thresholds(kCciWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_CCI", s.thresholdKind, kFlagRange);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_CCI", s.arrowsShown, kFlagRange);
    // kArrowColorParam equals kThresholdParam, so the arrow colour shares its id with the first
    // threshold's parameters.
    v.Color(kArrowColorParam, "COLOR_INDICATOR_ARROW_CCI", s.arrowColor);
    v.Bool(kOtherParam, "BOOL_INDICATOR_DISPAS_CCI", s.displayAs);
    // The W-CCI colours take ids 0 and 1, apart from the arrow colour's id.
    v.Color(kWcciUpColorParam, "COLOR_INDICATOR_WCCI_UP", s.wcciUpColor);
    v.Color(kWcciDownColorParam, "COLOR_INDICATOR_WCCI_Down", s.wcciDownColor);
}

Indicator_CCI::Indicator_CCI() {
    LoadSettings();
}

double Indicator_CCI::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // Only column 0, the CCI, is answered, whatever the series code.
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows4& row) { return row[0]; });
}

void Indicator_CCI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // levels[0] and levels[1] are the first two thresholds, 100 and -100 by default, which the
        // W-CCI kind uses for its crossings.
        CCI(m_calc, bars, m_rows, s.period, s.cciType, s.thresholds.levels[0], s.thresholds.levels[1], Cell(),
            signals);
    });
}

void Indicator_CCI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_CCI::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_CCI::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_CCI::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_CCI::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_CCI::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_CCI::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_CCI::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_CCI::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_CCI::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_CCI::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Starts from factory settings, not the present ones.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
