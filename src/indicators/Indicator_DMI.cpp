#include "indicators/Indicator_DMI.h"

#include "indicators/kernels/DirectionalMovement.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "DMI";

}  // namespace

bool Indicator_DMI::Settings::IsSound() const {
    return IsPeriod(period) && IsPeriod(adxPeriod) && IsSoundPen(plusPen) && IsSoundPen(minusPen) &&
           IsSoundPen(adxPen) && AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_DMI::Indicator_DMI() {
    LoadSettings();
}

double Indicator_DMI::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kDxSeries, DmiColumn::kDx},
                        {kAdxSeries, DmiColumn::kAdx},
                        {kPlusSeries, DmiColumn::kPlusDi},
                        {kMinusSeries, DmiColumn::kMinusDi}});
}

void Indicator_DMI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        DMI(m_calc, bars, m_rows, s.period, s.adxPeriod, s.trendStrength, s.turningPoint, s.extremePoint,
            s.thresholds.levels[0], Cell(), signals);
    });
}

void Indicator_DMI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_DMI::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_DMI", s.period);
    walk.Field("VAL_INDICATOR_PERIOD_DMIADX", s.adxPeriod);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_DMI", s.arrowsShown);
    walk.Field("BOOL_INDICATOR_RELATIVE_DMI", s.relativeScale);
    walk.Field("BOOL_INDICATOR_TREND_DMI", s.trendStrength);
    walk.Field("BOOL_INDICATOR_XPT_DMI", s.extremePoint);
    walk.Field("BOOL_INDICATOR_TURNPT_DMI", s.turningPoint);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_DMP", s.plusPen);
    walk.Field("LOGPEN_INDICATOR_DMN", s.minusPen);
    walk.Field("LOGPEN_INDICATOR_DMI", s.adxPen);
    walk.Field("COLOR_INDICATOR_ARROW_DMI", s.arrowColor);
}

void Indicator_DMI::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_DMI::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_DMI::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_DMI::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN* pen = &m_settings.plusPen;
    if (k >= 0) {
        pen = &m_settings.thresholds.pens[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        pen = &m_settings.minusPen;
    } else if (paramId == 2) {
        pen = &m_settings.adxPen;
    }
    return Access(get, *pen, value, LOGPEN{});
}

double Indicator_DMI::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_DMI::BoolParam(bool get, int paramId, bool value) {
    const int k = ThresholdIndex(paramId);
    bool* flag = &m_settings.relativeScale;
    if (k >= 0) {
        flag = &m_settings.thresholds.shown[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        flag = &m_settings.trendStrength;
    } else if (paramId == 2) {
        flag = &m_settings.extremePoint;
    } else if (paramId == 3) {
        flag = &m_settings.turningPoint;
    }
    return Access(get, *flag, value, false);
}

int Indicator_DMI::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    if (paramId == 1) {
        field = &m_settings.adxPeriod;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_DMI::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + 4 + 3 * kPenBytes + 4 * 1 + kThresholdBytes + 4 + 4;
}

void Indicator_DMI::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.adxPeriod);
    WritePen(out, s.plusPen);
    WritePen(out, s.minusPen);
    WritePen(out, s.adxPen);
    WriteBool(out, s.relativeScale);
    WriteBool(out, s.trendStrength);
    WriteBool(out, s.extremePoint);
    WriteBool(out, s.turningPoint);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
}

void Indicator_DMI::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.adxPeriod = in.ReadInt32();
    read.plusPen = ReadPen(in);
    read.minusPen = ReadPen(in);
    read.adxPen = ReadPen(in);
    read.relativeScale = ReadBool(in);
    read.trendStrength = ReadBool(in);
    read.extremePoint = ReadBool(in);
    read.turningPoint = ReadBool(in);
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block DMI: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
