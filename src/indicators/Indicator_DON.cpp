#include "indicators/Indicator_DON.h"

#include "indicators/kernels/Donchian.h"
#include "platform/Archive.h"

namespace indicators {

bool Indicator_DON::Settings::IsSound() const {
    return IsPeriod(period) && IsSoundPen(upperPen) && IsSoundPen(lowerPen);
}

Indicator_DON::Indicator_DON() {
    LoadSettings();
}

double Indicator_DON::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kUpperSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_DON::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        Donchian(m_calc, bars, m_rows, m_settings.period);
    });
}

void Indicator_DON::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_DON::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_DON", s.shown);
    walk.Field("VAL_OVERLAY_DON_PERIOD", s.period);
    walk.Field("LOGPEN_OVERLAY_DON_UPPER", s.upperPen);
    walk.Field("LOGPEN_OVERLAY_DON_LOWER", s.lowerPen);
}

void Indicator_DON::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_DON::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_DON::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_DON::LinePen(bool get, int paramId, const LOGPEN& value) {
    LOGPEN& pen = paramId == 1 ? m_settings.lowerPen : m_settings.upperPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_DON::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_DON::BoolParam(bool get, int /*paramId*/, bool value) {
    return Access(get, m_settings.shown, value, false);
}

int Indicator_DON::IntParam(bool get, int /*paramId*/, int value) {
    return Access(get, m_settings.period, value, -1);
}

std::size_t Indicator_DON::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + 2 * kPenBytes;
}

void Indicator_DON::WriteFields(plat::ArchiveWriter& out) const {
    out.WriteInt32(m_settings.period);
    WritePen(out, m_settings.upperPen);
    WritePen(out, m_settings.lowerPen);
}

void Indicator_DON::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    read.period = in.ReadInt32();
    read.upperPen = ReadPen(in);
    read.lowerPen = ReadPen(in);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block DON: the period or a pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
