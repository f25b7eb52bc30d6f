/*
 * Computes the commitments of traders index into two-column rows and maps the pane's display
 * settings onto the shared parameter protocol, the settings file and the workspace block.
 * Settings::Fields lists every field once, in block order, and each visitor of Indicator_Data
 * walks that list to load, save, measure, read, write, range-check or find a parameter's field.
 * Calculate copies the symbol's reports, picks the index periods for the chart's time frame and
 * hands both to the CommitmentsIndex kernel inside the standard calculation. GetValue reads the
 * rows and calculates first whenever the computed flag is clear.
 */
#include "indicators/Indicator_COT.h"

#include "indicators/kernels/CommitmentsIndex.h"
#include "marketdata/BaseData.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: the average net commercial position, its average.
constexpr std::size_t kNetCommercialColumn = 0;
constexpr std::size_t kCotAverageColumn = 1;

constexpr std::string_view kCotWord = "COT";
constexpr std::size_t kDroppedWordBytes = 4;
constexpr int kThresholdKindChoices = 2;

// A weekly bar holds five daily ones.
int WeeklyPeriod(int period) {
    // Non-positive periods pass unchanged; others take a ceiling division, so 28 gives 5 + 1 = 6
    // and 10 gives 2.
    return period > 0 ? period / 5 + (period % 5 != 0 ? 1 : 0) : period;
}

}  // namespace

template <class Visitor>
void Indicator_COT::Settings::Fields(Visitor& v, Settings& s) {
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_COT_COMM", s.commercialPen);
    v.Pen(kLargePenParam, "LOGPEN_INDICATOR_COT_LARGE", s.largePen);
    v.Pen(kSmallPenParam, "LOGPEN_INDICATOR_COT_SMALL", s.smallPen);
    v.Pen(kOpenInterestPenParam, "LOGPEN_INDICATOR_COT_OI", s.openInterestPen);
    v.Bool(kUseShadeParam, "BOOL_INDICATOR_USESHADE_COT", s.useShade);
    // Blocks before kIndexFileVersion hold four bytes here that no field takes. The reader skips
    // them and the byte count includes them, so older blocks still measure to their true length.
    v.Skip(kDroppedWordBytes, kIndexFileVersion);
    v.Int(kDisplayTypeParam, "VAL_INDICATOR_COT_TYPE", s.displayType, Choices(kDisplayTypeCount));
    v.Int(kReportSetParam, "VAL_INDICATOR_COT_DATA", s.reportSet);
    v.Int(kShadePercentParam, "VAL_INDICATOR_COT_SHADE", s.shadePercent, IntRange{1, kMaxShadePercent});
    v.Thresholds(kCotWord, s.thresholds);
    // These share the threshold ids, so IntParam 100 to 103 reach the four kinds, each limited to
    // 0 or 1.
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_COT", s.thresholdKinds,
           Choices(kThresholdKindChoices));
    // This field and the ones below exist only in blocks from kIndexFileVersion on. Older blocks
    // leave them at the values ReadFields starts from.
    v.Pen(kIndexPen1Param, "LOGPEN_INDICATOR_COT_MA1", s.indexPen1, kIndexFileVersion);
    v.Pen(kIndexPen2Param, "LOGPEN_INDICATOR_COT_MA2", s.indexPen2, kIndexFileVersion);
    v.Int(kIndexPeriod1Param, "VAL_INDICATOR_QVCOT_PERIOD1", s.indexPeriod1, kPeriodRange, kIndexFileVersion);
    v.Int(kIndexPeriod2Param, "VAL_INDICATOR_QVCOT_PERIOD2", s.indexPeriod2, kPeriodRange, kIndexFileVersion);
    v.Color(kOtherParam, "COLOR_INDICATOR_COT_ARROW", s.arrowColor, kIndexFileVersion);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_QVCOT_ARROWS", s.arrowsShown, kFlagRange, kIndexFileVersion);
    v.Bool(kShowIndexParam, "BOOL_INDICATOR_SHOW_QVCOT", s.showIndex, kIndexFileVersion);
}

Indicator_COT::Indicator_COT() {
    LoadSettings();
}

double Indicator_COT::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kLine1Series ? kNetCommercialColumn : kCotAverageColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_COT::Calculate(std::uint32_t chartId) {
    // The reports are copied before the series lock is taken: the data set's
    // lock comes first.
    const IndicatorChart chart = ChartOf(chartId);
    // Without a data set the kernel gets an empty report set.
    const CotReports reports = chart.dataSet != nullptr ? chart.dataSet->GetCotRecords() : CotReports{};
    const bool weekly = chart.timeFrameMode == IndicatorChart::kWeeklyMode;
    RunStandard(chartId, [this, &reports, weekly](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // Periods are given in daily bars; on a weekly chart 28 becomes 6 and 14 becomes 3.
        const int period1 = weekly ? WeeklyPeriod(s.indexPeriod1) : s.indexPeriod1;
        const int period2 = weekly ? WeeklyPeriod(s.indexPeriod2) : s.indexPeriod2;
        // Any non-zero reportSet selects the reports with options.
        CommitmentsIndex(bars, m_rows, reports, s.reportSet != 0, period1, period2, Cell(), signals);
    });
}

void Indicator_COT::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_COT::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_COT::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_COT::ArrowColor(bool get, int paramId, COLORREF value) {
    // The arrow colour is marked kOtherParam, so every id reaches it; a write answers the value it
    // just stored.
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_COT::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_COT::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_COT::BoolParam(bool get, int paramId, bool value) {
    // Unlike the levels, the flags have no line an unknown id falls back to.
    const bool known =
        paramId == kUseShadeParam || paramId == kShowIndexParam || ThresholdIndex(paramId) >= 0;
    return known ? AccessParam(get, m_settings, paramId, value, false) : false;
}

int Indicator_COT::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_COT::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_COT::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_COT::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Reads over the current settings, so a block older than kIndexFileVersion keeps the current
    // index pens, periods, arrow colour and flags.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
