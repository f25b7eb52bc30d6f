#include "indicators/Indicator_BB.h"

#include "indicators/kernels/Bollinger.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kTypeChoices = 3;
constexpr int kComponentChoices = 4;
// Deviations in hundredths of a standard deviation: up to 100 of them.
constexpr std::int32_t kMaxDeviation = 10000;

}  // namespace

bool Indicator_BB::Settings::IsSound() const {
    return IsPeriod(period) && IsChoice(bandType, kTypeChoices) && IsChoice(component, kComponentChoices) &&
           deviation >= 0 && deviation <= kMaxDeviation && IsSoundPen(upperPen) && IsSoundPen(middlePen) &&
           IsSoundPen(lowerPen);
}

Indicator_BB::Indicator_BB() {
    LoadSettings();
}

double Indicator_BB::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kUpperSeries, 0}, {kMiddleSeries, 1}, {kLowerSeries, 2}});
}

void Indicator_BB::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        BollingerBands(m_calc, bars, m_rows, s.period, s.bandType, s.component, s.deviation);
    });
}

void Indicator_BB::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_BB::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_BB", s.shown);
    walk.Field("VAL_OVERLAY_BB_PERIOD", s.period);
    walk.Field("VAL_OVERLAY_BB_TYPE", s.bandType);
    walk.Field("VAL_OVERLAY_BB_DATA", s.component);
    walk.Field("VAL_OVERLAY_BB_DEVIATION", s.deviation);
    walk.Field("LOGPEN_OVERLAY_BB_UPPER", s.upperPen);
    walk.Field("LOGPEN_OVERLAY_BB_MIDDLE", s.middlePen);
    walk.Field("LOGPEN_OVERLAY_BB_LOWER", s.lowerPen);
}

void Indicator_BB::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_BB::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_BB::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_BB::LinePen(bool get, int paramId, const LOGPEN& value) {
    LOGPEN& pen = paramId == 1   ? m_settings.middlePen
                  : paramId == 2 ? m_settings.lowerPen
                                 : m_settings.upperPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_BB::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_BB::BoolParam(bool get, int /*paramId*/, bool value) {
    return Access(get, m_settings.shown, value, false);
}

int Indicator_BB::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    switch (paramId) {
        case 1:
            field = &m_settings.bandType;
            break;
        case 2:
            field = &m_settings.component;
            break;
        case 3:
            field = &m_settings.deviation;
            break;
        default:
            break;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_BB::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 * 4 + 3 * kPenBytes;
}

void Indicator_BB::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.bandType);
    out.WriteInt32(s.component);
    out.WriteInt32(s.deviation);
    WritePen(out, s.upperPen);
    WritePen(out, s.middlePen);
    WritePen(out, s.lowerPen);
}

void Indicator_BB::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    read.period = in.ReadInt32();
    read.bandType = in.ReadInt32();
    read.component = in.ReadInt32();
    read.deviation = in.ReadInt32();
    read.upperPen = ReadPen(in);
    read.middlePen = ReadPen(in);
    read.lowerPen = ReadPen(in);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block BB: a period, choice, deviation or pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
