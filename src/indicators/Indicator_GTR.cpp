#include "indicators/Indicator_GTR.h"

#include <algorithm>

#include "indicators/kernels/HistoricVolatility.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "GTR";
constexpr int kTypeChoices = 5;
constexpr int kSourceChoices = 8;

bool IsOffset(std::int32_t offset) {
    return offset >= -Indicator_Data::kMaxPeriod && offset <= Indicator_Data::kMaxPeriod;
}

}  // namespace

bool Indicator_GTR::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(jawsPeriod) && IsPeriod(teethPeriod) && IsPeriod(lipsPeriod) &&
           IsOffset(jawsOffset) && IsOffset(teethOffset) && IsOffset(lipsOffset) &&
           IsChoice(averageType, kTypeChoices) && IsChoice(priceSource, kSourceChoices) &&
           IsSoundPen(upPen) && IsSoundPen(downPen) && AreSoundThresholds(thresholds);
}

Indicator_GTR::Indicator_GTR() {
    LoadSettings();
}

double Indicator_GTR::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kUpSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_GTR::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        Gator(m_calc, bars, m_rows, static_cast<MovingAverageType>(s.averageType),
              static_cast<PriceSource>(s.priceSource), s.jawsPeriod, s.teethPeriod, s.lipsPeriod,
              s.jawsOffset, s.teethOffset, s.lipsOffset, m_lines, m_jaws, m_teeth, m_lips);
    });
}

void Indicator_GTR::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_GTR::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_GTR_PERIOD_JAWS", s.jawsPeriod);
    walk.Field("VAL_INDICATOR_GTR_PERIOD_TEETH", s.teethPeriod);
    walk.Field("VAL_INDICATOR_GTR_PERIOD_LIPS", s.lipsPeriod);
    walk.Field("VAL_INDICATOR_GTR_OFFSET_JAWS", s.jawsOffset);
    walk.Field("VAL_INDICATOR_GTR_OFFSET_TEETH", s.teethOffset);
    walk.Field("VAL_INDICATOR_GTR_OFFSET_LIPS", s.lipsOffset);
    walk.Field("VAL_INDICATOR_GTR_TYPE", s.averageType);
    walk.Field("VAL_INDICATOR_GTR_DATA", s.priceSource);
    walk.Field("VAL_INDICATOR_PorV_THRESH_GTR", s.thresholdKind);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_GTRUP", s.upPen);
    walk.Field("LOGPEN_INDICATOR_GTRDOWN", s.downPen);
}

void Indicator_GTR::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_GTR::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_GTR::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_GTR::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN* pen = paramId == 1 ? &m_settings.downPen : &m_settings.upPen;
    if (k >= 0) {
        pen = &m_settings.thresholds.pens[static_cast<std::size_t>(k)];
    }
    return Access(get, *pen, value, LOGPEN{});
}

double Indicator_GTR::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_GTR::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_GTR::IntParam(bool get, int paramId, int value) {
    Settings& s = m_settings;
    const int k = ThresholdIndex(paramId);
    if (k >= 0) {
        return Access(get, s.thresholdKind[static_cast<std::size_t>(k)], value, -1);
    }
    std::int32_t* const fields[] = {&s.jawsPeriod,  &s.teethPeriod, &s.lipsPeriod,  &s.jawsOffset,
                                    &s.teethOffset, &s.lipsOffset,  &s.averageType, &s.priceSource};
    const int field = paramId >= 1 && paramId <= 7 ? paramId : 0;
    return Access(get, *fields[field], value, -1);
}

std::size_t Indicator_GTR::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 8 * 4 + 2 * kPenBytes + kThresholdBytes + 4 * 4;
}

void Indicator_GTR::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    for (std::int32_t v : {s.jawsPeriod, s.teethPeriod, s.lipsPeriod, s.jawsOffset, s.teethOffset,
                           s.lipsOffset, s.averageType, s.priceSource}) {
        out.WriteInt32(v);
    }
    WritePen(out, s.upPen);
    WritePen(out, s.downPen);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_GTR::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    for (std::int32_t* field : {&read.jawsPeriod, &read.teethPeriod, &read.lipsPeriod, &read.jawsOffset,
                                &read.teethOffset, &read.lipsOffset, &read.averageType, &read.priceSource}) {
        *field = in.ReadInt32();
    }
    read.upPen = ReadPen(in);
    read.downPen = ReadPen(in);
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError(
            "indicator block GTR: a period, offset, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
