/*
 * Computes the Donchian channel into two-column rows with the Donchian kernel inside the standard
 * calculation. It maps the overlay's settings onto the shared parameter protocol, the settings
 * file and the workspace block through one Fields list. It draws no arrows, so the signal columns
 * go unused.
 */
#include "indicators/Indicator_DON.h"

#include "indicators/kernels/Donchian.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: the upper line, the lower line.
constexpr std::size_t kDonchianUpperColumn = 0;
constexpr std::size_t kDonchianLowerColumn = 1;

}  // namespace

template <class Visitor>
void Indicator_DON::Settings::Fields(Visitor& v, Settings& s) {
    // kSettingsOnly keeps this flag out of the workspace block, so only the settings file loads
    // and saves it.
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_DON", s.shown, kSettingsOnly);
    v.Int(kOtherParam, "VAL_OVERLAY_DON_PERIOD", s.period, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_OVERLAY_DON_UPPER", s.upperPen);
    v.Pen(kLowerPenParam, "LOGPEN_OVERLAY_DON_LOWER", s.lowerPen);
}

Indicator_DON::Indicator_DON() {
    LoadSettings();
}

double Indicator_DON::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Code 30 reads column 0; every other code, kLowerSeries or not, reads column 1.
    const std::size_t column = seriesCode == kUpperSeries ? kDonchianUpperColumn : kDonchianLowerColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_DON::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        // Only the period is passed; the kernel writes no signals.
        Donchian(m_calc, bars, m_rows, m_settings.period);
    });
}

void Indicator_DON::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_DON::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_DON::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_DON::ArrowColor(bool get, int paramId, COLORREF value) {
    // There is no COLORREF field, so every read and write answers 0 and stores nothing.
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_DON::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_DON::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_DON::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_DON::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_DON::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_DON::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_DON::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Reading over the current settings leaves shown, which no block holds, as it was.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
