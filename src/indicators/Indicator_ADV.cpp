#include "indicators/Indicator_ADV.h"

#include "indicators/kernels/AdvantageLines.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kModeId = 2;

}  // namespace

bool Indicator_ADV::Settings::IsSound() const {
    return IsPeriod(period) && IsPeriod(period2) && IsChoice(arrowsShown, 2) && IsSoundPen(line1Pen) &&
           IsSoundPen(line2Pen) && IsSoundPen(predictPen);
}

Indicator_ADV::Indicator_ADV() {
    LoadSettings();
}

double Indicator_ADV::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kLine1Series ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_ADV::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        m_mode = 0;
        ADV(m_calc, bars, m_rows, m_mode, m_settings.period, m_settings.period2, signals, m_closeAverage,
            m_highAverage, m_lowAverage);
    });
}

void Indicator_ADV::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ADV::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_ADV", s.shown);
    walk.Field("BOOL_OVERLAY_ADV_PERIOD", s.period);
    walk.Field("BOOL_OVERLAY_ADV_PERIOD2", s.period2);
    walk.Field("BOOL_OVERLAY_ADV_SHOW_ARROW", s.arrowsShown);
    walk.Field("LOGPEN_OVERLAY_ADV_1", s.line1Pen);
    walk.Field("LOGPEN_OVERLAY_ADV_2", s.line2Pen);
    walk.Field("LOGPEN_OVERLAY_ADV_PREDICT", s.predictPen);
    walk.Field("COLOR_OVERLAY_ADV_ARROW", s.arrowColor);
}

void Indicator_ADV::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_ADV::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_ADV::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_ADV::LinePen(bool get, int paramId, const LOGPEN& value) {
    LOGPEN& pen = paramId == 1   ? m_settings.line2Pen
                  : paramId == 2 ? m_settings.predictPen
                                 : m_settings.line1Pen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_ADV::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_ADV::BoolParam(bool get, int /*paramId*/, bool value) {
    return Access(get, m_settings.shown, value, false);
}

int Indicator_ADV::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    switch (paramId) {
        case 1:
            field = &m_settings.period2;
            break;
        case kModeId:
            field = &m_mode;
            break;
        case kArrowsShownParam:
            field = &m_settings.arrowsShown;
            break;
        default:
            break;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_ADV::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 3 * kPenBytes + 4 * 4;
}

void Indicator_ADV::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WritePen(out, s.line1Pen);
    WritePen(out, s.line2Pen);
    WritePen(out, s.predictPen);
    out.WriteInt32(s.period);
    out.WriteUInt32(s.arrowColor);
    out.WriteInt32(s.arrowsShown);
    out.WriteInt32(s.period2);
}

void Indicator_ADV::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    read.line1Pen = ReadPen(in);
    read.line2Pen = ReadPen(in);
    read.predictPen = ReadPen(in);
    read.period = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    read.arrowsShown = in.ReadInt32();
    read.period2 = in.ReadInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block ADV: a period, the arrow flag or a pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
