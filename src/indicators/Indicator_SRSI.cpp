#include "indicators/Indicator_SRSI.h"

#include "indicators/kernels/RelativeStrength.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "SRSI";
constexpr int kAveragingChoices = 3;

}  // namespace

bool Indicator_SRSI::Settings::IsSound() const {
    return IsPeriod(period) && IsPeriod(rsiPeriod) && IsChoice(calcType, kAveragingChoices) &&
           IsSoundPen(linePen) && AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_SRSI::Indicator_SRSI() {
    LoadSettings();
}

double Indicator_SRSI::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_rows, barIndex, [](double value) { return value; });
}

void Indicator_SRSI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        StochasticRSI(m_calc, bars, m_rows, s.period, s.rsiPeriod, static_cast<RsiAveraging>(s.calcType),
                      s.thresholds.levels[0], s.thresholds.levels[1], Cell(), signals, m_rsiRows);
    });
}

void Indicator_SRSI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_SRSI::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_SRSI", s.period);
    walk.Field("VAL_INDICATOR_PERIOD_SRSI_RSI", s.rsiPeriod);
    walk.Field("VAL_INDICATOR_CALC_SRSI", s.calcType);
    walk.Field("LOGPEN_INDICATOR_SRSI", s.linePen);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_SRSI", s.arrowsShown);
    walk.Field("COLOR_INDICATOR_ARROW_SRSI", s.arrowColor);
}

void Indicator_SRSI::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_SRSI::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_SRSI::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_SRSI::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.linePen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_SRSI::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_SRSI::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_SRSI::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    if (paramId == 1) {
        field = &m_settings.rsiPeriod;
    } else if (paramId == 2) {
        field = &m_settings.calcType;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_SRSI::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 3 * 4 + kPenBytes + kThresholdBytes + 4 + 4;
}

void Indicator_SRSI::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.rsiPeriod);
    out.WriteInt32(s.calcType);
    WritePen(out, s.linePen);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
}

void Indicator_SRSI::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.rsiPeriod = in.ReadInt32();
    read.calcType = in.ReadInt32();
    read.linePen = ReadPen(in);
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block SRSI: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
