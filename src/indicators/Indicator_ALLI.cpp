#include "indicators/Indicator_ALLI.h"

#include "indicators/kernels/AdvantageLines.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kTypeChoices = 5;
constexpr int kSourceChoices = 8;

bool IsOffset(std::int32_t offset) {
    return offset >= -Indicator_Data::kMaxPeriod && offset <= Indicator_Data::kMaxPeriod;
}

}  // namespace

bool Indicator_ALLI::Settings::IsSound() const {
    return IsPeriod(jawsPeriod) && IsPeriod(teethPeriod) && IsPeriod(lipsPeriod) && IsOffset(jawsOffset) &&
           IsOffset(teethOffset) && IsOffset(lipsOffset) && IsChoice(averageType, kTypeChoices) &&
           IsChoice(priceSource, kSourceChoices) && IsSoundPen(jawsPen) && IsSoundPen(teethPen) &&
           IsSoundPen(lipsPen);
}

Indicator_ALLI::Indicator_ALLI() {
    LoadSettings();
}

double Indicator_ALLI::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kJawsSeries, 0}, {kTeethSeries, 1}, {kLipsSeries, 2}});
}

void Indicator_ALLI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        Alligator(m_calc, bars, m_rows, static_cast<MovingAverageType>(s.averageType),
                  static_cast<PriceSource>(s.priceSource), s.jawsPeriod, s.teethPeriod, s.lipsPeriod, m_jaws,
                  m_teeth, m_lips);
    });
}

void Indicator_ALLI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ALLI::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_ALLIGATOR", s.shown);
    walk.Field("VAL_OVERLAY_ALL_PERIOD_JAWS", s.jawsPeriod);
    walk.Field("VAL_OVERLAY_ALL_PERIOD_TEETH", s.teethPeriod);
    walk.Field("VAL_OVERLAY_ALL_PERIOD_LIPS", s.lipsPeriod);
    walk.Field("VAL_OVERLAY_ALL_OFFSET_JAWS", s.jawsOffset);
    walk.Field("VAL_OVERLAY_ALL_OFFSET_TEETH", s.teethOffset);
    walk.Field("VAL_OVERLAY_ALL_OFFSET_LIPS", s.lipsOffset);
    walk.Field("VAL_OVERLAY_ALL_TYPE", s.averageType);
    walk.Field("VAL_OVERLAY_ALL_DATA", s.priceSource);
    walk.Field("LOGPEN_OVERLAY_ALL_JAWS", s.jawsPen);
    walk.Field("LOGPEN_OVERLAY_ALL_TEETH", s.teethPen);
    walk.Field("LOGPEN_OVERLAY_ALL_LIPS", s.lipsPen);
}

void Indicator_ALLI::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_ALLI::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_ALLI::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_ALLI::LinePen(bool get, int paramId, const LOGPEN& value) {
    LOGPEN& pen = paramId == 1 ? m_settings.teethPen : paramId == 2 ? m_settings.lipsPen : m_settings.jawsPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_ALLI::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_ALLI::BoolParam(bool get, int /*paramId*/, bool value) {
    return Access(get, m_settings.shown, value, false);
}

int Indicator_ALLI::IntParam(bool get, int paramId, int value) {
    Settings& s = m_settings;
    std::int32_t* const fields[] = {&s.jawsPeriod,  &s.teethPeriod, &s.lipsPeriod,  &s.jawsOffset,
                                    &s.teethOffset, &s.lipsOffset,  &s.averageType, &s.priceSource};
    const int k = paramId >= 1 && paramId <= 7 ? paramId : 0;
    return Access(get, *fields[k], value, -1);
}

std::size_t Indicator_ALLI::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 8 * 4 + 3 * kPenBytes;
}

void Indicator_ALLI::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    for (std::int32_t v : {s.jawsPeriod, s.teethPeriod, s.lipsPeriod, s.jawsOffset, s.teethOffset,
                           s.lipsOffset, s.averageType, s.priceSource}) {
        out.WriteInt32(v);
    }
    WritePen(out, s.jawsPen);
    WritePen(out, s.teethPen);
    WritePen(out, s.lipsPen);
}

void Indicator_ALLI::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    for (std::int32_t* field : {&read.jawsPeriod, &read.teethPeriod, &read.lipsPeriod, &read.jawsOffset,
                                &read.teethOffset, &read.lipsOffset, &read.averageType, &read.priceSource}) {
        *field = in.ReadInt32();
    }
    read.jawsPen = ReadPen(in);
    read.teethPen = ReadPen(in);
    read.lipsPen = ReadPen(in);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block ALLI: a period, offset, choice or pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
