/*
 * Binds the rate-of-change pane to the shared indicator helpers. Calculate runs the RateOfChange
 * kernel with the set period through RunStandard and writes one percentage per bar into m_rows.
 * GetValue returns that bar's value whatever the series code. Settings, parameters and archive
 * blocks all go through helpers given m_settings and its Fields list.
 */
#include "indicators/Indicator_ROC.h"

#include <algorithm>

#include "indicators/kernels/RateOfChange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// This word is passed to the Thresholds visitor for the four threshold entries.
constexpr std::string_view kRocWord = "ROC";

}  // namespace

template <class Visitor>
void Indicator_ROC::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_ROC", s.period, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_ROC", s.linePen);
    v.Thresholds(kRocWord, s.thresholds);
    // Each of the four thresholds has its own kind, and each kind is limited to 0 or 1.
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_ROC", s.thresholdKind, kFlagRange);
}

Indicator_ROC::Indicator_ROC() {
    LoadSettings();
}

double Indicator_ROC::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // The projection returns the stored double unchanged, so every series code reads the same
    // value.
    return StandardValue(chartId, m_rows, barIndex, [](double value) { return value; });
}

void Indicator_ROC::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        // The signals are ignored because the rate of change draws no arrows.
        RateOfChange(m_calc, bars, m_rows, m_settings.period);
    });
}

void Indicator_ROC::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ROC::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_ROC::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_ROC::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_ROC::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_ROC::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_ROC::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_ROC::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_ROC::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_ROC::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_ROC::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is read over Settings{}, so fields it lacks take factory values.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
