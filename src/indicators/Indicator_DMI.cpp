#include "indicators/Indicator_DMI.h"

#include "indicators/kernels/DirectionalMovement.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kDmiWord = "DMI";

}  // namespace

template <class Visitor>
void Indicator_DMI::Settings::Fields(Visitor& v, Settings& s) {
    // Marked kOtherParam, so every int id except adxPeriod's and arrowsShown's reaches the period,
    // 100 to 103 included.
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_DMI", s.period, kPeriodRange);
    v.Int(kAdxPeriodParam, "VAL_INDICATOR_PERIOD_DMIADX", s.adxPeriod, kPeriodRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_DMP", s.plusPen);
    v.Pen(kMinusPenParam, "LOGPEN_INDICATOR_DMN", s.minusPen);
    v.Pen(kAdxPenParam, "LOGPEN_INDICATOR_DMI", s.adxPen);
    // ParamFinder prefers a kOtherParam field to the threshold-line fallback, so unknown bool ids
    // reach this flag.
    v.Bool(kOtherParam, "BOOL_INDICATOR_RELATIVE_DMI", s.relativeScale);
    v.Bool(kTrendStrengthParam, "BOOL_INDICATOR_TREND_DMI", s.trendStrength);
    v.Bool(kExtremePointParam, "BOOL_INDICATOR_XPT_DMI", s.extremePoint);
    v.Bool(kTurningPointParam, "BOOL_INDICATOR_TURNPT_DMI", s.turningPoint);
    v.Thresholds(kDmiWord, s.thresholds);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_DMI", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_DMI", s.arrowColor);
}

Indicator_DMI::Indicator_DMI() {
    LoadSettings();
}

double Indicator_DMI::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // A code missing from this list answers -1 without triggering a calculation.
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kDxSeries, DmiColumn::kDx},
                        {kAdxSeries, DmiColumn::kAdx},
                        {kPlusSeries, DmiColumn::kPlusDi},
                        {kMinusSeries, DmiColumn::kMinusDi}});
}

void Indicator_DMI::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // m_calc carries the price-row and Heikin-Ashi context that Prepare has just set.
        DMI(m_calc, bars, m_rows, s.period, s.adxPeriod, s.trendStrength, s.turningPoint, s.extremePoint,
            s.thresholds.levels[0], Cell(), signals);
    });
}

void Indicator_DMI::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_DMI::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_DMI::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_DMI::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_DMI::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_DMI::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_DMI::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_DMI::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_DMI::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_DMI::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_DMI::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Reads over factory settings; every field here is present from version 0, so each block
    // supplies all of them.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
