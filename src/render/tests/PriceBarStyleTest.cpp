/*
 * Unit tests for the bar-style helpers that need no drawing. They cover the pixel slot a bar fills
 * from its right edge and spacing, the period number whose parity alternates bar colours in each
 * time-frame mode, and the pen and highlight column chosen from a set of colouring rules and one
 * bar's inputs. Each rule set is built by value and checked row by row from a table, so a new case
 * is one more row.
 */
#include "render/PriceBarStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/TimeFrameModes.h"
#include "render/tests/RulersTestSupport.h"

namespace {

using plat::OleDate;
using render::BarColour;
using render::BarColourInput;
using render::BarColourRules;
using render::BarPen;
using render::kDailyMode;
using render::kMonthlyMode;
using render::kWeeklyMode;
using render_test::kMinutesMode;

// A mode index past the named ones; the table expects AlternatingPeriod to give 1 for it whatever
// the date.
constexpr int kNinthMode = 8;

TEST(PriceBarStyleTest, SlotColumnsAndTheMouse) {
    // Width 7 ending at 100 gives left 100 - 7 + 1 = 94 and middle (94 + 100) / 2 = 97. Holds
    // covers left up to but not including right, so 94 and 99 are inside while 93 and 100 are not.
    const render::BarSlot slot = render::BarSlotEndingAt(100, 7);
    EXPECT_EQ(slot.left, 94);
    EXPECT_EQ(slot.middle, 97);
    EXPECT_EQ(slot.right, 100);
    EXPECT_TRUE(slot.Holds(94));
    EXPECT_TRUE(slot.Holds(99));
    EXPECT_FALSE(slot.Holds(100));
    EXPECT_FALSE(slot.Holds(93));
    // One pixel per bar: the slot is the one column left of its edge.
    EXPECT_EQ(render::BarSlotEndingAt(100, 1).left, 100);
}

TEST(PriceBarStyleTest, AlternatingPeriodByMode) {
    struct Case {
        OleDate date;
        int mode;
        int period;
    };
    // Minutes mode counts the day of the year (1 February is 31 + 1 = 32), weekly mode gives the
    // month and monthly mode the year.
    const Case cases[] = {
        {OleDate(2009, 2, 1), kMinutesMode, 32},  // day of the year
        // Daily: weeks of the year from Sundays; 1 to 3 January 2009 (Thursday
        // to Saturday) are week 0, Sunday the 4th starts week 1.
        {OleDate(2009, 1, 3), kDailyMode, 0},
        {OleDate(2009, 1, 4), kDailyMode, 1},
        {OleDate(2009, 1, 10), kDailyMode, 1},
        {OleDate(2009, 1, 11), kDailyMode, 2},
        {OleDate(2009, 3, 5), kWeeklyMode, 3},      // the month
        {OleDate(2009, 3, 5), kMonthlyMode, 2009},  // the year
        {OleDate(2009, 3, 5), kNinthMode, 1},       // always odd
    };
    for (const Case& c : cases) {
        // The date and mode are printed on failure so the failing row can be told apart.
        EXPECT_EQ(render::AlternatingPeriod(c.date, c.mode), c.period)
            << c.date.Format("%Y-%m-%d") << " " << c.mode;
    }
}

TEST(PriceBarStyleTest, ColouringRules) {
    // With byClose the pen comes from the bar's close against the previous close.
    BarColourRules byClose;
    byClose.byClose = true;

    BarColourRules alternating;
    alternating.mode = kDailyMode;
    // Only the whole-day part of today's date is kept; the "today by close" row shows that a bar
    // dated today (here 14:00) is coloured by close even under alternating rules.
    alternating.today = std::floor(OleDate(2009, 3, 5).Raw());

    BarColourRules light = byClose;
    light.lightColouring = true;
    // The first field of each bar input is checked against this count: LightDecides passes 19 and
    // rejects 20.
    light.lightNewestBars = 20;

    BarColourRules columnMode = byClose;
    // Highlight mode 1 keeps the bar's own pen under the mouse and asks for the column behind it
    // instead.
    columnMode.highlightMode = 1;

    BarColourRules lightColumn = light;
    lightColumn.highlightMode = 1;
    // With columnUnderLight off, a bar whose pen the light decides gets no column even under the
    // mouse in column mode.
    lightColumn.columnUnderLight = false;

    const double sunday = OleDate(2009, 3, 1).Raw();     // week 9, odd
    const double saturday = OleDate(2009, 2, 28).Raw();  // week 8, even
    const double today = OleDate(2009, 3, 5, 14, 0, 0).Raw();

    struct Case {
        const char* name;
        BarColourRules rules;
        BarColourInput bar;
        BarPen pen;
        bool column;
    };
    // Bar inputs are positional: light index, light value, under the mouse, close, previous close,
    // date. Light values 0, 1 and 2 give Lower, Higher and NoChange even against the close, as the
    // light rows show.
    const Case cases[] = {
        {"higher close", byClose, {0, 2, false, 11.0, 10.0, sunday}, BarPen::Higher, false},
        {"lower close", byClose, {0, 2, false, 9.0, 10.0, sunday}, BarPen::Lower, false},
        {"equal close", byClose, {0, 2, false, 10.0, 10.0, sunday}, BarPen::NoChange, false},
        // The first bar of a series has no previous close (0): a rise.
        {"first bar", byClose, {0, 2, false, 10.0, 0.0, sunday}, BarPen::Higher, false},
        {"under the mouse", byClose, {0, 2, true, 11.0, 10.0, sunday}, BarPen::Highlight, false},
        {"column mode", columnMode, {0, 2, true, 11.0, 10.0, sunday}, BarPen::Higher, true},
        {"odd week", alternating, {0, 2, false, 11.0, 10.0, sunday}, BarPen::Days2, false},
        {"even week", alternating, {0, 2, false, 11.0, 10.0, saturday}, BarPen::Days, false},
        {"today by close", alternating, {0, 2, false, 9.0, 10.0, today}, BarPen::Lower, false},
        {"light red", light, {5, 0, false, 11.0, 10.0, sunday}, BarPen::Lower, false},
        {"light green", light, {5, 1, false, 9.0, 10.0, sunday}, BarPen::Higher, false},
        {"light none", light, {5, 2, false, 9.0, 10.0, sunday}, BarPen::NoChange, false},
        // Beyond the light's newest bars the bar follows the other rule.
        {"light too old", light, {20, 0, false, 11.0, 10.0, sunday}, BarPen::Higher, false},
        {"light no column", lightColumn, {0, 1, true, 9.0, 10.0, sunday}, BarPen::Higher, false},
    };
    for (const Case& c : cases) {
        const BarColour colour = render::ChooseBarColour(c.rules, c.bar);
        EXPECT_EQ(colour.pen, c.pen) << c.name;
        EXPECT_EQ(colour.highlightColumn, c.column) << c.name;
    }

    BarColourRules allBars = light;
    allBars.lightOnAllBars = true;
    // lightOnAllBars lifts the newest-bars limit (500 passes), while rules without light colouring
    // never let the light decide, even at index 0.
    EXPECT_TRUE(render::LightDecides(allBars, 500));
    EXPECT_FALSE(render::LightDecides(light, 20));
    EXPECT_TRUE(render::LightDecides(light, 19));
    EXPECT_FALSE(render::LightDecides(byClose, 0));
}

TEST(PriceBarStyleTest, NoServerDateMeansNoBarIsToday) {
    BarColourRules rules;
    rules.mode = kDailyMode;
    // A NaN today compares unequal to every date, so the 1 March bar keeps its week's alternating
    // pen (week 9, odd, Days2) rather than the by-close pen.
    rules.today = std::numeric_limits<double>::quiet_NaN();
    const BarColourInput bar{0, 2, false, 9.0, 10.0, OleDate(2009, 3, 1).Raw()};
    EXPECT_EQ(render::ChooseBarColour(rules, bar).pen, BarPen::Days2);
}

}  // namespace
