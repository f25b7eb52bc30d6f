/*
 * Computes the gator oscillator for a chart and serves its settings. Calculate runs the Gator
 * kernel through RunStandard. The kernel fills m_rows with (up, down) pairs and uses m_lines,
 * m_jaws, m_teeth and m_lips as working buffers. GetValue then reads one column of a row for a
 * bar. Every settings, parameter and archive member passes m_settings whole to a shared
 * Indicator_Data helper, while Settings::Fields gives each field its parameter id, settings key
 * and range.
 */
#include "indicators/Indicator_GTR.h"

#include <algorithm>

#include "indicators/kernels/HistoricVolatility.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: the upward distance, the downward distance.
constexpr std::size_t kUpColumn = 0;
constexpr std::size_t kDownColumn = 1;

constexpr std::string_view kGtrWord = "GTR";

}  // namespace

template <class Visitor>
void Indicator_GTR::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_GTR_PERIOD_JAWS", s.jawsPeriod, kPeriodRange);
    v.Int(kTeethPeriodParam, "VAL_INDICATOR_GTR_PERIOD_TEETH", s.teethPeriod, kPeriodRange);
    v.Int(kLipsPeriodParam, "VAL_INDICATOR_GTR_PERIOD_LIPS", s.lipsPeriod, kPeriodRange);
    v.Int(kJawsOffsetParam, "VAL_INDICATOR_GTR_OFFSET_JAWS", s.jawsOffset, kOffsetRange);
    v.Int(kTeethOffsetParam, "VAL_INDICATOR_GTR_OFFSET_TEETH", s.teethOffset, kOffsetRange);
    v.Int(kLipsOffsetParam, "VAL_INDICATOR_GTR_OFFSET_LIPS", s.lipsOffset, kOffsetRange);
    // averageType and priceSource are checked against Choices of their choice counts, which bounds
    // the values Calculate casts to MovingAverageType and PriceSource.
    v.Int(kAverageTypeParam, "VAL_INDICATOR_GTR_TYPE", s.averageType, Choices(kAverageTypeChoices));
    v.Int(kPriceSourceParam, "VAL_INDICATOR_GTR_DATA", s.priceSource, Choices(kPriceSourceChoices));
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_GTRUP", s.upPen);
    // Ids are matched per kind of call: Int id 1 is teethPeriod while Pen id 1 (kDownPenParam) is
    // downPen, so one number can serve different kinds without clashing.
    v.Pen(kDownPenParam, "LOGPEN_INDICATOR_GTRDOWN", s.downPen);
    v.Thresholds(kGtrWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_GTR", s.thresholdKind, kFlagRange);
}

Indicator_GTR::Indicator_GTR() {
    LoadSettings();
}

double Indicator_GTR::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Only kUpSeries (5) picks column 0; kDownSeries (60) and any unknown code both fall to column
    // 1, so an unknown code still answers the downward distance.
    const std::size_t column = seriesCode == kUpSeries ? kUpColumn : kDownColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_GTR::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        // Every period and offset is passed separately, and the kernel fills m_rows and the four
        // working buffers in one run.
        Gator(m_calc, bars, m_rows, static_cast<MovingAverageType>(s.averageType),
              static_cast<PriceSource>(s.priceSource), s.jawsPeriod, s.teethPeriod, s.lipsPeriod,
              s.jawsOffset, s.teethOffset, s.lipsOffset, m_lines, m_jaws, m_teeth, m_lips);
    });
}

void Indicator_GTR::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_GTR::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_GTR::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_GTR::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_GTR::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_GTR::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_GTR::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_GTR::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_GTR::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_GTR::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_GTR::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Fields missing from an older block take factory values from Settings{}, not the current
    // ones; KLT and MA pass m_settings here instead.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
