/*
 * Shared code of the two percentage oscillators: one Settings field list gives each field's
 * parameter id, stored key and range, and the load, save, range-check, parameter and
 * workspace-block helpers all work on that Settings. GetValue reads one of the two columns of each
 * row, and FreeRows drops the rows along with the averages a calculation resumes from.
 */
#include "indicators/PercentOscillator.h"

#include <algorithm>
#include <string>

#include "platform/Archive.h"

namespace indicators {

namespace {

// The count of price components passed to Choices for the component field.
constexpr int kComponents = 4;

}  // namespace

template <class Kind>
template <class Visitor>
void PercentOscillator<Kind>::Settings::Fields(Visitor& v, Settings& s) {
    // Most keys join a prefix with the kind's word, while the trigger period and pen keys come
    // whole from Kind; fastPeriod, mainPen and arrowColor are listed under kOtherParam.
    constexpr std::string_view word = Kind::kWord;
    v.Int(kOtherParam, SettingsKey("VAL_INDICATOR_PERIOD_", word, "1"), s.fastPeriod, kPeriodRange);
    v.Int(kSlowPeriodParam, SettingsKey("VAL_INDICATOR_PERIOD_", word, "2"), s.slowPeriod, kPeriodRange);
    v.Int(kTriggerPeriodParam, Kind::kTriggerPeriodKey, s.triggerPeriod, kPeriodRange);
    v.Pen(kOtherParam, SettingsKey("LOGPEN_INDICATOR_", word), s.mainPen);
    v.Pen(kTriggerPenParam, Kind::kTriggerPenKey, s.triggerPen);
    // Visited only for a kind with components, so the volume kind neither stores nor range-checks
    // a component.
    if constexpr (Kind::kHasComponent) {
        v.Int(kComponentParam, SettingsKey("VAL_INDICATOR_COMP_", word), s.component, Choices(kComponents));
    }
    v.Thresholds(word, s.thresholds);
    v.Int(kArrowsShownParam, SettingsKey("VAL_INDICATOR_SHOW_ARROWS_", word), s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, SettingsKey("COLOR_INDICATOR_ARROW_", word), s.arrowColor);
    v.Ints(kThresholdParam, SettingsKey("VAL_INDICATOR_PorV_THRESH_", word), s.thresholdKind, kFlagRange);
}

template <class Kind>
PercentOscillator<Kind>::PercentOscillator() {
    // The member initializers have already set the factory values, and LoadSettings then lays the
    // stored defaults over them.
    LoadSettings();
}

template <class Kind>
double PercentOscillator<Kind>::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // For the price kind, code 11 reads column 0 (the oscillator), and any other code, say 12,
    // reads column 1 (the trigger).
    const std::size_t column = seriesCode == Kind::kOscillatorSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

template <class Kind>
void PercentOscillator<Kind>::SetDefaults() {
    m_settings = Settings{};
}

template <class Kind>
void PercentOscillator<Kind>::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

template <class Kind>
bool PercentOscillator<Kind>::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

// The last argument differs by type: the given colour itself here, then an empty pen, -1.0, false
// and -1 below.
template <class Kind>
COLORREF PercentOscillator<Kind>::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

template <class Kind>
LOGPEN PercentOscillator<Kind>::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

template <class Kind>
double PercentOscillator<Kind>::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

template <class Kind>
bool PercentOscillator<Kind>::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

template <class Kind>
int PercentOscillator<Kind>::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

template <class Kind>
void PercentOscillator<Kind>::FreeRows() {
    m_rows.clear();
    m_fast.clear();
    m_slow.clear();
}

template <class Kind>
std::size_t PercentOscillator<Kind>::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

template <class Kind>
void PercentOscillator<Kind>::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

template <class Kind>
void PercentOscillator<Kind>::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is read over fresh factory Settings rather than the current ones, with the file
    // version passed along.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

// These match the header's extern declarations, so the members defined here exist for both kinds.
template class PercentOscillator<PriceOscillatorKind>;
template class PercentOscillator<VolumeOscillatorKind>;

}  // namespace indicators
