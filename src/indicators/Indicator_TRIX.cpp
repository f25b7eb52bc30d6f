/*
 * Connects the TRIX indicator's settings to stored defaults, parameter access, workspace blocks
 * and the TRIX kernel. Settings::Fields lists each setting once, with its parameter id, stored key
 * and range, and the shared helpers take the whole settings record. Calculate hands the settings
 * to the kernel, which fills m_rows and the arrow signals. GetValue then reads one column of a
 * row.
 */
#include "indicators/Indicator_TRIX.h"

#include <algorithm>

#include "indicators/kernels/Trix.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: TRIX, the signal line.
constexpr std::size_t kTrixColumn = 0;
constexpr std::size_t kSignalColumn = 1;

// Passed to v.Thresholds, which takes this word in place of a key per threshold field.
constexpr std::string_view kTrixWord = "TRIX";

}  // namespace

template <class Visitor>
void Indicator_TRIX::Settings::Fields(Visitor& v, Settings& s) {
    // kOtherParam marks the field that an id reaches when no other field of that kind claims it,
    // so an unrecognised IntParam id lands on the period.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_TRIX", s.period, kPeriodRange);
    v.Int(kSignalPeriodParam, "VAL_INDICATOR_SIGNAL_TRIX", s.signalPeriod, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_TRIX", s.linePen);
    v.Pen(kSignalPenParam, "LOGPEN_INDICATOR_TRIX2", s.signalPen);
    v.Int(kStyleParam, "VAL_INDICATOR_STYLE_TRIX", s.style, kFlagRange);
    v.Thresholds(kTrixWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_TRIX", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_TRIX", s.arrowColor);
    // Ints covers all four thresholdKind entries, and each is checked against kFlagRange.
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_TRIX", s.thresholdKind, kFlagRange);
}

Indicator_TRIX::Indicator_TRIX() {
    LoadSettings();
}

double Indicator_TRIX::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Only code 20 selects column 0. Codes 0, 19, 21 and every other value read the signal column.
    const std::size_t column = seriesCode == kTrixSeries ? kTrixColumn : kSignalColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows5& row) { return row[column]; });
}

void Indicator_TRIX::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // Style is passed along because it decides which crossings become arrows. A changed
        // period, signal period or style shows in the rows only after Calculate runs again.
        TRIX(m_calc, bars, m_rows, s.period, s.signalPeriod, s.style, Cell(), signals);
    });
}

void Indicator_TRIX::SetDefaults() {
    // This resets the settings in memory only; the stored defaults stay as they are until
    // SaveSettings runs.
    m_settings = Settings{};
}

void Indicator_TRIX::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_TRIX::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_TRIX::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_TRIX::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_TRIX::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_TRIX::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_TRIX::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_TRIX::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_TRIX::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_TRIX::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is read over factory Settings{}, not over the current m_settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
