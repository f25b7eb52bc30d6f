#include "indicators/Indicator_CMF.h"

#include <algorithm>

#include "indicators/kernels/MoneyFlow.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "CMF";
constexpr int kDailyMinutes = 1440;

}  // namespace

bool Indicator_CMF::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsSoundPen(positivePen) && IsSoundPen(negativePen) &&
           AreSoundThresholds(thresholds) && IsChoice(arrowsShown, 2);
}

Indicator_CMF::Indicator_CMF() {
    LoadSettings();
}

double Indicator_CMF::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_CMF::Calculate(std::uint32_t chartId) {
    const bool daily = MinutesOfTimeFrame(TimeFrameCode()) >= kDailyMinutes;
    RunStandard(chartId, [this, daily](Bars bars, Signals signals) {
        ChaikinMoneyFlow(m_calc, bars, m_values, m_settings.period, Cell(), daily, signals, m_flowVolumes);
    });
}

void Indicator_CMF::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_CMF::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_CMF", s.period);
    walk.Field("VAL_INDICATOR_STYLE_CMF", s.style);
    walk.Field("VAL_INDICATOR_PorV_THRESH_CMF", s.thresholdKind);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_CMF", s.arrowsShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_CMF", s.positivePen);
    walk.Field("LOGPEN_INDICATOR_CMF2", s.negativePen);
    walk.Field("COLOR_INDICATOR_ARROW_CMF", s.arrowColor);
}

void Indicator_CMF::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_CMF::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_CMF::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_CMF::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0         ? m_settings.thresholds.pens[static_cast<std::size_t>(k)]
                  : paramId == 1 ? m_settings.negativePen
                                 : m_settings.positivePen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_CMF::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_CMF::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_CMF::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.period;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &m_settings.style;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_CMF::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 2 * kPenBytes + 4 + kThresholdBytes + 4 + 4 + 4 * 4;
}

void Indicator_CMF::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WritePen(out, s.positivePen);
    WritePen(out, s.negativePen);
    out.WriteInt32(s.style);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_CMF::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    // The block has no period; the present one stays.
    Settings read = m_settings;
    read.positivePen = ReadPen(in);
    read.negativePen = ReadPen(in);
    read.style = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block CMF: a choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
