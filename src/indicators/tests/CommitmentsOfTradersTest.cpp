/*
 * Tests the COT indicator class against its commitments index kernel, over weekly reports held in
 * a data set that a ChartSymbolBinding exposes through the chart lookup. Each check reruns the
 * kernel directly on the fixture's bars and compares its two lines and kCot marks with the
 * indicator's series 126 and 127 and its signal column. Parameters change through SetInt followed
 * by Recompute. Further tests cover weekly charts, a missing data set or chart, resumption, the
 * parameter ids and defaults, settings round trips, and the serialized block with version 3 input
 * and rejected corrupt values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indicators/Indicator_COT.h"
#include "indicators/kernels/CommitmentsIndex.h"
#include "indicators/tests/ChartSymbolBinding.h"
#include "indicators/tests/IndicatorClassTestSupport.h"
#include "marketdata/BaseData.h"

namespace indicators::test {
namespace {

constexpr int kCotPane = 2;
constexpr int kCotSlot = 1;
constexpr int kCotBars = 120;
constexpr int kCotType = Indicator_COT::kTypeCode;

// Weekly reports over the walk's days, with nets that differ between the
// futures-only and the combined report.
DataRecCOT CotReport(int day, int net) {
    GDate date;
    date.SetYMD(2009, 1, 2 + day);
    DataRecCOT report;
    report.date = date.ToYYYYMMDD();
    // The futures-only net is net. The combined long of 900 against a short of 900 + 3·net makes
    // that net −3·net, so turning options on flips the sign and triples it: net 10 reads 10 one
    // way and −30 the other.
    report.futures.commercialLong = 5000 + net;
    report.futures.commercialShort = 5000;
    report.futuresAndOptions.commercialLong = 900;
    report.futuresAndOptions.commercialShort = 900 + 3 * net;
    return report;
}

class CommitmentsOfTradersTest : public CachedIndicatorTest<kCotPane, kCotSlot> {
protected:
    CommitmentsOfTradersTest() {
        // Reports fall on days 1, 8, … 127, reaching past the last bar. The nets ((day·37) mod
        // 101) − 50 stay within −50 to 50 and change sign, for example −13 on day 1 and 44 on day
        // 8.
        for (int day = 1; day < kCotBars + 10; day += 7) {
            m_dataSet.AddCotRecord(CotReport(day, ((day * 37) % 101) - 50));
        }
        IndicatorChart facts;
        facts.dataSet = &m_dataSet;
        // Only this binding's lookup carries the data set; it lasts until the test ends or
        // m_binding is reset.
        m_binding = std::make_unique<ChartSymbolBinding>(fixture, facts);
    }

    std::vector<IndicatorRows2> KernelRows(bool options, int period1, int period2, SignalColumns& signals) {
        std::vector<IndicatorRows2> rows;
        // The signal columns are rebuilt to the bar count, so marks from an earlier run cannot
        // enter the comparison.
        signals = SignalColumns(static_cast<std::size_t>(fixture.series.GetBarCount()));
        CommitmentsIndex(Bars(), rows, m_dataSet.GetCotRecords(), options, period1, period2,
                         {kCotPane, kCotSlot}, signals);
        return rows;
    }
    void ExpectKernels(bool options, int period1, int period2) {
        SignalColumns signals;
        const std::vector<IndicatorRows2> rows = KernelRows(options, period1, period2, signals);
        EXPECT_EQ(Values(126), Column(rows, 0));
        EXPECT_EQ(Values(127), Column(rows, 1));
        EXPECT_EQ(Values(kCotType), Column(rows, 1));
        EXPECT_EQ(Marks(SignalBit::kCot), KernelMarks(signals, SignalBit::kCot, kCotPane, kCotSlot));
    }

    TRAPI::BaseData m_dataSet;
    std::unique_ptr<ChartSymbolBinding> m_binding;
};

TEST_F(CommitmentsOfTradersTest, IndexIsTheKernelsOverTheSymbolsReports) {
    fixture.Fill(DailyWalk(kCotBars));
    ExpectKernels(false, 28, 14);

    // Ids 1, 3 and 4 are the report set, period 1 and period 2, as the id table below maps them.
    // Report set 1 selects the combined report.
    SetInt(kCotType, 1, 1);
    SetInt(kCotType, 3, 9);
    SetInt(kCotType, 4, 4);
    Recompute(kCotType);
    ExpectKernels(true, 9, 4);
    SignalColumns signals;
    // These inequalities show that swapping the periods or the report set changes the kernel's
    // output, so the matches above are not met by chance.
    ASSERT_NE(KernelRows(true, 9, 4, signals), KernelRows(true, 4, 9, signals));
    ASSERT_NE(KernelRows(true, 9, 4, signals), KernelRows(false, 9, 4, signals));
    EXPECT_GT(CountMarks(Marks(SignalBit::kCot)), 1) << "the lines should cross a few times";
    // A row at the bar count, one past the last bar, reads −1.
    EXPECT_EQ(fixture.series.IndicatorValue(kChart, 126, kCotPane, kCotSlot, kCotBars), -1.0);
}

TEST_F(CommitmentsOfTradersTest, WeeklyChartsCountThePeriodsInFifths) {
    fixture.Fill(DailyWalk(kCotBars));
    // On a weekly chart the periods are divided by five and rounded up: 28 and 14 become 6 and 3,
    // then 11 and 5 become 3 and 1.
    fixture.timeFrameMode = IndicatorChart::kWeeklyMode;
    ExpectKernels(false, 6, 3);
    SetInt(kCotType, 3, 11);
    SetInt(kCotType, 4, 5);
    Recompute(kCotType);
    ExpectKernels(false, 3, 1);
}

TEST_F(CommitmentsOfTradersTest, WithoutReportsOrChart) {
    fixture.Fill(DailyWalk(kCotBars));
    // Without a data set both lines are 0 on every bar and no marks are set.
    m_binding.reset();  // the fixture's own lookup knows no data set
    EXPECT_EQ(Values(126), std::vector<double>(kCotBars, 0.0));
    EXPECT_EQ(Values(127), std::vector<double>(kCotBars, 0.0));
    EXPECT_EQ(CountMarks(Marks(SignalBit::kCot)), 0);

    // With no chart at all the value reads −1 and the indicator stays uncalculated.
    fixture.chartExists = false;
    Indicator_COT cot;
    EXPECT_EQ(cot.GetValue(kChart, 126, 0), -1.0);
    EXPECT_FALSE(cot.IsCalculated());
}

TEST_F(CommitmentsOfTradersTest, ResumedIndexEqualsFresh) {
    ExpectResumeEqualsFresh(fixture, {126, 127}, kCotPane, kCotSlot);
}

TEST_F(CommitmentsOfTradersTest, FactoryValuesAndParameterIds) {
    Indicator_COT cot;
    const Indicator_COT::Settings& s = cot.GetSettings();
    EXPECT_EQ(s.indexPeriod1, 28);
    EXPECT_EQ(s.indexPeriod2, 14);
    EXPECT_TRUE(s.useShade);
    EXPECT_EQ(s.shadePercent, 50);
    EXPECT_EQ(s.reportSet, 0);
    EXPECT_EQ(s.arrowsShown, 0);

    // Ids 100 to 103 are the four threshold kinds and 104 is arrows shown. Pen ids 0 and 9 both
    // reach the commercial pen.
    ExpectIntIds(cot, {{0, &s.displayType},
                       {1, &s.reportSet},
                       {2, &s.shadePercent},
                       {3, &s.indexPeriod1},
                       {4, &s.indexPeriod2},
                       {100, &s.thresholdKinds[0]},
                       {103, &s.thresholdKinds[3]},
                       {104, &s.arrowsShown}});
    ExpectBoolIds(cot, {{0, &s.useShade}, {1, &s.showIndex}});
    ExpectThresholdIds(cot, s, false);
    ExpectPenIds(cot, {{0, &s.commercialPen},
                       {9, &s.commercialPen},
                       {1, &s.largePen},
                       {2, &s.smallPen},
                       {3, &s.openInterestPen},
                       {4, &s.indexPen1},
                       {5, &s.indexPen2}});
    ExpectOneArrowColor(cot);

    // No fall-back field: other ids answer -1 or false and store nothing.
    const std::string before = BlockOf(cot);
    for (int id : {5, 7, 99, 105}) {
        EXPECT_EQ(cot.IntParam(false, id, 3), -1) << id;
        EXPECT_EQ(cot.IntParam(true, id, 0), -1) << id;
    }
    // Bool id 2 and the threshold and arrow ids have no bool field behind them.
    for (int id : {2, 7, 104}) {
        EXPECT_FALSE(cot.BoolParam(false, id, true)) << id;
        EXPECT_FALSE(cot.BoolParam(true, id, false)) << id;
    }
    EXPECT_EQ(BlockOf(cot), before);
}

TEST_F(CommitmentsOfTradersTest, SettingsRoundTripAndUnsoundStoresAreIgnored) {
    Indicator_COT changed;
    // Each parameter family stores at least one value off its default, and the written block must
    // read back into equal settings.
    const struct { int id, value; } ints[] = {{0, 2}, {1, 1}, {2, 70}, {3, 20}, {4, 8}, {101, 0}, {104, 1}};
    for (const auto& w : ints) {
        changed.IntParam(false, w.id, w.value);
    }
    changed.BoolParam(false, 0, false);
    changed.BoolParam(false, 1, true);
    changed.BoolParam(false, 102, true);
    changed.DoubleParam(false, 103, -1500.5);
    changed.LinePen(false, 5, LOGPEN{PS_DOT, {1, 1}, RGB(1, 2, 3)});
    changed.LinePen(false, 101, LOGPEN{PS_DASH, {1, 1}, RGB(4, 5, 6)});
    changed.ArrowColor(false, 0, RGB(7, 8, 9));
    ExpectSettingsRoundTrip(changed, 3);
}

std::string CotFactoryFields() {
    // Field order: four pens for pen ids 0 to 3, useShade, display type, report set, shading, the
    // thresholds, the four threshold kinds, the two index pens, both periods, a colour, arrows
    // shown and showIndex.
    return BlockBuilder()
        .Pen(RGB(255, 0, 0))
        .Pen(RGB(0, 0, 255))
        .Pen(RGB(0, 255, 0))
        .Pen(RGB(255, 255, 0))
        .Flag(true)
        .Ints({0, 0, 50})
        .Thresholds({}, kYellowPens, {0.0, 0.0, 0.0, 0.0})
        .Ints({1, 1, 1, 1})
        .Pen(RGB(0, 0, 255))
        .Pen(RGB(255, 0, 0))
        .Ints({28, 14})
        .Color(RGB(255, 0, 0))
        .Int(0)
        .Flag(false)
        .Take();
}

TEST_F(CommitmentsOfTradersTest, BlockLayoutOldVersionsAndCorruptBlocks) {
    const std::string factory = CotFactoryFields();
    // The size pins down the layout that the corrupt-block offsets below rely on.
    ASSERT_EQ(factory.size(), 242u);
    Indicator_COT changed;
    changed.IntParam(false, 0, 3);
    changed.IntParam(false, 3, 40);
    changed.BoolParam(false, 1, true);
    changed.DoubleParam(false, 100, 2.5);
    ExpectBlockLayoutAndRoundTrip(factory, changed);

    // Before version 4: a dropped word after useShade, and nothing after the threshold kinds.
    const std::string v3 = BlockBuilder()
                               .Pen(RGB(1, 1, 1))
                               .Pen(RGB(2, 2, 2))
                               .Pen(RGB(3, 3, 3))
                               .Pen(RGB(4, 4, 4))
                               .Flag(false)
                               .Int(-559038737)
                               .Ints({1, 1, 30})
                               .Thresholds({true, false, false, false}, kYellowPens, {5.0, 0.0, 0.0, 0.0})
                               .Ints({0, 1, 1, 0})
                               .Take();
    // Period 1 and showIndex are set first so the checks can show that a version 3 block leaves
    // them untouched.
    Indicator_COT old;
    old.IntParam(false, 3, 40);
    old.BoolParam(false, 1, true);
    plat::ArchiveReader in(v3);
    EXPECT_TRUE(old.Serialize(in, 3));
    // Reaching the end shows that version 3 reads exactly these fields and no index settings.
    EXPECT_TRUE(in.AtEnd());
    const Indicator_COT::Settings& s = old.GetSettings();
    EXPECT_EQ(s.largePen.lopnColor, RGB(2, 2, 2));
    EXPECT_FALSE(s.useShade);
    // The dropped word is read and discarded, so the display type comes from the int after it.
    EXPECT_EQ(s.displayType, 1);
    EXPECT_EQ(s.shadePercent, 30);
    EXPECT_EQ(s.thresholds.levels[0], 5.0);
    EXPECT_EQ(s.thresholdKinds[0], 0);
    EXPECT_EQ(s.indexPeriod1, 40) << "version 3 has no index settings";
    EXPECT_TRUE(s.showIndex);

    // Each case writes one bad value at a byte offset of the factory block, and the read must
    // fail. The cases are display type at 65; shading at 73, with 0 and 101 on either side of the
    // accepted range; a threshold kind at 177; the periods at 225 and 229; arrows shown at 237;
    // and a width 4 bytes into the index pen at 193.
    ExpectCorruptBlocksRejected<Indicator_COT>(77, {{"display type 4", 65, 4},
                                                    {"shading 0", 73, 0},
                                                    {"shading 101", 73, 101},
                                                    {"threshold kind 2", 177, 2},
                                                    {"period 1 of 0", 225, 0},
                                                    {"huge period 2", 229, 1 << 30},
                                                    {"arrows shown 2", 237, 2},
                                                    {"index pen width -1", 193 + 4, -1}});
}

}  // namespace
}  // namespace indicators::test
