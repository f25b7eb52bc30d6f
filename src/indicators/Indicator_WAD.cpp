#include "indicators/Indicator_WAD.h"

#include <algorithm>

#include "indicators/kernels/UltimateOscillator.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "AD";

}  // namespace

bool Indicator_WAD::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsSoundPen(linePen) && IsSoundPen(averagePen) &&
           AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_WAD::Indicator_WAD() {
    LoadSettings();
}

double Indicator_WAD::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kLineSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_WAD::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        WilliamsAD(m_calc, bars, m_rows, m_settings.period, Cell(), signals);
    });
}

void Indicator_WAD::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_WAD::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_ADMA", s.period);
    walk.Field("LOGPEN_INDICATOR_AD", s.linePen);
    walk.Field("LOGPEN_INDICATOR_ADMA", s.averagePen);
    walk.Field("BOOL_INDICATOR_SHOW_ADMA", s.averageShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_PorV_THRESH_AD", s.thresholdKind);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_AD", s.arrowsShown);
    walk.Field("COLOR_INDICATOR_ARROW_AD", s.arrowColor);
}

void Indicator_WAD::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_WAD::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_WAD::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_WAD::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0         ? m_settings.thresholds.pens[static_cast<std::size_t>(k)]
                  : paramId == 1 ? m_settings.averagePen
                                 : m_settings.linePen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_WAD::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_WAD::BoolParam(bool get, int paramId, bool value) {
    const int k = ThresholdIndex(paramId);
    bool& flag = k >= 0 ? m_settings.thresholds.shown[static_cast<std::size_t>(k)] : m_settings.averageShown;
    return Access(get, flag, value, false);
}

int Indicator_WAD::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.period;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_WAD::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + 2 * kPenBytes + 1 + kThresholdBytes + 4 * 4 + 4 + 4;
}

void Indicator_WAD::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    WritePen(out, s.linePen);
    WritePen(out, s.averagePen);
    WriteBool(out, s.averageShown);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
}

void Indicator_WAD::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.linePen = ReadPen(in);
    read.averagePen = ReadPen(in);
    read.averageShown = ReadBool(in);
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block WAD: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
