/*
 * Range oscillator. Calculate passes the period, the calculation kind and the first two threshold
 * levels to the WilliamsR kernel, which fills m_rows with five-column rows. GetValue answers
 * column 0 for any series code. Settings::Fields lists every setting once for the base helpers.
 * ReadFields reads the block over factory Settings.
 */
#include "indicators/Indicator_PRCR.h"

#include "indicators/kernels/RangeOscillators.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kPrcrWord = "PRCR";
// The two offered kinds are 0 and 1.
constexpr int kCalcChoices = 2;

}  // namespace

template <class Visitor>
void Indicator_PRCR::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_PRCR", s.period, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_PRCR", s.mainPen);
    // The kernel treats every non-zero kind as 1; only the two offered ones are kept.
    v.Int(kCalcTypeParam, "VAL_INDICATOR_CALC_PRCR", s.calcType, Choices(kCalcChoices));
    v.Thresholds(kPrcrWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_PRCR", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_PRCR", s.arrowColor);
}

Indicator_PRCR::Indicator_PRCR() {
    LoadSettings();
}

double Indicator_PRCR::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // Only the first of the five columns is ever answered.
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows5& row) { return row[0]; });
}

void Indicator_PRCR::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // Threshold levels 1 and 2 are also kernel inputs. Changing either of them changes the
        // computed rows, not only the drawn lines.
        WilliamsR(m_calc, bars, m_rows, s.period, s.calcType, s.thresholds.levels[0], s.thresholds.levels[1],
                  Cell(), signals);
    });
}

void Indicator_PRCR::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_PRCR::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_PRCR::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_PRCR::ArrowColor(bool get, int paramId, COLORREF value) {
    // The fallback is the caller's own value.
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_PRCR::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_PRCR::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_PRCR::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_PRCR::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_PRCR::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_PRCR::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_PRCR::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is read over factory Settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
