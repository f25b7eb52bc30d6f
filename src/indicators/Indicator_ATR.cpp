#include "indicators/Indicator_ATR.h"

#include <algorithm>

#include "indicators/kernels/AverageTrueRange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "ATR";
constexpr int kCalcTypeChoices = 2;

}  // namespace

bool Indicator_ATR::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsChoice(calcType, kCalcTypeChoices) && IsSoundPen(mainPen) &&
           AreSoundThresholds(thresholds);
}

Indicator_ATR::Indicator_ATR() {
    LoadSettings();
}

double Indicator_ATR::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_ATR::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        ATR(m_calc, bars, m_values, m_settings.period, m_settings.calcType);
    });
}

void Indicator_ATR::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ATR::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_ATR", s.period);
    walk.Field("VAL_INDICATOR_CALC_ATR", s.calcType);
    walk.Field("VAL_INDICATOR_PorV_THRESH_ATR", s.thresholdKind);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_ATR", s.mainPen);
}

void Indicator_ATR::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_ATR::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_ATR::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_ATR::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.mainPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_ATR::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_ATR::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_ATR::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.period;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &m_settings.calcType;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_ATR::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 2 * 4 + kPenBytes + kThresholdBytes + 4 * 4;
}

void Indicator_ATR::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.calcType);
    WritePen(out, s.mainPen);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_ATR::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.calcType = in.ReadInt32();
    read.mainPen = ReadPen(in);
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block ATR: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
