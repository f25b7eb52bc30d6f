/*
 * Wraps the ATR trailing-stop kernel as a chart overlay. Calculate passes the period, factor and
 * signals to ATRTrailingStop, which fills m_values with one stop per bar and is also handed m_atr
 * to keep between runs. GetValue reads a stop back and rounds it to the price step. Settings pass
 * through the shared helpers for stored defaults, parameter access and the workspace block, and
 * Serialize forces the tagged layout when reading.
 */
#include "indicators/Indicator_ATRO.h"

#include <algorithm>
#include <cmath>

#include "foundation/SettingsStore.h"
#include "indicators/kernels/AverageTrueRange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kLineTypeId = 1;
constexpr int kLineStyleId = 2;
// Id 100 reaches the arrow colour, while ArrowColor with any other id reaches the line colour
// through kOtherParam.
constexpr int kAtrStopArrowColorId = 100;
constexpr std::string_view kFactorKey = "VAL_OVERLAY_ATRO_FACTOR";

}  // namespace

// lineType has no range of its own: the drawer alone reads it.
template <class Visitor>
void Indicator_ATRO::Settings::Fields(Visitor& v, Settings& s) {
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_ATRO", s.shown);
    v.Int(kOtherParam, "VAL_OVERLAY_ATRO_PERIOD", s.period, kPeriodRange);
    v.Int(kLineTypeId, "VAL_OVERLAY_ATRO_TYPE", s.lineType);
    v.Int(kLineStyleId, "VAL_OVERLAY_ATRO_STYLE", s.lineStyle, Choices(kLineStyleCount));
    // A factor that is NaN, infinite, zero or negative (e.g. 0.0 or -1.5) fails the range check,
    // so stored defaults holding it are ignored as a whole.
    v.Double(kOtherParam, kFactorKey, s.factor,
             [](double factor) { return std::isfinite(factor) && factor > 0.0; });
    v.Color(kOtherParam, "COLOR_OVERLAY_ATRO", s.lineColor);
    v.Color(kAtrStopArrowColorId, "COLOR_OVERLAY_ATRO_ARROW", s.arrowColor);
    v.Int(kArrowsShownParam, "BOOL_OVERLAY_ATRO_SHOW_ARROW", s.arrowsShown, kFlagRange);
}

Indicator_ATRO::Indicator_ATRO() {
    LoadSettings();
}

double Indicator_ATRO::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    const double value = StandardValue(chartId, m_values, barIndex, [](double stop) { return stop; });
    // An index outside the rows returns StandardValue's answer unrounded, so only a real stop goes
    // through RoundToCalculatedStep.
    if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= m_values.size()) {
        return value;
    }
    return RoundToCalculatedStep(value);
}

void Indicator_ATRO::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        // Unlike the ATR indicator, this kernel receives the signals, where the turns of the stop
        // are marked.
        ATRTrailingStop(m_calc, bars, m_values, m_settings.period, m_settings.factor, signals, m_atr);
    });
}

void Indicator_ATRO::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ATRO::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_ATRO::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_ATRO::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_ATRO::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_ATRO::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_ATRO::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_ATRO::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

bool Indicator_ATRO::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Raises the version to at least kTaggedFileVersion. A file written at an older version is
    // read as if it were tagged, and a newer one is read as it is.
    return Indicator_Data::Serialize(in, std::max(fileVersion, kTaggedFileVersion));
}

std::size_t Indicator_ATRO::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_ATRO::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_ATRO::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // m_settings, not Settings{}, is the starting value, as in the Bollinger, band-width and
    // money-flow classes.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
