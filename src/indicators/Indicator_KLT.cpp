#include "indicators/Indicator_KLT.h"

#include <cmath>

#include "foundation/SettingsStore.h"
#include "indicators/kernels/Donchian.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kTypeChoices = 3;
constexpr int kBandSourceChoices = 2;
// Wider bands than this many ranges say nothing on a chart.
constexpr double kMaxMultiplier = 1000.0;
constexpr std::string_view kMultiplierKey = "VAL_OVERLAY_KLT_MULT";

}  // namespace

bool Indicator_KLT::Settings::IsSound() const {
    return IsPeriod(period) && IsPeriod(atrPeriod) && IsChoice(bandSource, kBandSourceChoices) &&
           IsChoice(averageType, kTypeChoices) && std::isfinite(multiplier) &&
           std::fabs(multiplier) <= kMaxMultiplier && IsSoundPen(upperPen) && IsSoundPen(middlePen) &&
           IsSoundPen(lowerPen);
}

Indicator_KLT::Indicator_KLT() {
    LoadSettings();
}

double Indicator_KLT::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kMiddleSeries, 0}, {kUpperSeries, 1}, {kLowerSeries, 2}});
}

void Indicator_KLT::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        Keltner(m_calc, bars, m_rows, s.multiplier, s.period, s.averageType, s.bandSource, s.atrPeriod,
                m_atr);
    });
}

void Indicator_KLT::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_KLT::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_KLT", s.shown);
    walk.Field("VAL_OVERLAY_KLT_PERIOD", s.period);
    walk.Field("VAL_OVERLAY_KLT_PERIODATR", s.atrPeriod);
    walk.Field("VAL_OVERLAY_KLT_WHICH", s.bandSource);
    walk.Field("VAL_OVERLAY_KLT_TYPE", s.averageType);
    walk.Field(kMultiplierKey, s.multiplier);
    walk.Field("LOGPEN_OVERLAY_KLT_UPPER", s.upperPen);
    walk.Field("LOGPEN_OVERLAY_KLT_MIDDLE", s.middlePen);
    walk.Field("LOGPEN_OVERLAY_KLT_LOWER", s.lowerPen);
}

void Indicator_KLT::LoadSettings() {
    Settings loaded = m_settings;
    SettingsWalk walk(true);
    WalkSettings(walk, loaded);
    if (!(loaded.multiplier > 0.0)) {
        loaded.multiplier = kDefaultMultiplier;
    }
    if (loaded.IsSound()) {
        m_settings = loaded;
    }
}

bool Indicator_KLT::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_KLT::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_KLT::LinePen(bool get, int paramId, const LOGPEN& value) {
    LOGPEN& pen = paramId == 1   ? m_settings.middlePen
                  : paramId == 2 ? m_settings.lowerPen
                                 : m_settings.upperPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_KLT::DoubleParam(bool get, int /*paramId*/, double value) {
    return Access(get, m_settings.multiplier, value, -1.0);
}

bool Indicator_KLT::BoolParam(bool get, int /*paramId*/, bool value) {
    return Access(get, m_settings.shown, value, false);
}

int Indicator_KLT::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    switch (paramId) {
        case 1:
            field = &m_settings.atrPeriod;
            break;
        case 2:
            field = &m_settings.bandSource;
            break;
        case 3:
            field = &m_settings.averageType;
            break;
        default:
            break;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_KLT::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + 4 + 3 * kPenBytes + 4 + 8 + 4 + 4 + 4;
}

// The layout holds averageType and bandSource twice; every copy is written.
void Indicator_KLT::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.averageType);
    WritePen(out, s.upperPen);
    WritePen(out, s.middlePen);
    WritePen(out, s.lowerPen);
    out.WriteInt32(s.atrPeriod);
    out.WriteDouble(s.multiplier);
    out.WriteInt32(s.bandSource);
    out.WriteInt32(s.averageType);
    out.WriteInt32(s.bandSource);
}

// Every copy is read in order; the last copy of a field is the one kept.
void Indicator_KLT::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    read.period = in.ReadInt32();
    read.averageType = in.ReadInt32();
    read.upperPen = ReadPen(in);
    read.middlePen = ReadPen(in);
    read.lowerPen = ReadPen(in);
    read.atrPeriod = in.ReadInt32();
    read.multiplier = in.ReadDouble();
    read.bandSource = in.ReadInt32();
    read.averageType = in.ReadInt32();
    read.bandSource = in.ReadInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block KLT: a period, choice, multiplier or pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
