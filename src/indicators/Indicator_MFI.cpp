#include "indicators/Indicator_MFI.h"

#include "indicators/kernels/MoneyFlow.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "MFI";

}  // namespace

bool Indicator_MFI::Settings::IsSound() const {
    return IsPeriod(period) && IsSoundPen(mainPen) && AreSoundThresholds(thresholds) &&
           IsChoice(arrowsShown, 2);
}

Indicator_MFI::Indicator_MFI() {
    LoadSettings();
}

double Indicator_MFI::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows3& row) { return row[0]; });
}

void Indicator_MFI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        MoneyFlowIndex(m_calc, bars, m_rows, s.period, s.thresholds.levels[0], s.thresholds.levels[1], Cell(),
                       signals);
    });
}

void Indicator_MFI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MFI::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_MFI", s.period);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_MFI", s.arrowsShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_MFI", s.mainPen);
    walk.Field("COLOR_INDICATOR_ARROW_MFI", s.arrowColor);
}

void Indicator_MFI::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_MFI::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_MFI::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_MFI::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.mainPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_MFI::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_MFI::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_MFI::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = paramId == kArrowsShownParam ? &m_settings.arrowsShown : &m_settings.period;
    return Access(get, *field, value, -1);
}

std::size_t Indicator_MFI::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + kPenBytes + kThresholdBytes + 4 + 4;
}

void Indicator_MFI::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    WritePen(out, s.mainPen);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
}

void Indicator_MFI::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.mainPen = ReadPen(in);
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block MFI: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
