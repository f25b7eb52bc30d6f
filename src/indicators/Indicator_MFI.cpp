/*
 * Runs the money flow kernel with the period and the first two threshold levels, then serves
 * column 0 of each row as the index. Settings::Fields walks the thresholds but, unlike the MACD
 * settings, has no threshold kinds. As a result, every IntParam id other than kArrowsShownParam
 * falls on the period. The arrow colour is registered under kOtherParam only.
 */
#include "indicators/Indicator_MFI.h"

#include "indicators/kernels/MoneyFlow.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kMfiWord = "MFI";

}  // namespace

template <class Visitor>
void Indicator_MFI::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_MFI", s.period, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_MFI", s.mainPen);
    v.Thresholds(kMfiWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_MFI", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_MFI", s.arrowColor);
}

Indicator_MFI::Indicator_MFI() {
    LoadSettings();
}

double Indicator_MFI::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // Column 0 of a row is the index, and the series code is ignored.
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows3& row) { return row[0]; });
}

void Indicator_MFI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // Levels 0 and 1, which are 75 and 25 by default, go to the kernel together with the cell
        // and the signals. Levels 2 and 3 are not passed.
        MoneyFlowIndex(m_calc, bars, m_rows, s.period, s.thresholds.levels[0], s.thresholds.levels[1], Cell(),
                       signals);
    });
}

void Indicator_MFI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MFI::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_MFI::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_MFI::ArrowColor(bool get, int paramId, COLORREF value) {
    // Unlike the other accessors, this one hands AccessParam the incoming colour as its last
    // argument instead of 0.
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_MFI::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_MFI::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_MFI::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_MFI::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_MFI::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_MFI::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_MFI::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // ReadBlock gets the factory settings as its starting values, not the current ones as in the
    // sibling classes.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
