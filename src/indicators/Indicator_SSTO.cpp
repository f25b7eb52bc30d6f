#include "indicators/Indicator_SSTO.h"

#include "indicators/kernels/RelativeStrength.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "SSTO";
constexpr int kSimpleAveraging = 1;

}  // namespace

bool Indicator_SSTO::Settings::IsSound() const {
    return IsPeriod(period) && IsPeriod(dSmoothing) && IsPeriod(kSmoothing) && IsSoundPen(kPen) &&
           IsSoundPen(dPen) && IsChoice(calcType, 2) && AreSoundThresholds(thresholds) &&
           IsChoice(arrowsShown, 2);
}

Indicator_SSTO::Indicator_SSTO() {
    LoadSettings();
}

double Indicator_SSTO::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kSlowKSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows3& row) { return row[column]; });
}

void Indicator_SSTO::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        SlowStochastic(m_calc, bars, m_rows, s.period, s.dSmoothing, s.kSmoothing,
                       s.calcType == kSimpleAveraging, s.thresholds.levels[0], s.thresholds.levels[1], Cell(),
                       signals);
    });
}

void Indicator_SSTO::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_SSTO::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_SSTO", s.period);
    walk.Field("VAL_INDICATOR_DSMOOTHING_SSTO", s.dSmoothing);
    walk.Field("VAL_INDICATOR_KSMOOTHING_SSTO", s.kSmoothing);
    walk.Field("LOGPEN_INDICATOR_SSTOPK", s.kPen);
    walk.Field("LOGPEN_INDICATOR_SSTOPD", s.dPen);
    walk.Field("VAL_INDICATOR_CALC_SSTO", s.calcType);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_SSTO", s.arrowsShown);
    walk.Field("COLOR_INDICATOR_ARROW_SSTO", s.arrowColor);
}

void Indicator_SSTO::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_SSTO::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_SSTO::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_SSTO::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0         ? m_settings.thresholds.pens[static_cast<std::size_t>(k)]
                  : paramId == 2 ? m_settings.dPen
                                 : m_settings.kPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_SSTO::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_SSTO::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_SSTO::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    switch (paramId) {
        case 1:
            field = &m_settings.dSmoothing;
            break;
        case 2:
            field = &m_settings.kSmoothing;
            break;
        case 3:
            field = &m_settings.calcType;
            break;
        case kArrowsShownParam:
            field = &m_settings.arrowsShown;
            break;
        default:
            break;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_SSTO::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 3 * 4 + 2 * kPenBytes + 4 + kThresholdBytes + 4 + 4;
}

void Indicator_SSTO::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.dSmoothing);
    out.WriteInt32(s.kSmoothing);
    WritePen(out, s.kPen);
    WritePen(out, s.dPen);
    out.WriteInt32(s.calcType);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
}

void Indicator_SSTO::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.dSmoothing = in.ReadInt32();
    read.kSmoothing = in.ReadInt32();
    read.kPen = ReadPen(in);
    read.dPen = ReadPen(in);
    read.calcType = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block SSTO: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
