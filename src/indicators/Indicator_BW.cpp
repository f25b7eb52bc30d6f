#include "indicators/Indicator_BW.h"

#include <algorithm>

#include "indicators/kernels/Bollinger.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "BW";
constexpr int kTypeChoices = 3;
constexpr int kComponentChoices = 4;
// Deviations in hundredths of a standard deviation: up to 100 of them.
constexpr std::int32_t kMaxDeviation = 10000;

}  // namespace

bool Indicator_BW::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsChoice(bandType, kTypeChoices) &&
           IsChoice(component, kComponentChoices) && deviation >= 0 && deviation <= kMaxDeviation &&
           IsSoundPen(mainPen) && AreSoundThresholds(thresholds);
}

Indicator_BW::Indicator_BW() {
    LoadSettings();
}

double Indicator_BW::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_BW::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        BandWidth(m_calc, bars, m_values, s.period, s.bandType, s.component, s.deviation, m_bands);
    });
}

void Indicator_BW::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_BW::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_BW_PERIOD", s.period);
    walk.Field("VAL_INDICATOR_BW_TYPE", s.bandType);
    walk.Field("VAL_INDICATOR_BW_DATA", s.component);
    walk.Field("VAL_INDICATOR_BW_DEVIATION", s.deviation);
    walk.Field("VAL_INDICATOR_PorV_THRESH_BW", s.thresholdKind);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_BW", s.mainPen);
}

void Indicator_BW::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_BW::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_BW::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_BW::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.mainPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_BW::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_BW::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_BW::IntParam(bool get, int paramId, int value) {
    Settings& s = m_settings;
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &s.period;
    if (k >= 0) {
        field = &s.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &s.bandType;
    } else if (paramId == 2) {
        field = &s.component;
    } else if (paramId == 3) {
        field = &s.deviation;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_BW::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 * 4 + kPenBytes;
}

void Indicator_BW::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.bandType);
    out.WriteInt32(s.component);
    out.WriteInt32(s.deviation);
    WritePen(out, s.mainPen);
}

void Indicator_BW::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    // The thresholds are not in the block and stay as they are.
    Settings read = m_settings;
    read.period = in.ReadInt32();
    read.bandType = in.ReadInt32();
    read.component = in.ReadInt32();
    read.deviation = in.ReadInt32();
    read.mainPen = ReadPen(in);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block BW: a period, choice, deviation or pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
