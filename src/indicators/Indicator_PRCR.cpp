#include "indicators/Indicator_PRCR.h"

#include "indicators/kernels/RangeOscillators.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "PRCR";
constexpr int kCalcChoices = 2;

}  // namespace

bool Indicator_PRCR::Settings::IsSound() const {
    // The kernel treats every non-zero kind as 1; only the two offered ones are kept.
    return IsPeriod(period) && IsChoice(calcType, kCalcChoices) && IsSoundPen(mainPen) &&
           AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_PRCR::Indicator_PRCR() {
    LoadSettings();
}

double Indicator_PRCR::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows5& row) { return row[0]; });
}

void Indicator_PRCR::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        WilliamsR(m_calc, bars, m_rows, s.period, s.calcType, s.thresholds.levels[0], s.thresholds.levels[1],
                  Cell(), signals);
    });
}

void Indicator_PRCR::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_PRCR::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_PRCR", s.period);
    walk.Field("VAL_INDICATOR_CALC_PRCR", s.calcType);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_PRCR", s.arrowsShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_PRCR", s.mainPen);
    walk.Field("COLOR_INDICATOR_ARROW_PRCR", s.arrowColor);
}

void Indicator_PRCR::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_PRCR::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_PRCR::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_PRCR::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.mainPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_PRCR::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_PRCR::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_PRCR::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period;
    if (paramId == 1) {
        field = &m_settings.calcType;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_PRCR::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + kPenBytes + 4 + kThresholdBytes + 4 + 4;
}

void Indicator_PRCR::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    WritePen(out, s.mainPen);
    out.WriteInt32(s.calcType);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
}

void Indicator_PRCR::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.mainPen = ReadPen(in);
    read.calcType = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block PRCR: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
