#include "indicators/Indicator_RLGL.h"

#include "indicators/IndicatorChart.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kFormulaChoices = 3;
constexpr int kStyleChoices = 5;
constexpr int kArrowChoices = 3;

}  // namespace

bool Indicator_RLGL::Settings::IsSound() const {
    return IsPeriod(period) && IsChoice(blueShown, 2) && historyBars >= 0 && historyBars <= kMaxPeriod &&
           IsChoice(formula, kFormulaChoices) && IsChoice(style, kStyleChoices) &&
           IsChoice(arrowsShown, kArrowChoices);
}

Indicator_RLGL::Indicator_RLGL() {
    LoadSettings();
}

double Indicator_RLGL::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    const double value = StandardValue(chartId, m_values, barIndex, [](double stop) { return stop; });
    if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= m_values.size() || value == kNoStop) {
        return value;
    }
    return ChartOf(chartId).RoundToPriceStep(value);
}

int Indicator_RLGL::GetState(std::uint32_t chartId, int barIndex) {
    constexpr int kNeutral = static_cast<int>(LightState::kNeutral);
    if (barIndex < 0 || (IsCalculated() && static_cast<std::size_t>(barIndex) >= m_states.size())) {
        return kNeutral;
    }
    if (!IsCalculated()) {
        Calculate(chartId);
    }
    const auto bar = static_cast<std::size_t>(barIndex);
    return bar < m_states.size() ? static_cast<int>(m_states[bar]) : kNeutral;
}

void Indicator_RLGL::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        RLGL(m_calc, bars, m_states, m_values, s.formula, s.period, s.blueShown != 0, s.filterInsideDays,
             s.filterHigherLower, s.filterHigherHigh, s.allColorChanges, m_stopState, m_direction, signals,
             m_average1, m_average2);
    });
}

// Range-bar charts (code -3) compute on the series of minutes -1.
int Indicator_RLGL::SeriesMinutes() const {
    return TimeFrameCode() == -3 ? -1 : MinutesOfTimeFrame(TimeFrameCode());
}

void Indicator_RLGL::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_RLGL::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_RLGL", s.shown);
    walk.Field("VAL_OVERLAY_RLGL_PERIOD", s.period);
    walk.Field("BOOL_OVERLAY_RLGL_HIST", s.historyShown);
    walk.Field("BOOL_OVERLAY_RLGL_SHOWBLUE", s.blueShown);
    walk.Field("VAL_OVERLAY_RLGL_NUMBARS", s.historyBars);
    walk.Field("VAL_OVERLAY_RLGL_FORMULA", s.formula);
    walk.Field("VAL_OVERLAY_RLGL_STYLE", s.style);
    walk.Field("BOOL_OVERLAY_RLGL_FILTER1", s.filterInsideDays);
    walk.Field("BOOL_OVERLAY_RLGL_FILTER2", s.filterHigherLower);
    walk.Field("BOOL_OVERLAY_RLGL_FILTER3", s.filterHigherHigh);
    walk.Field("BOOL_OVERLAY_RLGL_FILTER4", s.allColorChanges);
    walk.Field("COLOR_OVERLAY_RLGL_BLUE", s.blueColor);
    walk.Field("COLOR_OVERLAY_RLGL_RED", s.redColor);
    walk.Field("COLOR_OVERLAY_RLGL_YELLOW", s.yellowColor);
    walk.Field("COLOR_OVERLAY_RLGL_GREEN", s.greenColor);
    walk.Field("COLOR_OVERLAY_RLGL_ARROW", s.arrowColor);
    walk.Field("VAL_OVERLAY_RLGL_SHOW_ARROW", s.arrowsShown);
}

void Indicator_RLGL::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_RLGL::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_RLGL::ArrowColor(bool get, int paramId, COLORREF value) {
    Settings& s = m_settings;
    COLORREF* field = nullptr;
    switch (paramId) {
        case 0:
            field = &s.blueColor;
            break;
        case 1:
            field = &s.redColor;
            break;
        case 2:
            field = &s.yellowColor;
            break;
        case 3:
            field = &s.greenColor;
            break;
        case 100:
            field = &s.arrowColor;
            break;
        default:
            return 0;
    }
    return Access(get, *field, value, COLORREF{0});
}

LOGPEN Indicator_RLGL::LinePen(bool /*get*/, int /*paramId*/, const LOGPEN& /*value*/) {
    return LOGPEN{};
}

double Indicator_RLGL::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_RLGL::BoolParam(bool get, int paramId, bool value) {
    Settings& s = m_settings;
    bool* const fields[] = {
        &s.shown,          &s.historyShown, &s.filterInsideDays, &s.filterHigherLower, &s.filterHigherHigh,
        &s.allColorChanges};
    const int k = paramId >= 1 && paramId <= 5 ? paramId : 0;
    return Access(get, *fields[k], value, false);
}

int Indicator_RLGL::IntParam(bool get, int paramId, int value) {
    Settings& s = m_settings;
    if (paramId == kArrowsShownParam) {
        return Access(get, s.arrowsShown, value, -1);
    }
    std::int32_t* const fields[] = {&s.period, &s.blueShown, &s.historyBars, &s.formula, &s.style};
    const int k = paramId >= 1 && paramId <= 4 ? paramId : 0;
    return Access(get, *fields[k], value, -1);
}

std::size_t Indicator_RLGL::FieldBytes(std::uint8_t fileVersion) const {
    return 1 + 11 * 4 + 3 + (fileVersion >= kAllChangesFileVersion ? 1 : 0);
}

void Indicator_RLGL::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WriteBool(out, s.historyShown);
    out.WriteInt32(s.blueShown);
    for (COLORREF color : {s.blueColor, s.redColor, s.yellowColor, s.greenColor, s.arrowColor}) {
        out.WriteUInt32(color);
    }
    for (std::int32_t v : {s.period, s.style, s.historyBars, s.formula, s.arrowsShown}) {
        out.WriteInt32(v);
    }
    for (bool flag : {s.filterInsideDays, s.filterHigherLower, s.filterHigherHigh, s.allColorChanges}) {
        WriteBool(out, flag);
    }
}

void Indicator_RLGL::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Settings read = m_settings;
    read.historyShown = ReadBool(in);
    read.blueShown = in.ReadInt32();
    for (COLORREF* color :
         {&read.blueColor, &read.redColor, &read.yellowColor, &read.greenColor, &read.arrowColor}) {
        *color = in.ReadUInt32();
    }
    for (std::int32_t* field :
         {&read.period, &read.style, &read.historyBars, &read.formula, &read.arrowsShown}) {
        *field = in.ReadInt32();
    }
    read.filterInsideDays = ReadBool(in);
    read.filterHigherLower = ReadBool(in);
    read.filterHigherHigh = ReadBool(in);
    if (fileVersion >= kAllChangesFileVersion) {
        read.allColorChanges = ReadBool(in);
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError(
            "indicator block RLGL: the period, a choice or the history bars are out of range");
    }
    m_settings = read;
}

}  // namespace indicators
