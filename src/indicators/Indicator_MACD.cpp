#include "indicators/Indicator_MACD.h"

#include <algorithm>
#include <cmath>

#include "foundation/SettingsStore.h"
#include "indicators/kernels/Macd.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "MACD";

// A deviation beyond this is no band a chart could show.
constexpr double kMaxBandDeviation = 100.0;

}  // namespace

bool Indicator_MACD::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    const bool deviationSound =
        std::isfinite(bandDeviation) && bandDeviation >= 0.0 && bandDeviation <= kMaxBandDeviation;
    return kindsSound && deviationSound && IsPeriod(fastPeriod) && IsPeriod(slowPeriod) &&
           IsPeriod(triggerPeriod) && IsPeriod(bandPeriod) && IsChoice(style, 2) && IsChoice(calcType, 2) &&
           IsSoundPen(bullPen) && IsSoundPen(bearPen) && IsSoundPen(triggerPen) && IsSoundPen(bandPen) &&
           AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_MACD::Indicator_MACD() {
    LoadSettings();
}

double Indicator_MACD::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{48, MacdColumn::kLine},
                        {47, MacdColumn::kTrigger},
                        {49, MacdColumn::kHistogram},
                        {50, MacdColumn::kSmoothedHistogram},
                        {128, MacdColumn::kLineUpper},
                        {129, MacdColumn::kLineLower},
                        {130, MacdColumn::kHistogramUpper},
                        {131, MacdColumn::kHistogramLower}});
}

void Indicator_MACD::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        MACD(m_calc, bars, m_rows, s.fastPeriod, s.slowPeriod, s.triggerPeriod, s.calcType != 1,
             s.triggerShown, s.bandsShown, s.bandPeriod, s.bandDeviation, Cell(), signals);
    });
}

void Indicator_MACD::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MACD::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_MACD1", s.fastPeriod);
    walk.Field("VAL_INDICATOR_PERIOD_MACD2", s.slowPeriod);
    walk.Field("VAL_INDICATOR_PERIOD_MACDT", s.triggerPeriod);
    walk.Field("VAL_INDICATOR_STYLE_MACD", s.style);
    walk.Field("VAL_INDICATOR_CALC_MACD", s.calcType);
    walk.Field("VAL_INDICATOR_PERIOD_BB_MACD", s.bandPeriod);
    walk.Field("VAL_INDICATOR_PorV_THRESH_MACD", s.thresholdKind);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_MACD", s.arrowsShown);
    walk.Field("BOOL_INDICATOR_SHOW_TRIG_MACD", s.triggerShown);
    walk.Field("BOOL_INDICATOR_COLOR_MOVEMENT", s.colorMovement);
    walk.Field("BOOL_INDICATOR_SHOW_BB_MACD", s.bandsShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_STD_DEV_MACD", s.bandDeviation);
    walk.Field("LOGPEN_INDICATOR_MACD_BULL", s.bullPen);
    walk.Field("LOGPEN_INDICATOR_MACD_BEAR", s.bearPen);
    walk.Field("LOGPEN_INDICATOR_MACD_TRIG", s.triggerPen);
    walk.Field("LOGPEN_INDICATOR_MACD_BB", s.bandPen);
    walk.Field("COLOR_INDICATOR_BB_MACD", s.bandColor);
    walk.Field("COLOR_INDICATOR_ARROW_MACD", s.arrowColor);
}

void Indicator_MACD::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_MACD::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_MACD::ArrowColor(bool get, int paramId, COLORREF value) {
    COLORREF* color = nullptr;
    if (paramId == 0) {
        color = &m_settings.bandColor;
    } else if (paramId == kThresholdParam) {
        color = &m_settings.arrowColor;
    }
    return color != nullptr ? Access(get, *color, value, COLORREF{0}) : 0;
}

LOGPEN Indicator_MACD::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN* pen = &m_settings.bullPen;
    if (k >= 0) {
        pen = &m_settings.thresholds.pens[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        pen = &m_settings.bearPen;
    } else if (paramId == 2) {
        pen = &m_settings.triggerPen;
    } else if (paramId == 3) {
        pen = &m_settings.bandPen;
    }
    return Access(get, *pen, value, LOGPEN{});
}

double Indicator_MACD::DoubleParam(bool get, int paramId, double value) {
    const int k = ThresholdIndex(paramId);
    double& field =
        k >= 0 ? m_settings.thresholds.levels[static_cast<std::size_t>(k)] : m_settings.bandDeviation;
    return Access(get, field, value, -1.0);
}

bool Indicator_MACD::BoolParam(bool get, int paramId, bool value) {
    const int k = ThresholdIndex(paramId);
    bool* flag = &m_settings.triggerShown;
    if (k >= 0) {
        flag = &m_settings.thresholds.shown[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        flag = &m_settings.colorMovement;
    } else if (paramId == 2) {
        flag = &m_settings.bandsShown;
    }
    return Access(get, *flag, value, false);
}

int Indicator_MACD::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.fastPeriod;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &m_settings.slowPeriod;
    } else if (paramId == 2) {
        field = &m_settings.triggerPeriod;
    } else if (paramId == 3) {
        field = &m_settings.style;
    } else if (paramId == 4) {
        field = &m_settings.calcType;
    } else if (paramId == 5) {
        field = &m_settings.bandPeriod;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_MACD::FieldBytes(std::uint8_t fileVersion) const {
    const std::size_t bandBytes = fileVersion > kBandlessFileVersion ? 1 + 4 + 8 + kPenBytes + 4 : 0;
    return 5 * 4 + 3 * kPenBytes + 1 + kThresholdBytes + 4 * 4 + 4 + 4 + 1 + bandBytes;
}

void Indicator_MACD::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.fastPeriod);
    out.WriteInt32(s.slowPeriod);
    out.WriteInt32(s.triggerPeriod);
    out.WriteInt32(s.style);
    out.WriteInt32(s.calcType);
    WritePen(out, s.bullPen);
    WritePen(out, s.bearPen);
    WritePen(out, s.triggerPen);
    WriteBool(out, s.triggerShown);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    WriteBool(out, s.colorMovement);
    WriteBool(out, s.bandsShown);
    out.WriteInt32(s.bandPeriod);
    out.WriteDouble(s.bandDeviation);
    WritePen(out, s.bandPen);
    out.WriteUInt32(s.bandColor);
}

void Indicator_MACD::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Settings read = m_settings;
    read.fastPeriod = in.ReadInt32();
    read.slowPeriod = in.ReadInt32();
    read.triggerPeriod = in.ReadInt32();
    read.style = in.ReadInt32();
    read.calcType = in.ReadInt32();
    read.bullPen = ReadPen(in);
    read.bearPen = ReadPen(in);
    read.triggerPen = ReadPen(in);
    read.triggerShown = ReadBool(in);
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    read.colorMovement = ReadBool(in);
    if (fileVersion > kBandlessFileVersion) {
        read.bandsShown = ReadBool(in);
        read.bandPeriod = in.ReadInt32();
        read.bandDeviation = in.ReadDouble();
        read.bandPen = ReadPen(in);
        read.bandColor = in.ReadUInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block MACD: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
