#include "indicators/Indicator_HVOL.h"

#include "indicators/kernels/HistoricVolatility.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "HVOL";

}  // namespace

bool Indicator_HVOL::Settings::IsSound() const {
    return IsPeriod(period) && IsSoundPen(mainPen) && AreSoundThresholds(thresholds);
}

Indicator_HVOL::Indicator_HVOL() {
    LoadSettings();
}

double Indicator_HVOL::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_rows, barIndex, [](const IndicatorRows2& row) { return row[0]; });
}

void Indicator_HVOL::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        HistoricVolatility(m_calc, bars, m_rows, m_settings.period);
    });
}

void Indicator_HVOL::SetDefaults() {
    // relativeScale has no factory value: the drawer's choice stays.
    const bool relativeScale = m_settings.relativeScale;
    m_settings = Settings{};
    m_settings.relativeScale = relativeScale;
}

void Indicator_HVOL::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_HVOL", s.period);
    walk.Field("BOOL_INDICATOR_RELATIVE_HVOL", s.relativeScale);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_HVOL", s.mainPen);
}

void Indicator_HVOL::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_HVOL::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_HVOL::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_HVOL::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0 ? m_settings.thresholds.pens[static_cast<std::size_t>(k)] : m_settings.mainPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_HVOL::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_HVOL::BoolParam(bool get, int paramId, bool value) {
    const int k = ThresholdIndex(paramId);
    bool& field =
        k >= 0 ? m_settings.thresholds.shown[static_cast<std::size_t>(k)] : m_settings.relativeScale;
    return Access(get, field, value, false);
}

int Indicator_HVOL::IntParam(bool get, int /*paramId*/, int value) {
    return Access(get, m_settings.period, value, -1);
}

std::size_t Indicator_HVOL::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + kPenBytes + 1 + kThresholdBytes;
}

void Indicator_HVOL::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    WritePen(out, s.mainPen);
    WriteBool(out, s.relativeScale);
    WriteThresholds(out, s.thresholds);
}

void Indicator_HVOL::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.mainPen = ReadPen(in);
    read.relativeScale = ReadBool(in);
    ReadThresholds(in, read.thresholds);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block HVOL: the period, a pen or a level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
