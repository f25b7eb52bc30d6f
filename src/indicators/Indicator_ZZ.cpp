#include "indicators/Indicator_ZZ.h"

#include <cmath>
#include <cstring>

#include "platform/Archive.h"

namespace indicators {

namespace {

// The slider and the threshold are percentages; a swing of more than ten
// times the price is no swing a chart shows.
constexpr double kMaxPercent = 1000.0;
constexpr std::int32_t kMaxAltLines = 100;
// The arrow lists of the overlays have at most three entries.
constexpr int kArrowChoices = 3;
constexpr LONG kMaxFontHeight = 1000;
constexpr LONG kMaxFontWeight = 1000;

bool IsPercent(double value) {
    return std::isfinite(value) && value >= 0.0 && value <= kMaxPercent;
}

bool IsSoundFont(const LOGFONT& font) {
    const bool terminated = std::memchr(font.lfFaceName, '\0', sizeof font.lfFaceName) != nullptr;
    return terminated && font.lfHeight >= -kMaxFontHeight && font.lfHeight <= kMaxFontHeight &&
           font.lfWeight >= 0 && font.lfWeight <= kMaxFontWeight;
}

}  // namespace

LOGFONT Indicator_ZZ::Settings::FactoryFont() {
    LOGFONT font{};
    font.lfHeight = 70;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

bool Indicator_ZZ::Settings::IsSound() const {
    return IsChoice(arrowsShown, kArrowChoices) && IsPercent(change) && IsPercent(upperBound) &&
           IsPercent(lowerBound) && altLineCount >= 0 && altLineCount <= kMaxAltLines &&
           IsSoundPen(linePen) && IsSoundPen(retracePen) && IsSoundPen(altRetracePen) &&
           IsSoundFont(labelFont);
}

Indicator_ZZ::Indicator_ZZ() {
    LoadSettings();
}

double Indicator_ZZ::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_rows, barIndex, [](const ZigZagRow& row) { return row.index; });
}

int Indicator_ZZ::GetPointCount(std::uint32_t chartId) {
    if (!IsCalculated()) {
        Calculate(chartId);
    }
    return static_cast<int>(m_points.size());
}

std::pair<int, int> Indicator_ZZ::GetPoint(std::uint32_t chartId, int index) {
    constexpr std::pair<int, int> kMissing{-1, 0};
    if (index < 0 && index != kNewestPoint) {
        return kMissing;
    }
    // A drawer walks past the last point once per frame: no computation then.
    if (IsCalculated() && index != kNewestPoint && static_cast<std::size_t>(index) >= m_points.size()) {
        return kMissing;
    }
    if (!IsCalculated()) {
        Calculate(chartId);
    }
    if (m_points.empty()) {
        return kMissing;
    }
    const std::size_t k = index == kNewestPoint ? m_points.size() - 1 : static_cast<std::size_t>(index);
    if (k >= m_points.size()) {
        return kMissing;
    }
    return {m_points[k].bar, m_points[k].top};
}

void Indicator_ZZ::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        ZigZag(m_calc, bars, m_rows, m_points, m_settings.change, m_lastTurn, signals);
    });
}

void Indicator_ZZ::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ZZ::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_ZZ", s.shown);
    walk.Field("VAL_OVERLAY_ZZ_SHOW_ARROW", s.arrowsShown);
    walk.Field("BOOL_OVERLAY_SHOW_ZZ_RETRACE", s.retraceShown);
    walk.Field("BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE", s.altRetraceShown);
    walk.Field("BOOL_OVERLAY_SHOW_ZZ_PERC", s.percentShown);
    walk.Field("VAL_OVERLAY_ZZ_CHANGE", s.change);
    walk.Field("VAL_OVERLAY_ZZ_NUM_ALT_LINES", s.altLineCount);
    walk.Field("VAL_OVERLAY_ZZ_UPPER", s.upperBound);
    walk.Field("VAL_OVERLAY_ZZ_LOWER", s.lowerBound);
    // A whole BOOL entry; only its low byte is the flag.
    walk.Field<bool, SettingType::Bools>("VAL_OVERLAY_ZZ_SHOW_TEXT", s.textShown);
    walk.Field("LOGPEN_OVERLAY_ZZ", s.linePen);
    walk.Field("LOGPEN_OVERLAY_ZZ2", s.retracePen);
    walk.Field("LOGPEN_OVERLAY_ZZ3", s.altRetracePen);
    walk.Field("COLOR_OVERLAY_ZZ_ARROW", s.arrowColor);
    walk.Field("COLOR_OVERLAY_ZZ_FONT", s.fontColor);
    walk.Field("FONT_OVERLAY_ZZ", s.labelFont);
}

void Indicator_ZZ::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_ZZ::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_ZZ::ArrowColor(bool get, int paramId, COLORREF value) {
    if (paramId == kThresholdParam) {
        return Access(get, m_settings.arrowColor, value, COLORREF{0});
    }
    if (paramId == 0) {
        return Access(get, m_settings.fontColor, value, COLORREF{0});
    }
    return 0;
}

LOGFONT Indicator_ZZ::Font(bool get, const LOGFONT& value) {
    return Access(get, m_settings.labelFont, value, LOGFONT{});
}

LOGPEN Indicator_ZZ::LinePen(bool get, int paramId, const LOGPEN& value) {
    LOGPEN& pen = paramId == 1   ? m_settings.retracePen
                  : paramId == 2 ? m_settings.altRetracePen
                                 : m_settings.linePen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_ZZ::DoubleParam(bool get, int paramId, double value) {
    double& field = paramId == 1   ? m_settings.upperBound
                    : paramId == 2 ? m_settings.lowerBound
                                   : m_settings.change;
    return Access(get, field, value, 0.0);
}

bool Indicator_ZZ::BoolParam(bool get, int paramId, bool value) {
    Settings& s = m_settings;
    bool* const fields[] = {&s.shown,           &s.textShown,    &s.retraceShown,
                            &s.altRetraceShown, &s.percentShown, &s.targetShown};
    const int k = paramId >= 1 && paramId <= 5 ? paramId : 0;
    return Access(get, *fields[k], value, false);
}

int Indicator_ZZ::IntParam(bool get, int paramId, int value) {
    std::int32_t& field = paramId == kArrowsShownParam ? m_settings.arrowsShown : m_settings.altLineCount;
    return Access(get, field, value, -1);
}

std::size_t Indicator_ZZ::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 1 + 8 + kPenBytes + 8 + 8;
}

void Indicator_ZZ::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WriteBool(out, s.retraceShown);
    out.WriteDouble(s.change);
    WritePen(out, s.linePen);
    out.WriteDouble(s.upperBound);
    out.WriteDouble(s.lowerBound);
}

void Indicator_ZZ::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    read.retraceShown = ReadBool(in);
    read.change = in.ReadDouble();
    read.linePen = ReadPen(in);
    read.upperBound = in.ReadDouble();
    read.lowerBound = in.ReadDouble();
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block ZZ: the change, a slider bound or the pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
