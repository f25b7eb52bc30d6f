/*
 * Tests how a pane's legend entry is built from an indicator's settings and values, how its pieces
 * are placed along a row, and the helpers for legend row tops, ruler labels, label-row names,
 * ruler column layout and label-row fills. BuildLegendEntry reads everything through a
 * LegendEntrySource, so FakeSource answers from maps each test fills, and answers zero or false
 * for anything left unset. Placement tests pass a built entry to PlaceLegendPieces with a
 * fixed-width Measure, so the x positions can be worked out by hand.
 */
#include "render/PaneLegendRows.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ShellColors.h"
#include "render/PaneScale.h"

namespace render {
namespace {

// Answers what a test sets; pens are told apart by colour: type x 1000 +
// parameter, so a read with the wrong type or parameter shows.
class FakeSource final : public LegendEntrySource {
public:
    // A series the test never set reads as 0.0, so each test sets only the series it checks.
    double Value(int seriesCode) override {
        const auto found = values.find(seriesCode);
        return found != values.end() ? found->second : 0.0;
    }
    // Keyed by the (type, parameter) pair, so parameter 3 of type 26 and parameter 3 of type 27
    // stay apart, as ProbabilityReadsTheSeasonalSettings needs.
    int Int(int type, int paramId) override {
        const auto found = ints.find({type, paramId});
        return found != ints.end() ? found->second : 0;
    }
    // A flag that was never set reads as false.
    bool Bool(int type, int paramId) override {
        const auto found = bools.find({type, paramId});
        return found != bools.end() && found->second;
    }
    COLORREF PenColor(int type, int paramId) override { return Pen(type, paramId); }
    // Records which figure was asked for, so VolumeEntry can check that kIntraday reaches the
    // source as true and kDaily as false.
    std::int64_t VolumeFigure(bool intraday) override {
        intradayAsked = intraday;
        return figure;
    }
    // For example, type 19 with parameter 2 gives 19002.
    static COLORREF Pen(int type, int paramId) { return static_cast<COLORREF>(type * 1000 + paramId); }

    std::map<int, double> values;
    std::map<std::pair<int, int>, int> ints;
    std::map<std::pair<int, int>, bool> bools;
    std::int64_t figure = 0;
    bool intradayAsked = false;
};

// Only the first field differs between these two and {8, 2}; with 5 or 8, types 26 and 27 get an
// entry, and with 2 they get none.
constexpr LegendEntryFacts kDaily{5, 2};
constexpr LegendEntryFacts kIntraday{2, 2};

// Six pixels a character, as the recording canvas measures at 8 points.
int Measure(std::string_view text) {
    return static_cast<int>(text.size()) * 6;
}

// Keeps only each piece's text, in order, so one expectation can cover a whole entry while colours
// are checked separately.
std::vector<std::string> Texts(const LegendEntry& entry) {
    std::vector<std::string> texts;
    for (const LegendPiece& piece : entry.pieces) {
        texts.push_back(piece.text);
    }
    return texts;
}

// Type 16 takes its period from parameter 0 and its value from series 16. The fraction 0.55 is
// shown times 100 with a percent sign, and both pieces use pen (16, 0).
TEST(LegendEntryTest, RelativeStrengthShowsItsFractionAsPercent) {
    FakeSource source;
    source.ints[{16, 0}] = 14;
    source.values[16] = 0.55;
    const std::optional<LegendEntry> entry = BuildLegendEntry(16, kDaily, source);
    ASSERT_TRUE(entry);
    EXPECT_EQ(Texts(*entry), (std::vector<std::string>{"RSI: [ 14 ]", "55.00%"}));
    EXPECT_EQ(entry->pieces[0].color, FakeSource::Pen(16, 0));
    EXPECT_EQ(entry->pieces[1].color, FakeSource::Pen(16, 0));
    EXPECT_EQ(entry->labels, LegendScaleLabels::CopyWithPercent);
    EXPECT_EQ(entry->systemCode, 7);
}

TEST(LegendEntryTest, SlowStochasticPrintsBothSmoothingsInTheirPens) {
    FakeSource source;
    source.ints[{19, 0}] = 14;
    source.ints[{19, 1}] = 3;  // %D smoothing
    source.ints[{19, 2}] = 5;  // %K smoothing
    source.values[19] = 81.234;
    source.values[45] = 75.5;
    const std::optional<LegendEntry> entry = BuildLegendEntry(19, kDaily, source);
    ASSERT_TRUE(entry);
    EXPECT_EQ(Texts(*entry),
              (std::vector<std::string>{"SSTO: [ 14 ]", "%K: [ 5 ]", "%D: [ 3 ]", "81.23%", "75.50%"}));
    const COLORREF k = FakeSource::Pen(19, 1);
    const COLORREF d = FakeSource::Pen(19, 2);
    std::vector<COLORREF> colors;
    for (const LegendPiece& piece : entry->pieces) {
        colors.push_back(piece.color);
    }
    EXPECT_EQ(colors, (std::vector<COLORREF>{k, k, d, k, d}));
    EXPECT_EQ(entry->systemCode, 6);
}

// Parameters 0 and 1 share the first piece, parameter 2 gets its own piece in pen (11, 1), and the
// closing bracket returns to pen (11, 0). Values come from series 11 and 59, and the first value
// piece leaves a gap of 5 after it.
TEST(LegendEntryTest, LineAndSignalEntriesSplitTheirPeriods) {
    FakeSource source;
    source.ints[{11, 0}] = 12;
    source.ints[{11, 1}] = 26;
    source.ints[{11, 2}] = 9;
    source.values[11] = 0.5;
    source.values[59] = -0.25;
    const std::optional<LegendEntry> entry = BuildLegendEntry(11, kDaily, source);
    ASSERT_TRUE(entry);
    EXPECT_EQ(Texts(*entry), (std::vector<std::string>{"PPO: [ 12, 26, ", "9 ", "]", "0.50", "-0.25"}));
    EXPECT_EQ(entry->pieces[1].color, FakeSource::Pen(11, 1));
    EXPECT_EQ(entry->pieces[2].color, FakeSource::Pen(11, 0));
    EXPECT_EQ(entry->pieces[3].gapAfter, 5);
}

// Each case sets only its own series and looks for the expected text anywhere in the entry; NaN
// and kEmptyIndicatorValue both give an empty value text.
TEST(LegendEntryTest, ValuesShownScaledOrAsTheyAre) {
    struct Case {
        int type;
        int series;
        double value;
        std::string text;
    };
    const std::vector<Case> cases{
        {17, 17, 0.55, "55.00%"},  // SRSI holds fractions
        {21, 21, 55.0, "55.00%"},  // ULT holds percentages
        {14, 14, -20.0, "-20.00%"},
        {9, 9, 42.0, "42.00"},
        {6, 6, 0.25, "25.00%"},
        {13, 13, 1234.5, "1234.50"},
        {26, 26, 0.125, "12.50"},  // SEAS scaled without a percent sign
        {2, 2, std::numeric_limits<double>::quiet_NaN(), ""},
        {16, 16, kEmptyIndicatorValue, ""},
    };
    for (const Case& c : cases) {
        FakeSource source;
        source.values[c.series] = c.value;
        const std::optional<LegendEntry> entry = BuildLegendEntry(c.type, kDaily, source);
        ASSERT_TRUE(entry) << c.type;
        // The first value piece follows the text pieces.
        bool found = false;
        for (const LegendPiece& piece : entry->pieces) {
            found = found || piece.text == c.text;
        }
        EXPECT_TRUE(found) << c.type << " " << c.text;
    }
}

// The source is empty here, so whether types 26 and 27 get an entry depends only on the facts
// passed in; types 28, 29 and -1 never get one.
TEST(LegendEntryTest, TypesWithoutAnEntryTakeNoRow) {
    FakeSource source;
    EXPECT_FALSE(BuildLegendEntry(28, kDaily, source));
    EXPECT_FALSE(BuildLegendEntry(29, kDaily, source));
    EXPECT_FALSE(BuildLegendEntry(-1, kDaily, source));
    EXPECT_FALSE(BuildLegendEntry(26, kIntraday, source));
    EXPECT_FALSE(BuildLegendEntry(27, kIntraday, source));
    EXPECT_TRUE(BuildLegendEntry(26, kDaily, source));
    EXPECT_TRUE(BuildLegendEntry(27, LegendEntryFacts{8, 2}, source));
}

// Type 27 takes both its period and its pen from type 26's parameter 3, ignoring its own 99. Its
// value from series 27 is shown unscaled as 0.40.
TEST(LegendEntryTest, ProbabilityReadsTheSeasonalSettings) {
    FakeSource source;
    source.ints[{26, 3}] = 10;
    source.ints[{27, 3}] = 99;
    source.values[27] = 0.4;
    const std::optional<LegendEntry> entry = BuildLegendEntry(27, kDaily, source);
    ASSERT_TRUE(entry);
    EXPECT_EQ(Texts(*entry), (std::vector<std::string>{"PROB: [ 10 ]", "0.40"}));
    EXPECT_EQ(entry->pieces[0].color, FakeSource::Pen(26, 3));
    EXPECT_EQ(entry->pieces[1].color, FakeSource::Pen(26, 3));
}

// With flag (22, 0) off there is no bracket piece. Turning it on inserts one, named by setting
// (22, 0) = 3, in pen (22, 1) with a gap of 5 after it.
TEST(LegendEntryTest, VolumeEntry) {
    FakeSource source;
    source.figure = 5'000'000'000LL;  // beyond 32 bits: stays whole and positive
    std::optional<LegendEntry> entry = BuildLegendEntry(22, kIntraday, source);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(source.intradayAsked);
    EXPECT_EQ(Texts(*entry), (std::vector<std::string>{"VOL/OI:  ", "5000000000"}));
    EXPECT_EQ(entry->labels, LegendScaleLabels::VolumeTop);

    source.bools[{22, 0}] = true;
    source.ints[{22, 0}] = 3;
    source.figure = 1200;
    entry = BuildLegendEntry(22, kDaily, source);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(source.intradayAsked);
    EXPECT_EQ(Texts(*entry), (std::vector<std::string>{"VOL/OI:  ", "[ Previous Close ]", "1200"}));
    EXPECT_EQ(entry->pieces[1].color, FakeSource::Pen(22, 1));
    EXPECT_EQ(entry->pieces[1].gapAfter, 5);

    // A compare setting outside the table names nothing.
    source.ints[{22, 0}] = 9;
    entry = BuildLegendEntry(22, kDaily, source);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->pieces[1].text, "[  ]");
}

// Type 23 uses pen 0 at or above zero and pen 1 below zero or on NaN. Type 3 swaps these. Type 8
// applies type 23's rule to series 49.
TEST(LegendEntryTest, SignColouredValues) {
    struct Case {
        int type;
        int series;
        double value;
        COLORREF color;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {23, 23, 0.0, FakeSource::Pen(23, 0)},  {23, 23, -0.01, FakeSource::Pen(23, 1)},
        {23, 23, nan, FakeSource::Pen(23, 1)},  {3, 3, 0.0, FakeSource::Pen(3, 1)},
        {3, 3, -0.5, FakeSource::Pen(3, 0)},    {8, 49, 0.0, FakeSource::Pen(8, 0)},
        {8, 49, -0.001, FakeSource::Pen(8, 1)},
    };
    for (const Case& c : cases) {
        FakeSource source;
        source.values[c.series] = c.value;
        const std::optional<LegendEntry> entry = BuildLegendEntry(c.type, kDaily, source);
        ASSERT_TRUE(entry);
        // Type 8's checked value sits at index 4 rather than last, because its entry has another
        // value piece after it.
        const std::size_t valuePiece = c.type == 8 ? 4 : entry->pieces.size() - 1;
        EXPECT_EQ(entry->pieces[valuePiece].color, c.color) << c.type << " " << c.value;
    }
}

// Setting (8, 4) = 1 puts series 48 and then 47 into pieces 4 and 5; 0 puts series 49 and then 50.
// Pieces 1 and 2 hold the Bullish and Bearish labels.
TEST(LegendEntryTest, MacdCalculationPicksItsSeries) {
    FakeSource source;
    source.values = {{47, 1.0}, {48, 2.0}, {49, 3.0}, {50, 4.0}};
    source.ints[{8, 4}] = 1;
    std::optional<LegendEntry> entry = BuildLegendEntry(8, kDaily, source);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->pieces[4].text, "2.00");
    EXPECT_EQ(entry->pieces[5].text, "1.00");
    source.ints[{8, 4}] = 0;
    entry = BuildLegendEntry(8, kDaily, source);
    EXPECT_EQ(entry->pieces[4].text, "3.00");
    EXPECT_EQ(entry->pieces[5].text, "4.00");
    EXPECT_EQ(entry->pieces[1].text, "Bullish");
    EXPECT_EQ(entry->pieces[2].text, "Bearish");
}

// The second period appears only from 2 upward; a value of 1 prints just the first period.
TEST(LegendEntryTest, DirectionalMovementShowsTheAdxPeriodFromTwo) {
    FakeSource source;
    source.ints[{4, 0}] = 14;
    source.ints[{4, 1}] = 1;
    EXPECT_EQ(BuildLegendEntry(4, kDaily, source)->pieces[0].text, "DMI: [ 14 ]");
    source.ints[{4, 1}] = 2;
    EXPECT_EQ(BuildLegendEntry(4, kDaily, source)->pieces[0].text, "DMI: [ 14 , 2 ]");
}

TEST(LegendPlacementTest, FirstPieceRuleAndGaps) {
    FakeSource source;
    source.ints[{10, 0}] = 10;
    source.ints[{10, 1}] = 5;
    const std::optional<LegendEntry> entry = BuildLegendEntry(10, kDaily, source);
    ASSERT_TRUE(entry);
    // "MOM: [ 10 ]" is 11 characters, 66 pixels; "MOMMA: [ 5 ]" 12, 72.
    std::vector<PlacedLegendPiece> placed = PlaceLegendPieces(*entry, false, Measure);
    ASSERT_EQ(placed.size(), 4u);
    // The first piece starts at 10 and the next begins 3 pixels after it ends: 10 + 66 + 3 = 79.
    // Later pieces keep a gap of 5: 79 + 72 + 5 = 156.
    EXPECT_EQ(placed[0].x, 10);
    EXPECT_EQ(placed[1].x, 66 + 13);  // 3 pixels after the first piece
    EXPECT_EQ(placed[2].x, 66 + 13 + 72 + 5);

    // With the marker the MOM piece is a later piece and keeps its gap of 5.
    placed = PlaceLegendPieces(*entry, true, Measure);
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[0].text, "*Auto Trading* ");
    EXPECT_EQ(placed[0].color, kAutoTradingColor);
    // The 15-character marker spans 90 pixels from x = 10, so MOM starts at 10 + 90 + 3 = 103 and
    // MOMMA at 103 + 66 + 5 = 174.
    const int marker = 15 * 6;
    EXPECT_EQ(placed[1].x, marker + 13);
    EXPECT_EQ(placed[2].x, marker + 13 + 66 + 5);
}

TEST(LegendPlacementTest, MarkerNeedsTheTradedSystemPaneAndSlot) {
    FakeSource source;
    const LegendEntry cci = *BuildLegendEntry(2, kDaily, source);
    const LegendEntry atr = *BuildLegendEntry(0, kDaily, source);
    // The CCI entry is marked with systems {8, none, 1, 0} only when the pane and slot arguments
    // are 1 and 0. No systems, a second system of 8 beside a first of 5, or ATR with a first
    // system of 0 all leave the marker off.
    const marketdata::TradedSystems traded{8, std::nullopt, 1, 0};
    EXPECT_TRUE(ShowsAutoTradingMarker(cci, traded, 1, 0));
    EXPECT_FALSE(ShowsAutoTradingMarker(cci, traded, 2, 0));
    EXPECT_FALSE(ShowsAutoTradingMarker(cci, traded, 1, 1));
    EXPECT_FALSE(ShowsAutoTradingMarker(cci, std::nullopt, 1, 0));
    // The conditional system does not mark its indicator.
    EXPECT_FALSE(ShowsAutoTradingMarker(cci, marketdata::TradedSystems{5, 8, 1, 0}, 1, 0));
    EXPECT_FALSE(ShowsAutoTradingMarker(atr, marketdata::TradedSystems{0, std::nullopt, 1, 0}, 1, 0));
}

// Measured from the top, row n starts at top + n × h: 100 + 2 × 11 = 122. Measured from the
// bottom, it starts at bottom − (n + 1) × h: 200 − 11 = 189 and 200 − 22 = 178.
TEST(LegendRowsTest, RowsStackFromTheChosenEdge) {
    EXPECT_EQ(LegendRowTop(100, 200, 0, 11, true), 100);
    EXPECT_EQ(LegendRowTop(100, 200, 2, 11, true), 122);
    EXPECT_EQ(LegendRowTop(100, 200, 0, 11, false), 189);
    EXPECT_EQ(LegendRowTop(100, 200, 1, 11, false), 178);
}

// Copy passes the pair through unchanged, CopyWithPercent appends % to both labels, and VolumeTop
// keeps the top label but always sets the bottom to 0.
TEST(LegendRowsTest, RulerLabelsOfTheActiveEntry) {
    const ScaleLabelPair pair{"100", "0"};
    EXPECT_EQ(RulerScaleLabels(LegendScaleLabels::Copy, pair).top, "100");
    EXPECT_EQ(RulerScaleLabels(LegendScaleLabels::CopyWithPercent, pair).top, "100%");
    EXPECT_EQ(RulerScaleLabels(LegendScaleLabels::CopyWithPercent, pair).bottom, "0%");
    const ScaleLabelPair volume = RulerScaleLabels(LegendScaleLabels::VolumeTop, {"52000", "9"});
    EXPECT_EQ(volume.top, "52000");
    EXPECT_EQ(volume.bottom, "0");
}

// Types outside the table, such as 29 and -1, give an empty string rather than failing.
TEST(LegendRowsTest, LabelRowTexts) {
    EXPECT_EQ(LabelRowText(1), "AD");
    EXPECT_EQ(LabelRowText(14), "%R");
    EXPECT_EQ(LabelRowText(19), "SSTO");
    EXPECT_EQ(LabelRowText(23), "%B");
    EXPECT_EQ(LabelRowText(28), "COT");
    EXPECT_EQ(LabelRowText(29), "");
    EXPECT_EQ(LabelRowText(-1), "");
}

TEST(RulerColumnTest, LabelRowsStackUpFromTheBottomCellWhenTheyFit) {
    // Pane 100..200, h 11: band 111..189, 78 pixels.
    RulerColumnLayout layout = LayoutRulerColumn(500, 560, 100, 200, 11, 3);
    EXPECT_EQ(layout.topCell.bottom, 111);
    EXPECT_EQ(layout.bottomCell.top, 189);
    ASSERT_EQ(layout.labelRows.size(), 3u);
    // Row i spans from 189 − (i + 1) × 11 to 189 − i × 11, so row 2 starts at 156.
    EXPECT_EQ(layout.labelRows[0].top, 178);
    EXPECT_EQ(layout.labelRows[0].bottom, 189);
    EXPECT_EQ(layout.labelRows[2].top, 156);
    // The band must be strictly taller than the rows: 78 = 6 x 13.
    EXPECT_TRUE(LayoutRulerColumn(500, 560, 100, 200, 13, 6).labelRows.empty());
    // Five rows of 13 take 65 pixels, less than the 78-pixel band, so all five are laid out.
    EXPECT_EQ(LayoutRulerColumn(500, 560, 100, 200, 13, 5).labelRows.size(), 5u);
}

// The list is in drawing order. Highlight, active and a pressed pane give colour 3. Being inside
// the row adds colour 1 only while the left button is down, and a pressed row adds colour 2. Once
// the pane is no longer pressed, only colour 1 remains.
TEST(LabelRowFillTest, LaterFillsCoverEarlierOnes) {
    const LabelRowColors colors{1, 2, 3};
    LabelRowState state;
    EXPECT_TRUE(LabelRowFills(state, colors).empty());
    state.highlight = true;
    state.active = true;
    state.pressedPane = true;
    EXPECT_EQ(LabelRowFills(state, colors), (std::vector<COLORREF>{3}));
    state.mouseInside = true;
    EXPECT_EQ(LabelRowFills(state, colors), (std::vector<COLORREF>{3}));  // button up
    state.leftButtonDown = true;
    EXPECT_EQ(LabelRowFills(state, colors), (std::vector<COLORREF>{3, 1}));
    state.pressedRow = true;
    EXPECT_EQ(LabelRowFills(state, colors), (std::vector<COLORREF>{3, 1, 2}));
    state.pressedPane = false;
    EXPECT_EQ(LabelRowFills(state, colors), (std::vector<COLORREF>{1}));
}

// A background at luminance 120 counts as dark, so its fills are lighter: active at 144 and drag
// source at 192. On white, the pressed fill sits at 210.
TEST(LabelRowFillTest, DarkBackgroundsGetLighterHighlights) {
    WORD dark = 0;
    const COLORREF background = RGB(127, 127, 127);  // luminance exactly 120 counts as dark
    plat::ColorRGBToHLS(background, nullptr, &dark, nullptr);
    ASSERT_EQ(dark, 120);
    const LabelRowColors colors = MakeLabelRowColors(background);
    WORD luminance = 0;
    plat::ColorRGBToHLS(colors.active, nullptr, &luminance, nullptr);
    EXPECT_EQ(luminance, 144);
    plat::ColorRGBToHLS(colors.dragSource, nullptr, &luminance, nullptr);
    EXPECT_EQ(luminance, 192);

    const LabelRowColors light = MakeLabelRowColors(RGB(255, 255, 255));
    plat::ColorRGBToHLS(light.pressed, nullptr, &luminance, nullptr);
    EXPECT_EQ(luminance, 210);
}

}  // namespace
}  // namespace render
