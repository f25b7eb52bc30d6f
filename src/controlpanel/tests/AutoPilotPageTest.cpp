// The Auto Pilot page: controls and strategy fields both ways, the enable
// rules, the system boxes and their warnings, money amounts and the one
// back-test per burst of changes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "chart/CChart.h"
#include "controlpanel/PanelSettings.h"
#include "controlpanel/tests/AutoPilotPageTestSupport.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/DateTimePickerControl.h"
#include "trading/QuickOrderRules.h"
#include "ui/QuickButtons.h"
#include "ui/tests/UserActs.h"

namespace {

using autopilot::Auto_Pilot_Strategy;
using S = Auto_Pilot_Strategy;

// Fixture helpers that read the page's controls by id and the prompts the fixture's prompter
// recorded.
class AutoPilotPageTest : public ap_page_test::AutoPilotPageFixture {
protected:
    // Every option on, so every control can be used.
    void OpenEverything() {
        S& s = Strategy();
        s.useCondition = true;
        s.percentSizing = true;
        s.useTime = true;
        // Stop entry rather than market entry, so the entry offset and gap controls are enabled.
        s.marketOnSignal = false;
        s.gapRule = true;
        s.thrustFilter = true;
        s.stop = true;
        s.limit = true;
        s.exitBeforeClose = true;
        // A trailing kind other than none keeps the break-even box enabled.
        s.trailingKind = autopilot::kContinuousTrailing;
        s.stopStyle = autopilot::kStopBars;
    }
    bool Enabled(int id) const { return m_page->GetDlgItem(id)->isEnabled(); }
    bool Visible(int id) const { return m_page->GetDlgItem(id)->isVisible(); }
    bool Checked(int id) const { return m_page->IsDlgButtonChecked(id) == BST_CHECKED; }
    std::string Text(int id) const { return m_page->GetDlgItemText(id); }
    plat::ComboBoxControl& Combo(int id) const { return m_page->Combo(id); }
    // Each prompt becomes "caption: text", the form the warning test compares.
    std::vector<std::string> Prompts() {
        std::vector<std::string> texts;
        for (const auto& prompt : m_services.Prompter().Prompts()) {
            texts.push_back(prompt.caption + ": " + prompt.text);
        }
        return texts;
    }
    // The money of one pip step on EURUSD; the amount tests use it as the unit between pips and
    // money.
    double MoneyPerPip() {
        return m_counting->PriceToMoney("EURUSD", TRAPI::PipStepOf(*m_counting, "EURUSD"));
    }
};

// One control and the field it stands for: what the user does, and what the
// field holds afterwards.
struct ControlRow {
    const char* name;
    int id;
    // A row with text types it into the box; a row with nullptr clicks the control once, toggling
    // it from the state OpenEverything left.
    const char* typed;  // nullptr: a click
    std::function<bool(const S&)> holds;
};

// Checks controls to fields first, then a whole strategy back into the controls.
TEST_F(AutoPilotPageTest, EachControlWritesItsFieldAndTheRefreshPutsEveryFieldBack) {
    OpenEverything();
    ShowPage();
    const ControlRow rows[] = {
        {"within -", IDC_AP_WITHIN_BEFORE, "4", [](const S& s) { return s.conditionBarsBefore == 4; }},
        {"within +", IDC_AP_WITHIN_AFTER, "6", [](const S& s) { return s.conditionBarsAfter == 6; }},
        {"quantity", IDC_AP_QUANTITY, "7", [](const S& s) { return s.quantity == 7; }},
        {"percent max", IDC_AP_PERCENT_MAX, "35", [](const S& s) { return s.percentMax == 35; }},
        {"bars before close", IDC_AP_BARS_BEFORE_CLOSE, "12",
         [](const S& s) { return s.barsBeforeClose == 12; }},
        {"entry offset", IDC_AP_ENTRY_OFFSET, "9", [](const S& s) { return s.entryOffset == 9; }},
        {"gap", IDC_AP_GAP, "3", [](const S& s) { return s.gapPoints == 3; }},
        {"thrust points", IDC_AP_THRUST_POINTS, "25", [](const S& s) { return s.thrustPoints == 25; }},
        {"thrust bars", IDC_AP_THRUST_BARS, "4", [](const S& s) { return s.thrustBars == 4; }},
        {"stop bars", IDC_AP_STOP_AMOUNT, "2.5", [](const S& s) { return s.stopAmount == 2.5; }},
        {"limit pips", IDC_AP_LIMIT_AMOUNT, "40", [](const S& s) { return s.limitAmount == 40.0; }},
        {"Wednesday", kDayBoxes[3], nullptr, [](const S& s) { return !s.weekdays[3]; }},
        {"use time", IDC_AP_USE_TIME, nullptr, [](const S& s) { return !s.useTime; }},
        {"exit before close", IDC_AP_EXIT_BEFORE_CLOSE, nullptr,
         [](const S& s) { return !s.exitBeforeClose; }},
        {"gap rule", IDC_AP_USE_GAP, nullptr, [](const S& s) { return !s.gapRule; }},
        {"thrust filter", IDC_AP_USE_THRUST, nullptr, [](const S& s) { return !s.thrustFilter; }},
        {"break even", IDC_AP_BREAK_EVEN, nullptr, [](const S& s) { return s.breakEven; }},
        {"bar filter", IDC_AP_BAR_FILTER, nullptr, [](const S& s) { return s.barStopFilter; }},
        {"exit on signals", IDC_AP_EXIT_ON_SIGNALS, nullptr, [](const S& s) { return s.remainIn; }},
        {"conditional", IDC_AP_USE_COND, nullptr, [](const S& s) { return !s.useCondition; }},
        {"trading quantity", IDC_AP_QUANTITY_RADIO, nullptr, [](const S& s) { return !s.percentSizing; }},
        {"market entry", IDC_AP_MARKET_ENTRY, nullptr, [](const S& s) { return s.marketOnSignal; }},
        {"ATR trailing", IDC_AP_ATR_TRAILING, nullptr,
         [](const S& s) { return s.trailingKind == autopilot::kAtrTrailing; }},
        {"stop in money", IDC_AP_STOP_MONEY, nullptr,
         [](const S& s) { return s.stopStyle == autopilot::kStopMoney; }},
        {"limit in money", IDC_AP_LIMIT_MONEY, nullptr, [](const S& s) { return !s.limitInPips; }},
    };
    // Each control must be enabled before the act. Rows that switch an option off come after the
    // rows whose controls it governs: the conditional row follows the within boxes, and market
    // entry follows the entry offset and gap rows.
    for (const ControlRow& row : rows) {
        ASSERT_TRUE(Enabled(row.id)) << row.name;
        if (row.typed) {
            Type(row.id, row.typed);
        } else {
            Click(row.id);
        }
        EXPECT_TRUE(row.holds(Strategy())) << row.name;
    }
    // Entry 2 of the sides box is short only; entry 1 is long only, as the check further down
    // shows.
    ui_testing::PickEntry(Combo(IDC_AP_SIDES), 2);
    EXPECT_EQ(Strategy().sides, autopilot::kShortOnly);

    // The other way: a strategy written elsewhere (a load, a workspace) is
    // shown whole by the refresh.
    S s;
    s.conditionBarsBefore = 11;
    s.conditionBarsAfter = 12;
    s.quantity = 13;
    s.percentMax = 14;
    s.percentSizing = true;
    s.barsBeforeClose = 15;
    s.entryOffset = 16;
    s.gapPoints = 17;
    s.thrustPoints = 18;
    s.thrustBars = 19;
    s.profitPoints = 21;
    s.profitBars = 22;
    s.stopStyle = autopilot::kStopPips;
    s.stopAmount = 30.0;
    s.limitInPips = true;
    s.limitAmount = 25.0;
    s.useTime = true;
    s.weekdays = {false, true, false, true, false, true};
    s.exitBeforeClose = true;
    s.gapRule = false;
    s.thrustFilter = true;
    s.breakEven = true;
    s.barStopFilter = true;
    s.remainIn = true;
    s.useCondition = true;
    s.marketOnSignal = false;
    s.trailingKind = autopilot::kTrvTrailing;
    s.sides = autopilot::kLongOnly;
    s.startTime = plat::OleDate(2009, 1, 1, 7, 30, 0);
    s.endTime = plat::OleDate(2009, 1, 1, 15, 45, 0);
    s.system = 4;  // systems the chart serves: the refresh keeps them
    s.conditionSystem = 4;
    Strategy() = s;
    // false asks for no warnings about the chosen systems, as the warning test shows.
    m_page->UpdateFromAutoPilot(false);
    // Amounts in pips are shown without decimals: 30.0 pips shows as "30".
    const std::pair<int, std::string> texts[] = {
        {IDC_AP_WITHIN_BEFORE, "11"}, {IDC_AP_WITHIN_AFTER, "12"},      {IDC_AP_QUANTITY, "13"},
        {IDC_AP_PERCENT_MAX, "14"},   {IDC_AP_BARS_BEFORE_CLOSE, "15"}, {IDC_AP_ENTRY_OFFSET, "16"},
        {IDC_AP_GAP, "17"},           {IDC_AP_THRUST_POINTS, "18"},     {IDC_AP_THRUST_BARS, "19"},
        {IDC_AP_PROFIT_POINTS, "21"}, {IDC_AP_PROFIT_BARS, "22"},       {IDC_AP_STOP_AMOUNT, "30"},
        {IDC_AP_LIMIT_AMOUNT, "25"},
    };
    for (const auto& [id, text] : texts) {
        EXPECT_EQ(Text(id), text) << id;
    }
    // The exit-on-signals box shows the opposite of remainIn: remainIn true leaves it unchecked,
    // and clicking it in the rows above set remainIn.
    const std::pair<int, bool> checks[] = {
        {IDC_AP_PERCENT_RADIO, true},
        {IDC_AP_QUANTITY_RADIO, false},
        {IDC_AP_STOP_PIPS, true},
        {IDC_AP_LIMIT_PIPS, true},
        {IDC_AP_USE_TIME, true},
        {kDayBoxes[0], false},
        {kDayBoxes[1], true},
        {kDayBoxes[3], true},
        {kDayBoxes[4], false},
        {IDC_AP_EXIT_BEFORE_CLOSE, true},
        {IDC_AP_USE_GAP, false},
        {IDC_AP_USE_THRUST, true},
        {IDC_AP_BREAK_EVEN, true},
        {IDC_AP_BAR_FILTER, true},
        {IDC_AP_EXIT_ON_SIGNALS, false},
        {IDC_AP_USE_COND, true},
        {IDC_AP_STOP_ENTRY, true},
        {IDC_AP_MARKET_ENTRY, false},
        {IDC_AP_TRV_TRAILING, true},
        {IDC_AP_NO_TRAILING, false},
    };
    for (const auto& [id, on] : checks) {
        EXPECT_EQ(Checked(id), on) << id;
    }
    EXPECT_EQ(Combo(IDC_AP_SIDES).GetCurSel(), 1);
    // The picker's time of day is compared in minutes: 7:30 is 450.
    const SYSTEMTIME start = m_page->Item<plat::DateTimePickerControl>(IDC_AP_START_TIME).GetTime();
    EXPECT_EQ(start.wHour * 60 + start.wMinute, 7 * 60 + 30);
    EXPECT_EQ(Strategy(), s) << "showing the strategy wrote nothing into it";
}

// Each case types into one box, then checks both the text left there and the field.
TEST_F(AutoPilotPageTest, TypedNumbersKeepToTheirLowestValues) {
    OpenEverything();
    ShowPage();
    struct Case {
        int id;
        const char* typed;
        const char* shown;
        std::function<bool(const S&)> holds;
    };
    // Entry offset, gap and thrust take at least 1, and their boxes are corrected to "1"; the
    // within boxes take at least 0.
    const Case cases[] = {
        {IDC_AP_ENTRY_OFFSET, "0", "1", [](const S& s) { return s.entryOffset == 1; }},
        {IDC_AP_GAP, "0", "1", [](const S& s) { return s.gapPoints == 1; }},
        {IDC_AP_THRUST_POINTS, "0", "1", [](const S& s) { return s.thrustPoints == 1; }},
        {IDC_AP_THRUST_BARS, "0", "1", [](const S& s) { return s.thrustBars == 1; }},
        {IDC_AP_WITHIN_BEFORE, "-3", "0", [](const S& s) { return s.conditionBarsBefore == 0; }},
        {IDC_AP_WITHIN_AFTER, "-3", "0", [](const S& s) { return s.conditionBarsAfter == 0; }},
        // The quantity boxes keep what was typed.
        {IDC_AP_QUANTITY, "0", "0", [](const S& s) { return s.quantity == 1; }},
        {IDC_AP_PERCENT_MAX, "0", "0", [](const S& s) { return s.percentMax == 1; }},
        {IDC_AP_BARS_BEFORE_CLOSE, "0", "0", [](const S& s) { return s.barsBeforeClose == 0; }},
        {IDC_AP_STOP_AMOUNT, "0.5", "1", [](const S& s) { return s.stopAmount == 1.0; }},
        {IDC_AP_QUANTITY, "abc", "abc", [](const S& s) { return s.quantity == 1; }},
    };
    // The quantity boxes keep "0", and even "abc", on screen while the field holds 1. Bars before
    // close accepts 0. A stop of 0.5 becomes 1 in both the box and the field.
    for (const Case& c : cases) {
        Type(c.id, c.typed);
        EXPECT_EQ(Text(c.id), c.shown) << c.id << " " << c.typed;
        EXPECT_TRUE(c.holds(Strategy())) << c.id << " " << c.typed;
    }
}

TEST_F(AutoPilotPageTest, AmountsAreKeptInPipsAndShownInTheStylesUnit) {
    // unit is money per pip; each money text below is a pip amount times unit, printed with two
    // decimals.
    const double unit = MoneyPerPip();
    ASSERT_GT(unit, 0.0);
    Strategy().stopAmount = 30.0;
    Strategy().limit = true;
    Strategy().limitAmount = 25.0;
    ShowPage();
    // The pips style shows 30 pips as "30", the bars style as "30.0", and the money style as 30
    // times unit.
    EXPECT_EQ(Text(IDC_AP_STOP_AMOUNT), "30");
    Click(IDC_AP_STOP_BARS);
    EXPECT_EQ(Text(IDC_AP_STOP_AMOUNT), "30.0");
    Click(IDC_AP_STOP_MONEY);
    EXPECT_EQ(Text(IDC_AP_STOP_AMOUNT), plat::StrFormat("%.2f", 30.0 * unit));
    EXPECT_EQ(Strategy().stopAmount, 30.0) << "switching styles only shows the amount anew";

    // Money typed is divided back into pips: 50 times unit is kept as 50.
    Type(IDC_AP_STOP_AMOUNT, plat::StrFormat("%.2f", 50.0 * unit));
    EXPECT_NEAR(Strategy().stopAmount, 50.0, 1e-9) << "money typed is kept as pips";
    // 0 is raised to the one-pip minimum, and the box then shows that pip in money.
    Type(IDC_AP_STOP_AMOUNT, "0");
    EXPECT_EQ(Strategy().stopAmount, 1.0);
    EXPECT_EQ(Text(IDC_AP_STOP_AMOUNT), plat::StrFormat("%.2f", unit)) << "one pip's money";

    // The limit follows the same rule, with its own choice of money or pips.
    Click(IDC_AP_LIMIT_MONEY);
    EXPECT_EQ(Text(IDC_AP_LIMIT_AMOUNT), plat::StrFormat("%.2f", 25.0 * unit));
    Type(IDC_AP_LIMIT_AMOUNT, plat::StrFormat("%.2f", 40.0 * unit));
    EXPECT_NEAR(Strategy().limitAmount, 40.0, 1e-9);
    Click(IDC_AP_LIMIT_PIPS);
    EXPECT_EQ(Text(IDC_AP_LIMIT_AMOUNT), "40");

    // A strategy already in the money style shows its pips as money on refresh.
    Strategy().stopStyle = autopilot::kStopMoney;
    Strategy().stopAmount = 12.0;
    m_page->UpdateFromAutoPilot(false);
    EXPECT_EQ(Text(IDC_AP_STOP_AMOUNT), plat::StrFormat("%.2f", 12.0 * unit));
}

// An amount typed key by key is taken when its entry ends, never while it is
// typed: "200" dollars passes through "2", less than a pip's money, which
// must not be replaced under the user's hands.
TEST_F(AutoPilotPageTest, AmountsTypedKeyByKeyAreTakenWhenTheEntryEnds) {
    const double unit = MoneyPerPip();
    // The unit must exceed 2 so that the "2" on the way to "200" lies below one pip's money, where
    // taking it early would clamp it.
    ASSERT_GT(unit, 2.0);
    Strategy().stopStyle = autopilot::kStopMoney;
    Strategy().stopAmount = 30.0;
    Strategy().limit = true;
    Strategy().limitInPips = false;
    Strategy().limitAmount = 25.0;
    ShowPage();
    for (const int id : {IDC_AP_STOP_AMOUNT, IDC_AP_LIMIT_AMOUNT}) {
        const auto amount = [&] {
            return id == IDC_AP_STOP_AMOUNT ? Strategy().stopAmount : Strategy().limitAmount;
        };
        const double before = amount();
        auto& edit = m_page->Item<QLineEdit>(id);
        edit.selectAll();
        // selectAll first, so the keys replace the old text.
        QTest::keyClicks(&edit, "200");
        EXPECT_EQ(Text(id), "200") << id << ": nothing replaced while typing";
        EXPECT_EQ(amount(), before) << id;
        // Return ends the entry: 200 in money becomes 200 / unit pips, and the box keeps "200".
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_NEAR(amount(), 200.0 / unit, 1e-9) << id;
        EXPECT_EQ(Text(id), "200") << id;
    }

    // Leaving the box takes the entry too; leaving it again changes nothing.
    auto& stop = m_page->Item<QLineEdit>(IDC_AP_STOP_AMOUNT);
    stop.selectAll();
    QTest::keyClicks(&stop, "5");
    // Leaving the box ends the entry as Return does; the "5" typed here turns into the one-pip
    // minimum.
    LeaveBox(IDC_AP_STOP_AMOUNT);
    EXPECT_EQ(Strategy().stopAmount, 1.0) << "below one pip's money: one pip";
    EXPECT_EQ(Text(IDC_AP_STOP_AMOUNT), plat::StrFormat("%.2f", unit));
    // The field is changed behind the box and must survive a second leave with no keys typed, so
    // the box's text is not taken again.
    Strategy().stopAmount = 7.0;
    LeaveBox(IDC_AP_STOP_AMOUNT);
    EXPECT_EQ(Strategy().stopAmount, 7.0) << "nothing typed since";

    // The up-down's step is no typing: it is taken at once.
    Strategy().stopStyle = autopilot::kStopPips;
    Strategy().stopAmount = 30.0;
    m_page->UpdateFromAutoPilot(false);
    // The spin's child named "up" steps the pip amount by one, from 30 to 31, with no entry to
    // end.
    QTest::mouseClick(m_page->GetDlgItem(IDC_AP_STOP_AMOUNT_SPIN)->findChild<QWidget*>("up"), Qt::LeftButton);
    EXPECT_EQ(Text(IDC_AP_STOP_AMOUNT), "31");
    EXPECT_EQ(Strategy().stopAmount, 31.0);
}

TEST_F(AutoPilotPageTest, EnableRulesFollowTheOptions) {
    ShowPage();
    // The controls the conditional option governs; each must be enabled exactly when useCondition
    // is on.
    const int conditionalGroup[] = {
        IDC_AP_COND_SYSTEM,     IDC_AP_WITHIN_AFTER,     IDC_AP_WITHIN_BEFORE,     IDC_AP_WITHIN_LABEL,
        IDC_AP_BARS_LABEL,      IDC_AP_AND_LABEL,        IDC_AP_WITHIN_AFTER_SPIN, IDC_AP_WITHIN_BEFORE_SPIN,
        IDC_AP_QCALC_COND_BARS, IDC_AP_QCALC_COND_SYSTEM};
    const bool first = Strategy().useCondition;
    Click(IDC_AP_USE_COND);
    EXPECT_NE(Strategy().useCondition, first);
    for (const int id : conditionalGroup) {
        EXPECT_EQ(Enabled(id), Strategy().useCondition) << id;
    }
    Click(IDC_AP_USE_COND);
    EXPECT_EQ(Strategy().useCondition, first);
    for (const int id : conditionalGroup) {
        EXPECT_EQ(Enabled(id), first) << id;
    }

    // Neither stop nor limit: a position can only leave on a signal.
    Strategy().remainIn = true;
    // With the limit off, unchecking the stop leaves no exit but a signal. remainIn is then forced
    // false and its box is checked and disabled; the stop amount is disabled while its spin stays
    // enabled.
    Strategy().limit = false;
    m_page->UpdateFromAutoPilot(false);
    ASSERT_TRUE(Checked(IDC_AP_USE_STOP));
    Click(IDC_AP_USE_STOP);
    EXPECT_FALSE(Strategy().remainIn);
    EXPECT_TRUE(Checked(IDC_AP_EXIT_ON_SIGNALS));
    EXPECT_FALSE(Enabled(IDC_AP_EXIT_ON_SIGNALS));
    EXPECT_FALSE(Enabled(IDC_AP_STOP_AMOUNT));
    EXPECT_TRUE(Enabled(IDC_AP_STOP_AMOUNT_SPIN));
    // A limit gives another exit, so the box is enabled again and stays checked.
    Click(IDC_AP_USE_LIMIT);
    EXPECT_TRUE(Enabled(IDC_AP_EXIT_ON_SIGNALS));
    EXPECT_TRUE(Checked(IDC_AP_EXIT_ON_SIGNALS));
    EXPECT_TRUE(Enabled(IDC_AP_LIMIT_AMOUNT));

    // The stop goes back on; break even is enabled under a PSAR trailing stop and disabled with no
    // trailing.
    Click(IDC_AP_USE_STOP);
    Click(IDC_AP_PSAR_TRAILING);
    EXPECT_TRUE(Enabled(IDC_AP_BREAK_EVEN));
    Click(IDC_AP_NO_TRAILING);
    EXPECT_FALSE(Enabled(IDC_AP_BREAK_EVEN));

    // The percent radio shows the percent maximum box; the quantity radio hides the box and its
    // label.
    Click(IDC_AP_PERCENT_RADIO);
    EXPECT_TRUE(Visible(IDC_AP_PERCENT_MAX));
    Click(IDC_AP_QUANTITY_RADIO);
    EXPECT_FALSE(Visible(IDC_AP_PERCENT_MAX));
    EXPECT_FALSE(Visible(IDC_AP_MAX_LABEL));

    // Market entry disables the entry offset and the gap rule.
    Click(IDC_AP_MARKET_ENTRY);
    EXPECT_FALSE(Enabled(IDC_AP_ENTRY_OFFSET));
    EXPECT_FALSE(Enabled(IDC_AP_USE_GAP));
    // gapRule is set off directly. Stop entry then enables the offset but not the gap amount,
    // which waits until the gap rule is clicked on.
    Strategy().gapRule = false;
    Click(IDC_AP_STOP_ENTRY);
    EXPECT_TRUE(Enabled(IDC_AP_ENTRY_OFFSET));
    EXPECT_FALSE(Enabled(IDC_AP_GAP));
    Click(IDC_AP_USE_GAP);
    EXPECT_TRUE(Enabled(IDC_AP_GAP));
}

TEST_F(AutoPilotPageTest, TheTimePickersWriteTheTimeRestraints) {
    Strategy().useTime = true;
    ShowPage();
    auto& start = m_page->Item<plat::DateTimePickerControl>(IDC_AP_START_TIME);
    start.setFocus();
    // 7:00 after one step up on the hour means the start was 6:00.
    QTest::keyClick(&start, Qt::Key_Up);  // the hour, a step up
    EXPECT_EQ(Strategy().startTime.GetHour(), 7);
    EXPECT_EQ(Strategy().startTime.GetMinute(), 0);
    EXPECT_EQ(Strategy().endTime.GetHour(), 16) << "the end time is its own picker's";
}

TEST_F(AutoPilotPageTest, AnAutoTradedSeriesShowsItsStrategyWithEveryControlDisabled) {
    Strategy().percentSizing = true;
    Strategy().quantity = 4;
    m_chart->GetChartData()->SetAutoTradedFlag(true);
    ShowPage();
    // The strategy is still shown while every listed control is disabled. The percent box stays
    // visible because percent sizing is on.
    EXPECT_EQ(Text(IDC_AP_QUANTITY), "4");
    for (const int id :
         {IDC_AP_STRATEGY, IDC_AP_SYSTEM, IDC_AP_QUANTITY, IDC_AP_USE_STOP, IDC_AP_STOP_AMOUNT_SPIN,
          IDC_AP_START_TIME, IDC_AP_AVERAGE_LABEL, IDC_AP_QCALC_STOP}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_TRUE(Visible(IDC_AP_PERCENT_MAX));
    m_chart->GetChartData()->SetAutoTradedFlag(false);
}

TEST_F(AutoPilotPageTest, TheSystemBoxesListTheChartsIndicatorsWithArrows) {
    // With these overlays shown, the system box starts with Torvane and PSAR.
    ShowOverlayWithArrows(38);
    PutIndicator(0, 0, 16, false);  // RSI without arrows: not offered
    // Type 8 indicators with arrows at pane 0 slot 1 and pane 2 slot 0 become MACD_0 and MACD_1;
    // the type 14 one at pane 1 becomes %R_0.
    PutIndicator(0, 1, 8, true);
    PutIndicator(1, 0, 14, true);
    PutIndicator(2, 0, 8, true);
    Strategy().system = 5;
    Strategy().conditionSystem = 4;
    ShowPage();
    EXPECT_EQ(ui_testing::EntriesOf(Combo(IDC_AP_SYSTEM)),
              (std::vector<std::string>{"Torvane", "PSAR", "MACD_0", "%R_0", "MACD_1"}));
    // System 5 selects its first instance and that instance's place, pane 0 slot 1. The PSAR
    // condition takes the overlay place, pane 10 slot 4.
    EXPECT_EQ(Combo(IDC_AP_SYSTEM).GetLBText(Combo(IDC_AP_SYSTEM).GetCurSel()), "MACD_0");
    EXPECT_EQ(Engine().Places().systemPane, 0);
    EXPECT_EQ(Engine().Places().systemSlot, 1);
    EXPECT_EQ(Engine().Places().conditionPane, 10);
    EXPECT_EQ(Engine().Places().conditionSlot, 4);

    // Picking MACD_1 keeps system 5 but moves the place to pane 2 slot 0, and the system's
    // calculation button takes kind 5.
    ui_testing::PickEntry(Combo(IDC_AP_SYSTEM), 4);
    EXPECT_EQ(Strategy().system, 5);
    EXPECT_EQ(Engine().Places().systemPane, 2);
    EXPECT_EQ(Engine().Places().systemSlot, 0);
    EXPECT_EQ(m_page->Item<QCalcBtn>(IDC_AP_QCALC_SYSTEM).Kind(), 5);
    // The chosen instance stays chosen: the refresh keeps a place that still
    // names a MACD with arrows.
    m_page->UpdateFromAutoPilot(false);
    EXPECT_EQ(Combo(IDC_AP_SYSTEM).GetLBText(Combo(IDC_AP_SYSTEM).GetCurSel()), "MACD_1");
    EXPECT_EQ(Engine().Places().systemPane, 2);

    // Entry 3 is %R_0, system 19, whose place is pane 1.
    ui_testing::PickEntry(Combo(IDC_AP_COND_SYSTEM), 3);
    EXPECT_EQ(Strategy().conditionSystem, 19);
    EXPECT_EQ(Engine().Places().conditionPane, 1);
    EXPECT_EQ(m_page->Item<QCalcBtn>(IDC_AP_QCALC_COND_SYSTEM).Kind(), 19);

    // Torvane, system 1, shows the TRV exit control. PSAR hides it and moves the place to the
    // overlay pane.
    ui_testing::PickEntry(Combo(IDC_AP_SYSTEM), 0);
    EXPECT_EQ(Strategy().system, 1);
    EXPECT_TRUE(Visible(IDC_AP_TRV_EXIT));
    ui_testing::PickEntry(Combo(IDC_AP_SYSTEM), 1);
    EXPECT_FALSE(Visible(IDC_AP_TRV_EXIT));
    EXPECT_EQ(Engine().Places().systemPane, 10);
}

TEST_F(AutoPilotPageTest, AStrategyWithoutASystemTakesTheFirstTheChartOffers) {
    // The factory strategy on a chart that shows the PSAR and a MACD with
    // their arrows: both boxes choose their first entry, and both systems
    // get a place, so trading can start.
    PutIndicator(1, 0, 8, true);
    // With no system chosen, both boxes take their first entry and both get the overlay place,
    // with no warning.
    ShowPage();
    EXPECT_EQ(Combo(IDC_AP_SYSTEM).GetLBText(Combo(IDC_AP_SYSTEM).GetCurSel()), "PSAR");
    EXPECT_EQ(Combo(IDC_AP_COND_SYSTEM).GetLBText(Combo(IDC_AP_COND_SYSTEM).GetCurSel()), "PSAR");
    EXPECT_EQ(Strategy().system, 4);
    EXPECT_EQ(Strategy().conditionSystem, 4);
    const autopilot::IndicatorPlaces& places = Engine().Places();
    EXPECT_EQ(
        (std::vector<int>{places.systemPane, places.systemSlot, places.conditionPane, places.conditionSlot}),
        (std::vector<int>{10, 4, 10, 4}));
    EXPECT_TRUE(Prompts().empty());

    // An auto-traded series keeps what it trades.
    Strategy().system = autopilot::kNoSystem;
    m_chart->GetChartData()->SetAutoTradedFlag(true);
    m_page->UpdateFromAutoPilot(false);
    EXPECT_EQ(Strategy().system, autopilot::kNoSystem);
    m_chart->GetChartData()->SetAutoTradedFlag(false);
}

TEST_F(AutoPilotPageTest, AnAutoTradedStrategyNeverMovesToAnotherInstance) {
    PutIndicator(0, 0, 8, true);
    PutIndicator(1, 0, 8, true);
    Strategy().system = 5;
    // While the series is auto-traded, the stale place is kept, and the system and place stay as
    // they were.
    Engine().Places().systemPane = 3;  // a place that names no MACD any more
    Engine().Places().systemSlot = 2;
    m_chart->GetChartData()->SetAutoTradedFlag(true);
    ShowPage();
    EXPECT_EQ(Engine().Places().systemPane, 3);
    EXPECT_EQ(Engine().Places().systemSlot, 2);
    EXPECT_EQ(Strategy().system, 5);
    m_chart->GetChartData()->SetAutoTradedFlag(false);
    // Traded no more, the page takes the first MACD as the place.
    m_page->UpdateFromAutoPilot(false);
    EXPECT_EQ(Engine().Places().systemPane, 0);
    EXPECT_EQ(Engine().Places().systemSlot, 0);
}

TEST_F(AutoPilotPageTest, ASystemTheChartCannotServeIsReportedAndLeftAsItIs) {
    // No indicator with arrows and no system chosen: both boxes are empty and
    // both warnings show, even unasked.
    HideOverlays();
    // One OK is queued for each of the two warnings the empty chart raises.
    m_services.Prompter().Answer(IDOK);
    m_services.Prompter().Answer(IDOK);
    ShowPage();
    EXPECT_EQ(Combo(IDC_AP_SYSTEM).GetCount(), 0);
    EXPECT_EQ(Prompts(),
              (std::vector<std::string>{
                  "Indicator not on: Warning! The System you have selected is not able to work with "
                  "out the related indicator.",
                  "Indicator not on: Warning! The System you have selected is not able to work with "
                  "out the related conditional indicator."}));
    // With no entry to pick, no system is chosen.
    EXPECT_EQ(Strategy().system, autopilot::kNoSystem);

    // A system whose indicator is missing: reported when asked, the strategy
    // keeps it, and no entry stands for it.
    ShowOverlayWithArrows(31);
    Strategy().system = 7;
    Strategy().conditionSystem = 23;
    const std::size_t before = m_services.Prompter().Prompts().size();
    m_page->UpdateFromAutoPilot(false);
    EXPECT_EQ(m_services.Prompter().Prompts().size(), before) << "unasked, a chosen system is not reported";
    EXPECT_EQ(Combo(IDC_AP_SYSTEM).GetCurSel(), -1);
    EXPECT_EQ(Combo(IDC_AP_COND_SYSTEM).GetLBText(Combo(IDC_AP_COND_SYSTEM).GetCurSel()), "Moving Averages");
    m_services.Prompter().Answer(IDOK);
    // true asks for the report: one prompt captioned "Indicator not on", and the strategy still
    // holds 7.
    m_page->UpdateFromAutoPilot(true);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), before + 1);
    EXPECT_EQ(m_services.Prompter().Prompts().back().caption, "Indicator not on");
    EXPECT_EQ(Strategy().system, 7);
}

TEST_F(AutoPilotPageTest, ABurstOfKeystrokesRunsOneBackTestAndOneRefresh) {
    ShowPage();
    // Posted work from showing the page is run and the counts are cleared, so only the typing is
    // measured.
    RunPosted();
    m_frame.refreshes.clear();
    m_counting->backTests = 0;
    // The keys add to the "1" already shown, giving 12345; the back-test waits for the posted
    // refresh.
    TypeKeys(IDC_AP_QUANTITY, "2345");
    EXPECT_EQ(Strategy().quantity, 12345) << "four keys after the 1 shown";
    EXPECT_FALSE(Engine().ResultsCurrent());
    EXPECT_EQ(m_counting->backTests, 0) << "typing runs no back-test";
    EXPECT_TRUE(m_page->RefreshPending());
    // One posted refresh runs one back-test for the whole burst. After it the results are current
    // and the average label no longer reads "Ave".
    RunPosted();
    EXPECT_EQ(m_frame.refreshes, std::vector<int>{0});
    EXPECT_EQ(m_counting->backTests, 1);
    EXPECT_TRUE(Engine().ResultsCurrent()) << "the results window finds them current";
    EXPECT_NE(Text(IDC_AP_AVERAGE_LABEL), "Ave");
}

TEST_F(AutoPilotPageTest, WithoutAChartTheControlsChangeNothingAndPostNothing) {
    // -1 leaves the document with no active chart.
    m_document->SetActiveChart(-1, true);
    ShowPage();
    RunPosted();
    m_frame.refreshes.clear();
    const S before = Strategy();
    Type(IDC_AP_QUANTITY, "9");
    Click(IDC_AP_USE_COND);
    RunPosted();
    // Neither the typed quantity nor the click reached the strategy, and nothing was posted.
    EXPECT_EQ(Strategy(), before);
    EXPECT_TRUE(m_frame.refreshes.empty());
}

// By default the calculation buttons stay hidden.
TEST_F(AutoPilotPageTest, QCalcButtonsShowOnlyByTheSetting) {
    ShowPage();
    for (const int id : {IDC_AP_QCALC_SYSTEM, IDC_AP_QCALC_ALL, IDC_AP_QCALC_STOP}) {
        EXPECT_FALSE(Visible(id)) << id;
    }
}

class AutoPilotPageWithQCalcTest : public AutoPilotPageTest {
protected:
    // The setting is written before ShowPage builds the page.
    AutoPilotPageWithQCalcTest() { kShowQCalcButtonsSetting.Write(true); }
};

TEST_F(AutoPilotPageWithQCalcTest, TheSettingShowsTenButtonsWithTheirRangeCodes) {
    ShowPage();
    // Every id from the conditional-bars button to the conditional-system button shows; the profit
    // button does not, and lies outside that range.
    for (int id = IDC_AP_QCALC_COND_BARS; id <= IDC_AP_QCALC_COND_SYSTEM; ++id) {
        EXPECT_TRUE(Visible(id)) << id;
    }
    EXPECT_FALSE(Visible(IDC_AP_QCALC_PROFIT));
    // Each button's kind is its negative range code.
    const std::pair<int, int> codes[] = {{IDC_AP_QCALC_COND_BARS, -1},
                                         {IDC_AP_QCALC_ENTRY_OFFSET, -2},
                                         {IDC_AP_QCALC_GAP, -3},
                                         {IDC_AP_QCALC_THRUST, -4},
                                         {IDC_AP_QCALC_STOP, -5},
                                         {IDC_AP_QCALC_LIMIT, -6},
                                         {IDC_AP_QCALC_EXIT_BEFORE_CLOSE, -7},
                                         {IDC_AP_QCALC_PROFIT, -10}};
    for (const auto& [id, code] : codes) {
        EXPECT_EQ(m_page->Item<QCalcBtn>(id).Kind(), code) << id;
    }
}

TEST_F(AutoPilotPageTest, TheForexEditionCountsPips) {
    // The default fixture's connection labels the amounts in pips.
    ShowPage();
    EXPECT_EQ(Text(IDC_AP_STOP_PIPS), "Pips");
    EXPECT_EQ(Text(IDC_AP_ENTRY_OFFSET_LABEL), "pips +/- signal bar high/low");
}

class AutoPilotFuturesPageTest : public ap_page_test::AutoPilotPageFixture {
protected:
    // The futures connection relabels the same controls in points.
    AutoPilotFuturesPageTest() : AutoPilotPageFixture(panel_test::kFuturesConn) {}
};

TEST_F(AutoPilotFuturesPageTest, TheFuturesBrokerCountsPoints) {
    ControlTabAP& page = ShowPage();
    EXPECT_EQ(page.GetDlgItemText(IDC_AP_STOP_PIPS), "Points");
    EXPECT_EQ(page.GetDlgItemText(IDC_AP_LIMIT_PIPS), "Points");
    EXPECT_EQ(page.GetDlgItemText(IDC_AP_ENTRY_OFFSET_LABEL), "pts +/- signal bar high/low");
    EXPECT_EQ(page.GetDlgItemText(IDC_AP_THRUST_UNIT_LABEL), "pts");
}

}  // namespace
