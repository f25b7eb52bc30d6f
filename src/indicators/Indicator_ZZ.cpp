/*
 * Keeps the zigzag overlay's settings and the turning points that ZigZag finds from the percentage
 * change in m_settings. The kernel fills per-bar rows, the point list m_points and m_lastTurn.
 * GetPointCount and GetPoint compute on demand when the indicator is not yet calculated, then read
 * m_points. Fields flagged kSettingsOnly stay out of the block, and ReadFields reads over the
 * current settings rather than factory ones.
 */
#include "indicators/Indicator_ZZ.h"

#include <cmath>
#include <cstring>

#include "platform/Archive.h"

namespace indicators {

namespace {

// The slider and the threshold are percentages; a swing of more than ten
// times the price is no swing a chart shows.
constexpr double kMaxPercent = 1000.0;
// IntRange{0, kMaxAltLines} holds altLineCount to 0 through 100.
constexpr std::int32_t kMaxAltLines = 100;

// Non-finite values are rejected first. For example, 5.0 passes, while -0.5 and 1000.5 fail.
bool IsPercent(double value) {
    return std::isfinite(value) && value >= 0.0 && value <= kMaxPercent;
}

}  // namespace

LOGFONT Indicator_ZZ::Settings::FactoryFont() {
    LOGFONT font{};
    font.lfHeight = 70;
    // "Arial" fits lfFaceName with room to spare, and every other font field stays zero from the
    // value-initialised LOGFONT.
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

// Only the first five fields travel in the workspace block.
template <class Visitor>
void Indicator_ZZ::Settings::Fields(Visitor& v, Settings& s) {
    v.Bool(kRetraceShownParam, "BOOL_OVERLAY_SHOW_ZZ_RETRACE", s.retraceShown);
    // Only change drives the kernel. The upper and lower bounds are range-checked here but are not
    // passed to ZigZag.
    v.Double(kOtherParam, "VAL_OVERLAY_ZZ_CHANGE", s.change, IsPercent);
    v.Pen(kOtherParam, "LOGPEN_OVERLAY_ZZ", s.linePen);
    v.Double(kUpperBoundParam, "VAL_OVERLAY_ZZ_UPPER", s.upperBound, IsPercent);
    v.Double(kLowerBoundParam, "VAL_OVERLAY_ZZ_LOWER", s.lowerBound, IsPercent);
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_ZZ", s.shown, kSettingsOnly);
    v.Int(kArrowsShownParam, "VAL_OVERLAY_ZZ_SHOW_ARROW", s.arrowsShown, Choices(kOverlayArrowChoices),
          kSettingsOnly);
    v.Bool(kAltRetraceShownParam, "BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE", s.altRetraceShown, kSettingsOnly);
    v.Bool(kPercentShownParam, "BOOL_OVERLAY_SHOW_ZZ_PERC", s.percentShown, kSettingsOnly);
    v.Int(kOtherParam, "VAL_OVERLAY_ZZ_NUM_ALT_LINES", s.altLineCount, IntRange{0, kMaxAltLines},
          kSettingsOnly);
    // A whole BOOL entry; only its low byte is the flag.
    v.template StoredAs<SettingType::Bools>(kTextShownParam, "VAL_OVERLAY_ZZ_SHOW_TEXT", s.textShown,
                                            kSettingsOnly);
    v.Pen(kRetracePenParam, "LOGPEN_OVERLAY_ZZ2", s.retracePen, kSettingsOnly);
    v.Pen(kAltRetracePenParam, "LOGPEN_OVERLAY_ZZ3", s.altRetracePen, kSettingsOnly);
    v.Color(kArrowColorParam, "COLOR_OVERLAY_ZZ_ARROW", s.arrowColor, kSettingsOnly);
    v.Color(kFontColorParam, "COLOR_OVERLAY_ZZ_FONT", s.fontColor, kSettingsOnly);
    v.Font(kOtherParam, "FONT_OVERLAY_ZZ", s.labelFont, kSettingsOnly);
    v.Bool(kTargetShownParam, {}, s.targetShown, kSettingsOnly);
}

Indicator_ZZ::Indicator_ZZ() {
    LoadSettings();
}

double Indicator_ZZ::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    // Each bar answers its row's index field, and the series code is ignored.
    return StandardValue(chartId, m_rows, barIndex, [](const ZigZagRow& row) { return row.index; });
}

int Indicator_ZZ::GetPointCount(std::uint32_t chartId) {
    // Computing on first ask means the count comes from a fresh computation, not from a list that
    // was never filled.
    if (!IsCalculated()) {
        Calculate(chartId);
    }
    return static_cast<int>(m_points.size());
}

std::pair<int, int> Indicator_ZZ::GetPoint(std::uint32_t chartId, int index) {
    constexpr std::pair<int, int> kMissing{-1, 0};
    // kNewestPoint is the one negative index allowed, and it asks for the last point.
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
    // This catches an index that turns out to be out of range only after this call's computation.
    // With 3 points, index 3 ends here and kNewestPoint gives k = 2.
    if (k >= m_points.size()) {
        return kMissing;
    }
    // The pair is (bar, top); the -1 bar in kMissing marks that there is no point.
    return {m_points[k].bar, m_points[k].top};
}

void Indicator_ZZ::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        // Only change comes from the settings. m_lastTurn is member state handed to the kernel
        // alongside the rows and points.
        ZigZag(m_calc, bars, m_rows, m_points, m_settings.change, m_lastTurn, signals);
    });
}

void Indicator_ZZ::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ZZ::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_ZZ::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_ZZ::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGFONT Indicator_ZZ::Font(bool get, const LOGFONT& value) {
    // Font has no id of its own; it always addresses the font field marked kOtherParam.
    return AccessParam(get, m_settings, kOtherParam, value, LOGFONT{});
}

LOGPEN Indicator_ZZ::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_ZZ::DoubleParam(bool get, int paramId, double value) {
    // The double fallback here is 0.0, where TRIX, ULT, VOL and WAD use -1.0.
    return AccessParam(get, m_settings, paramId, value, 0.0);
}

bool Indicator_ZZ::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_ZZ::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_ZZ::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_ZZ::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_ZZ::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
