/*
 * Computes the stochastic RSI of a chart with the StochasticRSI kernel and exposes its settings
 * through typed parameter accessors and an archive block. The kernel also receives m_rsiRows, a
 * second set of five-column rows that FreeRows clears together with m_rows. Settings::Fields lists
 * each stored field once with its parameter id, stored name and range check. GetValue reads one
 * double per bar from m_rows.
 */
#include "indicators/Indicator_SRSI.h"

#include "indicators/kernels/RelativeStrength.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kSrsiWord = "SRSI";

}  // namespace

template <class Visitor>
void Indicator_SRSI::Settings::Fields(Visitor& v, Settings& s) {
    // As the class describes, any IntParam id without its own field reaches the period, any
    // LinePen id the line pen and any ArrowColor id the arrow colour.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_SRSI", s.period, kPeriodRange);
    v.Int(kRsiPeriodParam, "VAL_INDICATOR_PERIOD_SRSI_RSI", s.rsiPeriod, kPeriodRange);
    // Limited to kRsiAveragingChoices here, while Calculate casts the stored value straight to
    // RsiAveraging.
    v.Int(kCalcTypeParam, "VAL_INDICATOR_CALC_SRSI", s.calcType, Choices(kRsiAveragingChoices));
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_SRSI", s.linePen);
    v.Thresholds(kSrsiWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_SRSI", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_SRSI", s.arrowColor);
}

Indicator_SRSI::Indicator_SRSI() {
    LoadSettings();
}

double Indicator_SRSI::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // Rows hold plain doubles, so the accessor returns each value unchanged, whatever the series
    // code.
    return StandardValue(chartId, m_rows, barIndex, [](double value) { return value; });
}

void Indicator_SRSI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        StochasticRSI(m_calc, bars, m_rows, s.period, s.rsiPeriod, static_cast<RsiAveraging>(s.calcType),
                      s.thresholds.levels[0], s.thresholds.levels[1], Cell(), signals, m_rsiRows);
    });
}

void Indicator_SRSI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_SRSI::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_SRSI::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_SRSI::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_SRSI::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_SRSI::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_SRSI::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_SRSI::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_SRSI::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_SRSI::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_SRSI::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Starts from the factory Settings{} rather than the current settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
