#include "indicators/Indicator_MA_MAX.h"

#include <cmath>

#include "foundation/SettingsStore.h"
#include "indicators/kernels/HistoricVolatility.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kPowerKey = "VAL_OVERLAY_MAX_POWER";

}  // namespace

bool Indicator_MA_MAX::Settings::IsSound() const {
    return IsPeriod(period) && std::isfinite(power) && std::fabs(power) <= kMaxPower && IsSoundPen(pen);
}

Indicator_MA_MAX::Indicator_MA_MAX() {
    LoadSettings();
}

double Indicator_MA_MAX::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_MA_MAX::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        PowerWeightedAverage(m_calc, bars, m_values, m_settings.period, m_settings.power);
    });
}

void Indicator_MA_MAX::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MA_MAX::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_MAX", s.shown);
    walk.Field("VAL_OVERLAY_MAX_PERIOD", s.period);
    walk.Field(kPowerKey, s.power);
    walk.Field("LOGPEN_OVERLAY_MAX", s.pen);
}

void Indicator_MA_MAX::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_MA_MAX::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_MA_MAX::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_MA_MAX::LinePen(bool get, int /*paramId*/, const LOGPEN& value) {
    return Access(get, m_settings.pen, value, LOGPEN{});
}

double Indicator_MA_MAX::DoubleParam(bool get, int /*paramId*/, double value) {
    return Access(get, m_settings.power, value, -1.0);
}

bool Indicator_MA_MAX::BoolParam(bool get, int /*paramId*/, bool value) {
    return Access(get, m_settings.shown, value, false);
}

int Indicator_MA_MAX::IntParam(bool get, int /*paramId*/, int value) {
    return Access(get, m_settings.period, value, -1);
}

std::size_t Indicator_MA_MAX::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + 8 + kPenBytes;
}

void Indicator_MA_MAX::WriteFields(plat::ArchiveWriter& out) const {
    out.WriteInt32(m_settings.period);
    out.WriteDouble(m_settings.power);
    WritePen(out, m_settings.pen);
}

void Indicator_MA_MAX::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    read.period = in.ReadInt32();
    read.power = in.ReadDouble();
    read.pen = ReadPen(in);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block MAMAX: the period, power or pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
