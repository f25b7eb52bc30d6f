/*
 * Computes the relative strength index of a chart through the RSI kernel and exposes its settings
 * through typed parameter accessors and an archive block. Settings::Fields is a template that
 * lists each stored field once, with its parameter id, stored name and range check, for any
 * visitor to walk. Calculate fills m_rows inside RunStandard, and GetValue then reads the first
 * column of the requested bar's row.
 */
#include "indicators/Indicator_RSI.h"

#include "indicators/kernels/RelativeStrength.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kRsiWord = "RSI";

}  // namespace

template <class Visitor>
void Indicator_RSI::Settings::Fields(Visitor& v, Settings& s) {
    // The period, line pen and arrow colour all use kOtherParam and differ only in field kind
    // (Int, Pen, Color).
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_RSI", s.period, kPeriodRange);
    // The kernel computes no averages for an unknown averaging kind.
    v.Int(kCalcTypeParam, "VAL_INDICATOR_CALC_RSI", s.calcType, Choices(kRsiAveragingChoices));
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_RSI", s.linePen);
    v.Thresholds(kRsiWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_RSI", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_RSI", s.arrowColor);
}

Indicator_RSI::Indicator_RSI() {
    LoadSettings();
}

double Indicator_RSI::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // The series code is ignored, so every code reads column 0 of the bar's row.
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows5& row) { return row[0]; });
}

void Indicator_RSI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // Only the first two threshold levels reach the kernel.
        RSI(m_calc, bars, m_rows, s.period, static_cast<RsiAveraging>(s.calcType), s.thresholds.levels[0],
            s.thresholds.levels[1], Cell(), signals);
    });
}

void Indicator_RSI::SetDefaults() {
    // Resets to factory values, dropping the user's stored defaults that the constructor loaded.
    m_settings = Settings{};
}

void Indicator_RSI::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_RSI::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_RSI::ArrowColor(bool get, int paramId, COLORREF value) {
    // The incoming value is passed as the fallback, where the other accessors pass -1, false or an
    // empty pen.
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_RSI::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_RSI::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_RSI::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_RSI::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_RSI::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_RSI::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_RSI::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The fallback block is the factory Settings{}, not the current m_settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
