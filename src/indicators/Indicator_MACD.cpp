/*
 * Configures and runs the MACD kernel, then serves its columns by series code. Settings::Fields is
 * the single list that loading, saving, the archive block and the per-kind accessors all walk.
 * Each accessor finds its field by id within its own kind, so id 1 is slowPeriod for IntParam but
 * bearPen for LinePen. The band fields are tagged with the first file version that carries them.
 * Calculate writes rows into m_rows, and GetValue reads them back column by column.
 */
#include "indicators/Indicator_MACD.h"

#include <algorithm>
#include <cmath>

#include "foundation/SettingsStore.h"
#include "indicators/kernels/Macd.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kMacdWord = "MACD";

// A deviation beyond this is no band a chart could show.
constexpr double kMaxBandDeviation = 100.0;

}  // namespace

template <class Visitor>
void Indicator_MACD::Settings::Fields(Visitor& v, Settings& s) {
    // With kBandlessFileVersion at 10, this is 11: only blocks of version 11 or later hold the
    // fields carrying this tag.
    constexpr auto kBandsFrom = static_cast<std::uint8_t>(kBandlessFileVersion + 1);
    // fastPeriod, bullPen, triggerShown and bandDeviation each take kOtherParam within their own
    // kind, so each is the catch-all field of that accessor.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_MACD1", s.fastPeriod, kPeriodRange);
    v.Int(kSlowPeriodParam, "VAL_INDICATOR_PERIOD_MACD2", s.slowPeriod, kPeriodRange);
    v.Int(kTriggerPeriodParam, "VAL_INDICATOR_PERIOD_MACDT", s.triggerPeriod, kPeriodRange);
    v.Int(kStyleParam, "VAL_INDICATOR_STYLE_MACD", s.style, kFlagRange);
    v.Int(kCalcTypeParam, "VAL_INDICATOR_CALC_MACD", s.calcType, kFlagRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_MACD_BULL", s.bullPen);
    v.Pen(kBearPenParam, "LOGPEN_INDICATOR_MACD_BEAR", s.bearPen);
    v.Pen(kTriggerPenParam, "LOGPEN_INDICATOR_MACD_TRIG", s.triggerPen);
    v.Bool(kOtherParam, "BOOL_INDICATOR_SHOW_TRIG_MACD", s.triggerShown);
    // The thresholds are walked under the word "MACD", and thresholdKind follows with one kind per
    // threshold.
    v.Thresholds(kMacdWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_MACD", s.thresholdKind, kFlagRange);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_MACD", s.arrowsShown, kFlagRange);
    v.Color(kArrowColorParam, "COLOR_INDICATOR_ARROW_MACD", s.arrowColor);
    v.Bool(kColorMovementParam, "BOOL_INDICATOR_COLOR_MOVEMENT", s.colorMovement);
    v.Bool(kBandsShownParam, "BOOL_INDICATOR_SHOW_BB_MACD", s.bandsShown, kBandsFrom);
    v.Int(kBandPeriodParam, "VAL_INDICATOR_PERIOD_BB_MACD", s.bandPeriod, kPeriodRange, kBandsFrom);
    v.Double(
        kOtherParam, "VAL_INDICATOR_STD_DEV_MACD", s.bandDeviation,
        [](double deviation) {
            // For example, 2.0 passes, while -0.5, 100.5 or NaN fail this field's check and so
            // fail the range test of the whole settings.
            return std::isfinite(deviation) && deviation >= 0.0 && deviation <= kMaxBandDeviation;
        },
        kBandsFrom);
    v.Pen(kBandPenParam, "LOGPEN_INDICATOR_MACD_BB", s.bandPen, kBandsFrom);
    v.Color(kBandColorParam, "COLOR_INDICATOR_BB_MACD", s.bandColor, kBandsFrom);
}

Indicator_MACD::Indicator_MACD() {
    LoadSettings();
}

double Indicator_MACD::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{48, MacdColumn::kLine},
                        {47, MacdColumn::kTrigger},
                        {49, MacdColumn::kHistogram},
                        {50, MacdColumn::kSmoothedHistogram},
                        {128, MacdColumn::kLineUpper},
                        {129, MacdColumn::kLineLower},
                        {130, MacdColumn::kHistogramUpper},
                        {131, MacdColumn::kHistogramLower}});
}

void Indicator_MACD::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // A calcType of 1 passes false and any other value passes true. style is not passed, so
        // the kernel never sees it.
        MACD(m_calc, bars, m_rows, s.fastPeriod, s.slowPeriod, s.triggerPeriod, s.calcType != 1,
             s.triggerShown, s.bandsShown, s.bandPeriod, s.bandDeviation, Cell(), signals);
    });
}

void Indicator_MACD::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MACD::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_MACD::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_MACD::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_MACD::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_MACD::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_MACD::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_MACD::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_MACD::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_MACD::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_MACD::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // ReadBlock gets the current settings as its starting values, so fields absent from an older
    // block come from them.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
