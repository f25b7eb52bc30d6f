/*
 * Binds the red light / green light overlay to the shared indicator helpers. Calculate runs the
 * RLGL kernel through RunStandard, which fills the blue light per bar and the light per completed
 * bar. The kernel also keeps a stop state, a direction and two average vectors that carry from run
 * to run. GetValue and GetState read those results and trigger a calculation when none is current.
 * SeriesMinutes chooses which bar series the kernel runs on. ReadFields merges a stored block over
 * the current settings.
 */
#include "indicators/Indicator_RLGL.h"

#include "indicators/IndicatorChart.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// These are the counts given to Choices: formula has three values (0 to 2) and style has five.
constexpr int kFormulaChoices = 3;
constexpr int kStyleChoices = 5;

}  // namespace

template <class Visitor>
void Indicator_RLGL::Settings::Fields(Visitor& v, Settings& s) {
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_RLGL", s.shown, kSettingsOnly);
    v.Bool(kHistoryShownParam, "BOOL_OVERLAY_RLGL_HIST", s.historyShown);
    // This is stored as an int limited to 0 or 1 despite its BOOL key, so it is reached through
    // IntParam. The kernel receives it as blueShown != 0.
    v.Int(kBlueShownParam, "BOOL_OVERLAY_RLGL_SHOWBLUE", s.blueShown, kFlagRange);
    v.Color(kBlueColorParam, "COLOR_OVERLAY_RLGL_BLUE", s.blueColor);
    v.Color(kRedColorParam, "COLOR_OVERLAY_RLGL_RED", s.redColor);
    v.Color(kYellowColorParam, "COLOR_OVERLAY_RLGL_YELLOW", s.yellowColor);
    v.Color(kGreenColorParam, "COLOR_OVERLAY_RLGL_GREEN", s.greenColor);
    v.Color(kArrowColorParam, "COLOR_OVERLAY_RLGL_ARROW", s.arrowColor);
    v.Int(kOtherParam, "VAL_OVERLAY_RLGL_PERIOD", s.period, kPeriodRange);
    v.Int(kStyleParam, "VAL_OVERLAY_RLGL_STYLE", s.style, Choices(kStyleChoices));
    v.Int(kHistoryBarsParam, "VAL_OVERLAY_RLGL_NUMBARS", s.historyBars, IntRange{0, kMaxPeriod});
    v.Int(kFormulaParam, "VAL_OVERLAY_RLGL_FORMULA", s.formula, Choices(kFormulaChoices));
    v.Int(kArrowsShownParam, "VAL_OVERLAY_RLGL_SHOW_ARROW", s.arrowsShown, Choices(kOverlayArrowChoices));
    v.Bool(kFilterInsideDaysParam, "BOOL_OVERLAY_RLGL_FILTER1", s.filterInsideDays);
    v.Bool(kFilterHigherLowerParam, "BOOL_OVERLAY_RLGL_FILTER2", s.filterHigherLower);
    v.Bool(kFilterHigherHighParam, "BOOL_OVERLAY_RLGL_FILTER3", s.filterHigherHigh);
    // Blocks written before file version 13 carry no value for this field.
    v.Bool(kAllColorChangesParam, "BOOL_OVERLAY_RLGL_FILTER4", s.allColorChanges, kAllChangesFileVersion);
}

Indicator_RLGL::Indicator_RLGL() {
    LoadSettings();
}

double Indicator_RLGL::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    const double value = StandardValue(chartId, m_values, barIndex, [](double stop) { return stop; });
    // StandardValue has already run any needed calculation, so m_values is current here. Indices
    // outside it, and the kNoStop marker, pass through unrounded. Only real blue lights are
    // snapped to the price step.
    if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= m_values.size() || value == kNoStop) {
        return value;
    }
    return RoundToCalculatedStep(value);
}

int Indicator_RLGL::GetState(std::uint32_t chartId, int barIndex) {
    constexpr int kNeutral = static_cast<int>(LightState::kNeutral);
    // A negative index is neutral at once. An index past the states counts as neutral without
    // recalculating only when results are current, because before a calculation m_states may still
    // be short.
    if (barIndex < 0 || (IsCalculated() && static_cast<std::size_t>(barIndex) >= m_states.size())) {
        return kNeutral;
    }
    if (!IsCalculated()) {
        Calculate(chartId);
    }
    const auto bar = static_cast<std::size_t>(barIndex);
    // The bound is checked again because the states cover completed bars only, so even after
    // calculating they may be fewer than the bars.
    return bar < m_states.size() ? static_cast<int>(m_states[bar]) : kNeutral;
}

void Indicator_RLGL::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // The stop state, direction and both averages are passed by reference and carry over
        // between runs; FreeRows resets them. signals receives the colour-change marks.
        RLGL(m_calc, bars, m_states, m_values, s.formula, s.period, s.blueShown != 0, s.filterInsideDays,
             s.filterHigherLower, s.filterHigherHigh, s.allColorChanges, m_stopState, m_direction, signals,
             m_average1, m_average2);
    });
}

// Range-bar charts (code -3) compute on the series of minutes -1.
int Indicator_RLGL::SeriesMinutes() const {
    // Example: time frame code -3 gives -1, and any other code gives its minutes from
    // MinutesOfTimeFrame.
    return TimeFrameCode() == -3 ? -1 : MinutesOfTimeFrame(TimeFrameCode());
}

void Indicator_RLGL::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_RLGL::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_RLGL::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_RLGL::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_RLGL::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_RLGL::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_RLGL::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_RLGL::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_RLGL::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_RLGL::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_RLGL::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is merged over the current settings, not factory ones. A block older than version
    // 13 therefore keeps the current allColorChanges.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
