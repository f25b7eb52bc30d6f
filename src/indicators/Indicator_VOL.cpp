#include "indicators/Indicator_VOL.h"

#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "VOL";
constexpr int kLastIntradayMode = 4;
constexpr int kDisplayChoices = 3;
constexpr int kCompareChoices = 7;

}  // namespace

bool Indicator_VOL::Settings::IsSound() const {
    for (std::int32_t kind : thresholdKind) {
        if (!IsChoice(kind, 2)) {
            return false;
        }
    }
    return IsSoundPen(interestPen) && IsSoundPen(upPen) && IsSoundPen(downPen) &&
           IsChoice(displayAs, kDisplayChoices) && IsChoice(compareWith, kCompareChoices) &&
           AreSoundThresholds(thresholds);
}

Indicator_VOL::Indicator_VOL() {
    LoadSettings();
}

double Indicator_VOL::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const IndicatorChart chart = ChartOf(chartId);
    if (chart.series == nullptr || barIndex < 0) {
        return 0.0;
    }
    // One bar read under the series lock, not a copy of the series per bar.
    const TRAPI::LockedBars view = chart.series->LockBars();
    if (static_cast<std::size_t>(barIndex) >= view.size()) {
        return 0.0;
    }
    const PriceRecord& bar = view[static_cast<std::size_t>(barIndex)];
    if (seriesCode != kVolumeSeries) {
        return bar.GetOpenInterest();
    }
    const bool intraday = chart.timeFrameMode >= 0 && chart.timeFrameMode <= kLastIntradayMode;
    return static_cast<double>(intraday ? bar.GetIntradayVolume() : bar.GetVolume());
}

void Indicator_VOL::Calculate(std::uint32_t /*chartId*/) {}

void Indicator_VOL::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_VOL::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("LOGPEN_INDICATOR_VOLOI", s.interestPen);
    walk.Field("LOGPEN_INDICATOR_VOLUP", s.upPen);
    walk.Field("LOGPEN_INDICATOR_VOLDOWN", s.downPen);
    walk.Field("BOOL_INDICATOR_SHOW_TWOCOLOR", s.twoColor);
    walk.Field("BOOL_INDICATOR_VOL_SHOW_OI", s.interestShown);
    walk.Field("VAL_INDICATOR_DISPAS_VOL", s.displayAs);
    walk.Field("VAL_INDICATOR_COMPARE_VOL", s.compareWith);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_PorV_THRESH_VOL", s.thresholdKind);
}

void Indicator_VOL::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_VOL::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_VOL::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_VOL::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN* pen = nullptr;
    if (k >= 0) {
        pen = &m_settings.thresholds.pens[static_cast<std::size_t>(k)];
    } else if (paramId == 0) {
        pen = &m_settings.upPen;
    } else if (paramId == 1) {
        pen = &m_settings.downPen;
    } else if (paramId == 2) {
        pen = &m_settings.interestPen;
    }
    return pen != nullptr ? Access(get, *pen, value, LOGPEN{}) : LOGPEN{};
}

double Indicator_VOL::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_VOL::BoolParam(bool get, int paramId, bool value) {
    const int k = ThresholdIndex(paramId);
    bool* flag = nullptr;
    if (k >= 0) {
        flag = &m_settings.thresholds.shown[static_cast<std::size_t>(k)];
    } else if (paramId == 0) {
        flag = &m_settings.twoColor;
    } else if (paramId == 1) {
        flag = &m_settings.interestShown;
    }
    return flag != nullptr ? Access(get, *flag, value, false) : false;
}

int Indicator_VOL::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.compareWith;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &m_settings.displayAs;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_VOL::FieldBytes(std::uint8_t fileVersion) const {
    const std::size_t interest = fileVersion >= kInterestFileVersion ? kPenBytes + 1 : 0;
    return interest + 2 * kPenBytes + 1 + 4 + 4 + kThresholdBytes + 4 * 4;
}

void Indicator_VOL::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WritePen(out, s.interestPen);
    WriteBool(out, s.interestShown);
    WritePen(out, s.upPen);
    WritePen(out, s.downPen);
    WriteBool(out, s.twoColor);
    out.WriteInt32(s.displayAs);
    out.WriteInt32(s.compareWith);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_VOL::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Fields an older block lacks keep their present values.
    Settings read = m_settings;
    if (fileVersion >= kInterestFileVersion) {
        read.interestPen = ReadPen(in);
        read.interestShown = ReadBool(in);
    }
    read.upPen = ReadPen(in);
    read.downPen = ReadPen(in);
    read.twoColor = ReadBool(in);
    read.displayAs = in.ReadInt32();
    read.compareWith = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block VOL: a choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
