#include "indicators/Indicator_TRIX.h"

#include <algorithm>

#include "indicators/kernels/Trix.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "TRIX";

}  // namespace

bool Indicator_TRIX::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsPeriod(signalPeriod) && IsSoundPen(linePen) &&
           IsSoundPen(signalPen) && IsChoice(style, 2) && AreSoundThresholds(thresholds) &&
           IsChoice(arrowsShown, 2);
}

Indicator_TRIX::Indicator_TRIX() {
    LoadSettings();
}

double Indicator_TRIX::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kTrixSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows5& row) { return row[column]; });
}

void Indicator_TRIX::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        TRIX(m_calc, bars, m_rows, s.period, s.signalPeriod, s.style, Cell(), signals);
    });
}

void Indicator_TRIX::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_TRIX::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_TRIX", s.period);
    walk.Field("VAL_INDICATOR_SIGNAL_TRIX", s.signalPeriod);
    walk.Field("VAL_INDICATOR_STYLE_TRIX", s.style);
    walk.Field("LOGPEN_INDICATOR_TRIX", s.linePen);
    walk.Field("LOGPEN_INDICATOR_TRIX2", s.signalPen);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_TRIX", s.arrowsShown);
    walk.Field("COLOR_INDICATOR_ARROW_TRIX", s.arrowColor);
    walk.Field("VAL_INDICATOR_PorV_THRESH_TRIX", s.thresholdKind);
}

void Indicator_TRIX::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_TRIX::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_TRIX::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_TRIX::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0         ? m_settings.thresholds.pens[static_cast<std::size_t>(k)]
                  : paramId == 1 ? m_settings.signalPen
                                 : m_settings.linePen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_TRIX::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_TRIX::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_TRIX::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = &m_settings.period;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        field = &m_settings.signalPeriod;
    } else if (paramId == 2) {
        field = &m_settings.style;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_TRIX::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 + 4 + 2 * kPenBytes + 4 + kThresholdBytes + 4 + 4 + 4 * 4;
}

void Indicator_TRIX::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.signalPeriod);
    WritePen(out, s.linePen);
    WritePen(out, s.signalPen);
    out.WriteInt32(s.style);
    WriteThresholds(out, s.thresholds);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_TRIX::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.signalPeriod = in.ReadInt32();
    read.linePen = ReadPen(in);
    read.signalPen = ReadPen(in);
    read.style = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block TRIX: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
