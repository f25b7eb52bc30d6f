#include "indicators/Indicator_ULT.h"

#include "indicators/kernels/UltimateOscillator.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "ULT";

}  // namespace

bool Indicator_ULT::Settings::IsSound() const {
    return IsPeriod(period1) && IsPeriod(period2) && IsPeriod(period3) && IsSoundPen(linePen) &&
           AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_ULT::Indicator_ULT() {
    LoadSettings();
}

double Indicator_ULT::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_rows, barIndex, [](double value) { return value; });
}

void Indicator_ULT::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        UltimateOscillator(m_calc, bars, m_rows, s.period1, s.period2, s.period3, s.thresholds.levels[0],
                           s.thresholds.levels[1], Cell(), signals, m_trueRanges);
    });
}

void Indicator_ULT::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ULT::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD1_ULT", s.period1);
    walk.Field("VAL_INDICATOR_PERIOD2_ULT", s.period2);
    walk.Field("VAL_INDICATOR_PERIOD3_ULT", s.period3);
    walk.Field("LOGPEN_INDICATOR_ULT", s.linePen);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_ULT", s.arrowsShown);
    walk.Field("COLOR_INDICATOR_ARROW_ULT", s.arrowColor);
}

void Indicator_ULT::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_ULT::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_ULT::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_ULT::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.linePen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_ULT::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_ULT::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_ULT::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.period1;
    if (paramId == 1) {
        field = &m_settings.period2;
    } else if (paramId == 2) {
        field = &m_settings.period3;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_ULT::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 3 * 4 + kPenBytes + kThresholdBytes + 4 + 4;
}

void Indicator_ULT::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period1);
    out.WriteInt32(s.period2);
    out.WriteInt32(s.period3);
    WritePen(out, s.linePen);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
}

void Indicator_ULT::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period1 = in.ReadInt32();
    read.period2 = in.ReadInt32();
    read.period3 = in.ReadInt32();
    read.linePen = ReadPen(in);
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block ULT: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
