/*
 * Computes one power-weighted average of the bars through PowerWeightedAverage and returns it for
 * any series code. Each accessor kind has a single field, registered under kOtherParam, so the id
 * passed to an accessor never selects among fields. Stored defaults are taken only when all of
 * them are in range.
 */
#include "indicators/Indicator_MA_MAX.h"

#include <cmath>

#include "foundation/SettingsStore.h"
#include "indicators/kernels/HistoricVolatility.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kPowerKey = "VAL_OVERLAY_MAX_POWER";

}  // namespace

template <class Visitor>
void Indicator_MA_MAX::Settings::Fields(Visitor& v, Settings& s) {
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_MAX", s.shown, kSettingsOnly);
    v.Int(kOtherParam, "VAL_OVERLAY_MAX_PERIOD", s.period, kPeriodRange);
    // kMaxPower bounds the magnitude in both directions, so negative powers pass too: -3.0 is
    // accepted, but 10.5 and infinity are not.
    v.Double(kOtherParam, kPowerKey, s.power,
             [](double power) { return std::isfinite(power) && std::fabs(power) <= kMaxPower; });
    v.Pen(kOtherParam, "LOGPEN_OVERLAY_MAX", s.pen);
}

Indicator_MA_MAX::Indicator_MA_MAX() {
    LoadSettings();
}

// The series code is ignored, so every code reads the same vector.
double Indicator_MA_MAX::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_MA_MAX::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        // The signals go unused, so this average produces no arrows.
        PowerWeightedAverage(m_calc, bars, m_values, m_settings.period, m_settings.power);
    });
}

void Indicator_MA_MAX::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MA_MAX::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_MA_MAX::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_MA_MAX::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_MA_MAX::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_MA_MAX::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_MA_MAX::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_MA_MAX::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_MA_MAX::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_MA_MAX::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_MA_MAX::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // ReadBlock gets the current settings as its starting values.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
