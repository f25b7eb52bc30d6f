#include "indicators/PercentOscillator.h"

#include <algorithm>
#include <string>

#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kComponents = 4;

std::string Key(std::string_view prefix, std::string_view word, std::string_view suffix = "") {
    std::string key(prefix);
    key += word;
    key += suffix;
    return key;
}

}  // namespace

template <class Kind>
bool PercentOscillator<Kind>::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    const bool componentSound = !Kind::kHasComponent || IsChoice(component, kComponents);
    return kindsSound && componentSound && IsPeriod(fastPeriod) && IsPeriod(slowPeriod) &&
           IsPeriod(triggerPeriod) && IsSoundPen(mainPen) && IsSoundPen(triggerPen) &&
           AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

template <class Kind>
PercentOscillator<Kind>::PercentOscillator() {
    LoadSettings();
}

template <class Kind>
double PercentOscillator<Kind>::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == Kind::kOscillatorSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

template <class Kind>
void PercentOscillator<Kind>::SetDefaults() {
    m_settings = Settings{};
}

template <class Kind>
void PercentOscillator<Kind>::WalkSettings(SettingsWalk& walk, Settings& s) {
    constexpr std::string_view word = Kind::kWord;
    walk.Field(Key("VAL_INDICATOR_PERIOD_", word, "1"), s.fastPeriod);
    walk.Field(Key("VAL_INDICATOR_PERIOD_", word, "2"), s.slowPeriod);
    walk.Field(Kind::kTriggerPeriodKey, s.triggerPeriod);
    if constexpr (Kind::kHasComponent) {
        walk.Field(Key("VAL_INDICATOR_COMP_", word), s.component);
    }
    walk.Field(Key("VAL_INDICATOR_PorV_THRESH_", word), s.thresholdKind);
    walk.Field(Key("VAL_INDICATOR_SHOW_ARROWS_", word), s.arrowsShown);
    walk.Thresholds(word, s.thresholds);
    walk.Field(Key("LOGPEN_INDICATOR_", word), s.mainPen);
    walk.Field(Kind::kTriggerPenKey, s.triggerPen);
    walk.Field(Key("COLOR_INDICATOR_ARROW_", word), s.arrowColor);
}

template <class Kind>
void PercentOscillator<Kind>::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

template <class Kind>
bool PercentOscillator<Kind>::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

template <class Kind>
COLORREF PercentOscillator<Kind>::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

template <class Kind>
LOGPEN PercentOscillator<Kind>::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN* pen = &m_settings.mainPen;
    if (k >= 0) {
        pen = &m_settings.thresholds.pens[static_cast<std::size_t>(k)];
    } else if (paramId == kTriggerPenParam) {
        pen = &m_settings.triggerPen;
    }
    return Access(get, *pen, value, LOGPEN{});
}

template <class Kind>
double PercentOscillator<Kind>::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

template <class Kind>
bool PercentOscillator<Kind>::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

template <class Kind>
int PercentOscillator<Kind>::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.fastPeriod;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == kSlowPeriodParam) {
        field = &m_settings.slowPeriod;
    } else if (paramId == kTriggerPeriodParam) {
        field = &m_settings.triggerPeriod;
    } else if (Kind::kHasComponent && paramId == kComponentParam) {
        field = &m_settings.component;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

template <class Kind>
void PercentOscillator<Kind>::FreeRows() {
    m_rows.clear();
    m_fast.clear();
    m_slow.clear();
}

template <class Kind>
std::size_t PercentOscillator<Kind>::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 3 * 4 + 2 * kPenBytes + (Kind::kHasComponent ? 4 : 0) + kThresholdBytes + 4 + 4 + 4 * 4;
}

template <class Kind>
void PercentOscillator<Kind>::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.fastPeriod);
    out.WriteInt32(s.slowPeriod);
    out.WriteInt32(s.triggerPeriod);
    WritePen(out, s.mainPen);
    WritePen(out, s.triggerPen);
    if constexpr (Kind::kHasComponent) {
        out.WriteInt32(s.component);
    }
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

template <class Kind>
void PercentOscillator<Kind>::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.fastPeriod = in.ReadInt32();
    read.slowPeriod = in.ReadInt32();
    read.triggerPeriod = in.ReadInt32();
    read.mainPen = ReadPen(in);
    read.triggerPen = ReadPen(in);
    if constexpr (Kind::kHasComponent) {
        read.component = in.ReadInt32();
    }
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError(
            Key("indicator block ", Kind::kWord, ": a period, choice, pen or level is out of range"));
    }
    m_settings = read;
}

template class PercentOscillator<PriceOscillatorKind>;
template class PercentOscillator<VolumeOscillatorKind>;

}  // namespace indicators
