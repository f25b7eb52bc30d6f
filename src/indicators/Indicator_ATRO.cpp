#include "indicators/Indicator_ATRO.h"

#include <algorithm>
#include <cmath>

#include "foundation/SettingsStore.h"
#include "indicators/kernels/AverageTrueRange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kLineTypeId = 1;
constexpr int kLineStyleId = 2;
constexpr int kArrowColorId = 100;
constexpr std::string_view kFactorKey = "VAL_OVERLAY_ATRO_FACTOR";

}  // namespace

// lineType has no range of its own: the drawer alone reads it.
bool Indicator_ATRO::Settings::IsSound() const {
    return IsPeriod(period) && IsChoice(lineStyle, kLineStyleCount) && IsChoice(arrowsShown, 2) &&
           std::isfinite(factor) && factor > 0.0;
}

Indicator_ATRO::Indicator_ATRO() {
    LoadSettings();
}

double Indicator_ATRO::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    const double value = StandardValue(chartId, m_values, barIndex, [](double stop) { return stop; });
    if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= m_values.size()) {
        return value;
    }
    return ChartOf(chartId).RoundToPriceStep(value);
}

void Indicator_ATRO::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        ATRTrailingStop(m_calc, bars, m_values, m_settings.period, m_settings.factor, signals, m_atr);
    });
}

void Indicator_ATRO::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ATRO::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_ATRO", s.shown);
    walk.Field("VAL_OVERLAY_ATRO_PERIOD", s.period);
    walk.Field("VAL_OVERLAY_ATRO_TYPE", s.lineType);
    walk.Field("VAL_OVERLAY_ATRO_STYLE", s.lineStyle);
    walk.Field("BOOL_OVERLAY_ATRO_SHOW_ARROW", s.arrowsShown);
    walk.Field(kFactorKey, s.factor);
    walk.Field("COLOR_OVERLAY_ATRO_ARROW", s.arrowColor);
    walk.Field("COLOR_OVERLAY_ATRO", s.lineColor);
}

void Indicator_ATRO::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_ATRO::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_ATRO::ArrowColor(bool get, int paramId, COLORREF value) {
    COLORREF& color = paramId == kArrowColorId ? m_settings.arrowColor : m_settings.lineColor;
    return Access(get, color, value, COLORREF{0});
}

LOGPEN Indicator_ATRO::LinePen(bool /*get*/, int /*paramId*/, const LOGPEN& /*value*/) {
    return LOGPEN{};
}

double Indicator_ATRO::DoubleParam(bool get, int /*paramId*/, double value) {
    return Access(get, m_settings.factor, value, -1.0);
}

bool Indicator_ATRO::BoolParam(bool get, int /*paramId*/, bool value) {
    return Access(get, m_settings.shown, value, false);
}

int Indicator_ATRO::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    switch (paramId) {
        case kLineTypeId:
            field = &m_settings.lineType;
            break;
        case kLineStyleId:
            field = &m_settings.lineStyle;
            break;
        case kArrowsShownParam:
            field = &m_settings.arrowsShown;
            break;
        default:
            break;
    }
    return Access(get, *field, value, -1);
}

bool Indicator_ATRO::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    return Indicator_Data::Serialize(in, std::max(fileVersion, kTaggedFileVersion));
}

std::size_t Indicator_ATRO::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 1 + 3 * 4 + 8 + 3 * 4;
}

void Indicator_ATRO::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WriteBool(out, s.shown);
    out.WriteInt32(s.period);
    out.WriteInt32(s.lineType);
    out.WriteInt32(s.lineStyle);
    out.WriteDouble(s.factor);
    out.WriteUInt32(s.lineColor);
    out.WriteUInt32(s.arrowColor);
    out.WriteInt32(s.arrowsShown);
}

void Indicator_ATRO::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    read.shown = ReadBool(in);
    read.period = in.ReadInt32();
    read.lineType = in.ReadInt32();
    read.lineStyle = in.ReadInt32();
    read.factor = in.ReadDouble();
    read.lineColor = in.ReadUInt32();
    read.arrowColor = in.ReadUInt32();
    read.arrowsShown = in.ReadInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError(
            "indicator block ATRO: the period, style, factor or arrow flag is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
