#include "indicators/Indicator_OBV.h"

#include <algorithm>

#include "indicators/kernels/MoneyFlow.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "OBV";
constexpr int kDailyMinutes = 1440;

}  // namespace

bool Indicator_OBV::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsSoundPen(mainPen) && AreSoundThresholds(thresholds);
}

Indicator_OBV::Indicator_OBV() {
    LoadSettings();
}

double Indicator_OBV::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_OBV::Calculate(std::uint32_t chartId) {
    const bool daily = MinutesOfTimeFrame(TimeFrameCode()) >= kDailyMinutes;
    RunStandard(chartId, [this, daily](Bars bars, Signals /*signals*/) {
        OnBalanceVolume(m_calc, bars, m_values, daily);
    });
}

void Indicator_OBV::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_OBV::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PorV_THRESH_OBV", s.thresholdKind);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_OBV", s.mainPen);
}

void Indicator_OBV::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_OBV::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_OBV::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_OBV::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.mainPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_OBV::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_OBV::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_OBV::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    return Access(get, m_settings.thresholdKind[static_cast<std::size_t>(k < 0 ? 0 : k)], value, -1);
}

std::size_t Indicator_OBV::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return kPenBytes + kThresholdBytes + 4 * 4;
}

void Indicator_OBV::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WritePen(out, s.mainPen);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_OBV::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.mainPen = ReadPen(in);
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block OBV: a choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
