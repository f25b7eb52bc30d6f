#include "indicators/Indicator_FSTO.h"

#include "indicators/kernels/RangeOscillators.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "FSTO";

}  // namespace

bool Indicator_FSTO::Settings::IsSound() const {
    return IsPeriod(period) && IsPeriod(smoothing) && IsSoundPen(kPen) && IsSoundPen(dPen) &&
           IsChoice(calcType, 2) && AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_FSTO::Indicator_FSTO() {
    LoadSettings();
}

double Indicator_FSTO::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kKSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_FSTO::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        FastStochastic(m_calc, bars, m_rows, s.period, s.smoothing, s.calcType, s.thresholds.levels[0],
                       s.thresholds.levels[1], Cell(), signals);
    });
}

void Indicator_FSTO::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_FSTO::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_FSTO", s.period);
    walk.Field("VAL_INDICATOR_SMOOTHING_FSTO", s.smoothing);
    walk.Field("VAL_INDICATOR_CALC_FSTO", s.calcType);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_FSTO", s.arrowsShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_FSTOPK", s.kPen);
    walk.Field("LOGPEN_INDICATOR_FSTOPD", s.dPen);
    walk.Field("COLOR_INDICATOR_ARROW_FSTO", s.arrowColor);
}

void Indicator_FSTO::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_FSTO::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_FSTO::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_FSTO::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0         ? m_settings.thresholds.pens[static_cast<std::size_t>(k)]
                  : paramId == 0 ? m_settings.kPen
                                 : m_settings.dPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_FSTO::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_FSTO::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_FSTO::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    if (paramId == 1) {
        field = &m_settings.smoothing;
    } else if (paramId == 2) {
        field = &m_settings.calcType;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_FSTO::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + 4 + 2 * kPenBytes + 4 + kThresholdBytes + 4 + 4;
}

void Indicator_FSTO::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.smoothing);
    WritePen(out, s.kPen);
    WritePen(out, s.dPen);
    out.WriteInt32(s.calcType);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
}

void Indicator_FSTO::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.smoothing = in.ReadInt32();
    read.kPen = ReadPen(in);
    read.dPen = ReadPen(in);
    read.calcType = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block FSTO: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
