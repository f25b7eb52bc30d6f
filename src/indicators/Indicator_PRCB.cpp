#include "indicators/Indicator_PRCB.h"

#include <algorithm>

#include "indicators/kernels/Donchian.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "PRCB";
constexpr int kTypeChoices = 3;
constexpr int kComponentChoices = 4;
// Deviations in hundredths of a standard deviation: up to 100 of them.
constexpr std::int32_t kMaxDeviation = 10000;

}  // namespace

bool Indicator_PRCB::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsChoice(bandType, kTypeChoices) &&
           IsChoice(component, kComponentChoices) && deviation >= 0 && deviation <= kMaxDeviation &&
           IsChoice(arrowsShown, 2) && AreSoundThresholds(thresholds) && IsSoundPen(upPen) &&
           IsSoundPen(downPen);
}

Indicator_PRCB::Indicator_PRCB() {
    LoadSettings();
}

double Indicator_PRCB::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_PRCB::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        PercentB(m_calc, bars, m_values, s.period, s.bandType, s.component, s.deviation, Cell(), signals,
                 m_bands);
    });
}

void Indicator_PRCB::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_PRCB::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PRCB_PERIOD", s.period);
    walk.Field("VAL_INDICATOR_PRCB_TYPE", s.bandType);
    walk.Field("VAL_INDICATOR_PRCB_DATA", s.component);
    walk.Field("VAL_INDICATOR_PRCB_DEVIATION", s.deviation);
    walk.Field("VAL_INDICATOR_PRCB_STYLE", s.style);
    walk.Field("VAL_INDICATOR_PorV_THRESH_PRCB", s.thresholdKind);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_PRCB", s.arrowsShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_PRCB_UP", s.upPen);
    walk.Field("LOGPEN_INDICATOR_PRCB_DOWN", s.downPen);
    walk.Field("COLOR_INDICATOR_ARROW_PRCB", s.arrowColor);
}

void Indicator_PRCB::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_PRCB::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_PRCB::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_PRCB::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0         ? m_settings.thresholds.pens[static_cast<std::size_t>(k)]
                  : paramId == 1 ? m_settings.downPen
                                 : m_settings.upPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_PRCB::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_PRCB::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_PRCB::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    Settings& s = m_settings;
    std::int32_t* field = &s.period;
    if (k >= 0) {
        field = &s.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &s.bandType;
    } else if (paramId == 2) {
        field = &s.component;
    } else if (paramId == 3) {
        field = &s.deviation;
    } else if (paramId == 4) {
        field = &s.style;
    } else if (paramId == kArrowsShownParam) {
        field = &s.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_PRCB::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 5 * 4 + 4 + 4 + 2 * kPenBytes;
}

void Indicator_PRCB::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.bandType);
    out.WriteInt32(s.component);
    out.WriteInt32(s.deviation);
    out.WriteInt32(s.style);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    WritePen(out, s.upPen);
    WritePen(out, s.downPen);
}

void Indicator_PRCB::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    // The block has no thresholds; the present ones stay.
    Settings read = m_settings;
    read.period = in.ReadInt32();
    read.bandType = in.ReadInt32();
    read.component = in.ReadInt32();
    read.deviation = in.ReadInt32();
    read.style = in.ReadInt32();
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    read.upPen = ReadPen(in);
    read.downPen = ReadPen(in);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block PRCB: a period, choice, deviation or pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
