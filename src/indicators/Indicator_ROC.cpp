#include "indicators/Indicator_ROC.h"

#include <algorithm>

#include "indicators/kernels/RateOfChange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "ROC";

}  // namespace

bool Indicator_ROC::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsSoundPen(linePen) && AreSoundThresholds(thresholds);
}

Indicator_ROC::Indicator_ROC() {
    LoadSettings();
}

double Indicator_ROC::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_rows, barIndex, [](double value) { return value; });
}

void Indicator_ROC::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        RateOfChange(m_calc, bars, m_rows, m_settings.period);
    });
}

void Indicator_ROC::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ROC::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_ROC", s.period);
    walk.Field("LOGPEN_INDICATOR_ROC", s.linePen);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_PorV_THRESH_ROC", s.thresholdKind);
}

void Indicator_ROC::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_ROC::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_ROC::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_ROC::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.linePen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_ROC::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_ROC::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_ROC::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t& field = k >= 0 ? m_settings.thresholdKind[static_cast<std::size_t>(k)] : m_settings.period;
    return Access(get, field, value, -1);
}

std::size_t Indicator_ROC::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + kPenBytes + kThresholdBytes + 4 * 4;
}

void Indicator_ROC::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    WritePen(out, s.linePen);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_ROC::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.linePen = ReadPen(in);
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block ROC: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
