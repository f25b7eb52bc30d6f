/*
 * Implements the advantage lines overlay. Its settings are declared once in Settings::Fields and
 * handed whole to the shared load, save, parameter and archive helpers. Calculate feeds the
 * chart's bars to the ADV kernel, and GetValue reads the two-column rows the kernel fills. Only
 * the mode lives outside Settings, which is why IntParam is written by hand.
 */
#include "indicators/Indicator_ADV.h"

#include "indicators/kernels/AdvantageLines.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: line 1, line 2.
constexpr std::size_t kLine1Column = 0;
constexpr std::size_t kLine2Column = 1;

// The IntParam id for m_mode. It has the same value as kPredictPenParam, with no clash, since only
// IntParam looks it up.
constexpr int kModeId = 2;

}  // namespace

template <class Visitor>
void Indicator_ADV::Settings::Fields(Visitor& v, Settings& s) {
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_ADV", s.shown, kSettingsOnly);
    v.Pen(kOtherParam, "LOGPEN_OVERLAY_ADV_1", s.line1Pen);
    v.Pen(kLine2PenParam, "LOGPEN_OVERLAY_ADV_2", s.line2Pen);
    v.Pen(kPredictPenParam, "LOGPEN_OVERLAY_ADV_PREDICT", s.predictPen);
    v.Int(kOtherParam, "BOOL_OVERLAY_ADV_PERIOD", s.period, kPeriodRange);
    v.Color(kOtherParam, "COLOR_OVERLAY_ADV_ARROW", s.arrowColor);
    v.Int(kArrowsShownParam, "BOOL_OVERLAY_ADV_SHOW_ARROW", s.arrowsShown, kFlagRange);
    v.Int(kPeriod2Param, "BOOL_OVERLAY_ADV_PERIOD2", s.period2, kPeriodRange);
}

Indicator_ADV::Indicator_ADV() {
    LoadSettings();
}

double Indicator_ADV::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kLine1Series ? kLine1Column : kLine2Column;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_ADV::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        // Because mode is reset before every run, a mode written through IntParam lasts only until
        // the next calculation.
        m_mode = 0;
        // The three average vectors are working buffers the kernel fills. Keeping them as members
        // lets FreeRows release them together with the rows.
        ADV(m_calc, bars, m_rows, m_mode, m_settings.period, m_settings.period2, signals, m_closeAverage,
            m_highAverage, m_lowAverage);
    });
}

void Indicator_ADV::SetDefaults() {
    // Factory values only; unlike the constructor, this does not reread the stored defaults.
    m_settings = Settings{};
}

void Indicator_ADV::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_ADV::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_ADV::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_ADV::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_ADV::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_ADV::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_ADV::IntParam(bool get, int paramId, int value) {
    // Pointing at period first makes it the fallback for every id the switch does not name, which
    // matches the kOtherParam rule of the generic helpers.
    std::int32_t* field = &m_settings.period;
    switch (paramId) {
        case kPeriod2Param:
            field = &m_settings.period2;
            break;
        case kModeId:
            field = &m_mode;
            break;
        case kArrowsShownParam:
            field = &m_settings.arrowsShown;
            break;
        default:
            break;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_ADV::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_ADV::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_ADV::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
