#include "indicators/Indicator_PPO.h"

#include <algorithm>

#include "indicators/kernels/Macd.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "PPO";
constexpr int kComponents = 4;

}  // namespace

bool Indicator_PPO::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(fastPeriod) && IsPeriod(slowPeriod) && IsPeriod(triggerPeriod) &&
           IsChoice(component, kComponents) && IsSoundPen(mainPen) && IsSoundPen(triggerPen) &&
           AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_PPO::Indicator_PPO() {
    LoadSettings();
}

double Indicator_PPO::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kOscillatorSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_PPO::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        PPO(m_calc, bars, m_rows, s.fastPeriod, s.slowPeriod, s.triggerPeriod, s.component, Cell(), signals,
            m_fast, m_slow);
    });
}

void Indicator_PPO::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_PPO::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_PPO1", s.fastPeriod);
    walk.Field("VAL_INDICATOR_PERIOD_PPO2", s.slowPeriod);
    walk.Field("VAL_INDICATOR_PERIOD_PPOT", s.triggerPeriod);
    walk.Field("VAL_INDICATOR_COMP_PPO", s.component);
    walk.Field("VAL_INDICATOR_PorV_THRESH_PPO", s.thresholdKind);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_PPO", s.arrowsShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_PPO", s.mainPen);
    walk.Field("LOGPEN_INDICATOR_PPOT", s.triggerPen);
    walk.Field("COLOR_INDICATOR_ARROW_PPO", s.arrowColor);
}

void Indicator_PPO::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_PPO::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_PPO::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_PPO::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN* pen = &m_settings.mainPen;
    if (k >= 0) {
        pen = &m_settings.thresholds.pens[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        pen = &m_settings.triggerPen;
    }
    return Access(get, *pen, value, LOGPEN{});
}

double Indicator_PPO::DoubleParam(bool get, int paramId, double value) {
    const int k = ThresholdIndex(paramId);
    return Access(get, m_settings.thresholds.levels[static_cast<std::size_t>(k < 0 ? 0 : k)], value, -1.0);
}

bool Indicator_PPO::BoolParam(bool get, int paramId, bool value) {
    const int k = ThresholdIndex(paramId);
    return Access(get, m_settings.thresholds.shown[static_cast<std::size_t>(k < 0 ? 0 : k)], value, false);
}

int Indicator_PPO::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.fastPeriod;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &m_settings.slowPeriod;
    } else if (paramId == 2) {
        field = &m_settings.triggerPeriod;
    } else if (paramId == 3) {
        field = &m_settings.component;
    } else if (paramId == 104) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

void Indicator_PPO::FreeRows() {
    m_rows.clear();
    m_fast.clear();
    m_slow.clear();
}

std::size_t Indicator_PPO::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 3 * 4 + 2 * kPenBytes + 4 + kThresholdBytes + 4 + 4 + 4 * 4;
}

void Indicator_PPO::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.fastPeriod);
    out.WriteInt32(s.slowPeriod);
    out.WriteInt32(s.triggerPeriod);
    WritePen(out, s.mainPen);
    WritePen(out, s.triggerPen);
    out.WriteInt32(s.component);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_PPO::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.fastPeriod = in.ReadInt32();
    read.slowPeriod = in.ReadInt32();
    read.triggerPeriod = in.ReadInt32();
    read.mainPen = ReadPen(in);
    read.triggerPen = ReadPen(in);
    read.component = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block PPO: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
