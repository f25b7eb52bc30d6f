#include "indicators/Indicator_CCI.h"

#include <algorithm>

#include "indicators/kernels/RangeOscillators.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "CCI";

}  // namespace

bool Indicator_CCI::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsSoundPen(mainPen) && IsChoice(cciType, 2) &&
           AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_CCI::Indicator_CCI() {
    LoadSettings();
}

double Indicator_CCI::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows4& row) { return row[0]; });
}

void Indicator_CCI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        CCI(m_calc, bars, m_rows, s.period, s.cciType, s.thresholds.levels[0], s.thresholds.levels[1], Cell(),
            signals);
    });
}

void Indicator_CCI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_CCI::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_CCI", s.period);
    walk.Field("VAL_INDICATOR_TYPE_CCI", s.cciType);
    walk.Field("VAL_INDICATOR_PorV_THRESH_CCI", s.thresholdKind);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_CCI", s.arrowsShown);
    walk.Field("BOOL_INDICATOR_DISPAS_CCI", s.displayAs);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_CCI", s.mainPen);
    walk.Field("COLOR_INDICATOR_WCCI_UP", s.wcciUpColor);
    walk.Field("COLOR_INDICATOR_WCCI_Down", s.wcciDownColor);
    walk.Field("COLOR_INDICATOR_ARROW_CCI", s.arrowColor);
}

void Indicator_CCI::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_CCI::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_CCI::ArrowColor(bool get, int paramId, COLORREF value) {
    COLORREF* color = nullptr;
    if (paramId == 0) {
        color = &m_settings.wcciUpColor;
    } else if (paramId == 1) {
        color = &m_settings.wcciDownColor;
    } else if (paramId == kThresholdParam) {
        color = &m_settings.arrowColor;
    }
    return color != nullptr ? Access(get, *color, value, COLORREF{0}) : 0;
}

LOGPEN Indicator_CCI::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.mainPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_CCI::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_CCI::BoolParam(bool get, int paramId, bool value) {
    const int k = ThresholdIndex(paramId);
    bool& flag = k >= 0 ? m_settings.thresholds.shown[static_cast<std::size_t>(k)] : m_settings.displayAs;
    return Access(get, flag, value, false);
}

int Indicator_CCI::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.period;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &m_settings.cciType;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_CCI::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + kPenBytes + 4 + kThresholdBytes + 4 * 4 + 4 + 4 + 1 + 4 + 4;
}

void Indicator_CCI::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    WritePen(out, s.mainPen);
    out.WriteInt32(s.cciType);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    WriteBool(out, s.displayAs);
    out.WriteUInt32(s.wcciUpColor);
    out.WriteUInt32(s.wcciDownColor);
}

void Indicator_CCI::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.mainPen = ReadPen(in);
    read.cciType = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    read.displayAs = ReadBool(in);
    read.wcciUpColor = in.ReadUInt32();
    read.wcciDownColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block CCI: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
