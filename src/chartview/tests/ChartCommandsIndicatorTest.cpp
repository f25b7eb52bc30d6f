// Indicators put into panes, switched and removed by the chart commands.
#include <gmock/gmock.h>

#include "chart/CChart.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/tests/ChartCommandsFixture.h"
#include "marketdata/DrawnData.h"

namespace chart_commands_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Indicator types as stored in pane entries, each followed by the command id of its menu item.
constexpr int kRsi = 16;
constexpr int kMacd = 8;
constexpr int kSsto = 19;
constexpr int kCci = 2;
constexpr int kKst = 7;
constexpr int kVolume = 22;
constexpr int kRsiItem = 32812;
constexpr int kMacdItem = 32804;
constexpr int kSstoItem = 32815;
constexpr int kCciItem = 32798;
constexpr int kKstItem = 32802;
constexpr int kAtrItem = 32796;

// Pane and label clicks are built here instead of through the fixture's default click.
class ChartCommandsIndicatorTest : public ChartCommandsFixture {
protected:
    // A right-click in pane n away from its labels.
    void ClickPane(int n) {
        // Resets every click field first, so an earlier label or indicator choice cannot leak in.
        Click() = ChartClickState{};
        Click().chartId = m_chartId;
        Click().pane = n;
    }
    // A right-click on the label of the entry at position j of pane n.
    void ClickLabel(int n, int j) {
        ClickPane(n);
        Click().onIndicator = true;
        Click().indicator = j;
    }
};

// The tests use pane -2 as a click asking for a new pane. Pane 0 already holds SSTO, so RSI goes
// to pane 1.
TEST_F(ChartCommandsIndicatorTest, AnIndicatorForANewPaneTakesTheFirstFreePaneAndNamesItsPage) {
    MakePanes({{kSsto}});
    ClickPane(-2);
    ASSERT_TRUE(Run(kRsiItem));

    EXPECT_EQ(Types(1), std::vector<int>{kRsi});
    EXPECT_EQ(HintValues(16), std::vector<int>{-28});
    EXPECT_EQ(HintValues(32).size(), 1u);
    EXPECT_EQ(HintValues(128).size(), 1u);
    EXPECT_EQ(HintValues(0x1000000).size(), 1u);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_target.rendered, std::vector<int>{m_chartId});
    // The command clears the click state once it runs.
    EXPECT_EQ(Click().chartId, -1);
    EXPECT_EQ(Click().pane, -1);
}

// With ten panes, both the item and Add Indicator Window are greyed. Running the item anyway adds
// no pane, posts no hint and leaves the document unmodified.
TEST_F(ChartCommandsIndicatorTest, ANewPaneOnAChartWithTenIsRefusedAndGreyed) {
    MakePanes({{kSsto}, {kSsto}, {kSsto}, {kSsto}, {kSsto}, {kSsto}, {kSsto}, {kSsto}, {kSsto}, {kSsto}});
    ClickPane(-2);
    EXPECT_FALSE(State(kRsiItem).enabled);
    EXPECT_FALSE(State(ID_ADD_INDICATOR_WINDOW).enabled);
    Run(kRsiItem);

    EXPECT_EQ(m_chart->GetPaneCount(), 10);
    EXPECT_THAT(m_view.hints, IsEmpty());
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(ChartCommandsIndicatorTest, AddIndicatorWindowAddsAPane) {
    MakePanes({{kSsto}});
    ClickPane(-1);
    Run(ID_ADD_INDICATOR_WINDOW);
    EXPECT_EQ(m_chart->GetPaneCount(), 2);
    EXPECT_EQ(HintValues(16), std::vector<int>{-999});
    EXPECT_EQ(HintValues(32).size(), 1u);
    EXPECT_EQ(Click().chartId, -1);
}

// Choosing a type the pane shows removes it. Choosing it again appends it at position 2, with its
// own position and pane fields updated.
TEST_F(ChartCommandsIndicatorTest, ChoosingAnIndicatorThePaneShowsRemovesItAndChoosingItAgainAddsItAtTheEnd) {
    MakePanes({{kRsi, kMacd, kSsto}});
    ClickPane(0);
    Run(kMacdItem);
    EXPECT_EQ(Types(0), (std::vector<int>{kRsi, kSsto}));

    ClickPane(0);
    Run(kMacdItem);
    EXPECT_EQ(Types(0), (std::vector<int>{kRsi, kSsto, kMacd}));
    EXPECT_EQ(m_chart->GetPane(0)->GetIndicator(2)->position, 2);
    EXPECT_EQ(m_chart->GetPane(0)->GetIndicator(2)->pane, 0);
}

// From {RSI, MACD, RSI}, the RSI at position 2 goes, not the one at 0.
TEST_F(ChartCommandsIndicatorTest, APaneWithTwoOfAKindLosesTheHigherOne) {
    MakePanes({{kRsi, kMacd, kRsi}});
    ClickPane(0);
    Run(kRsiItem);
    EXPECT_EQ(Types(0), (std::vector<int>{kRsi, kMacd}));
}

// Removing pane 1's only entry removes the pane, leaving the volume pane as pane 0, and clears the
// click's pane, indicator and label flag.
TEST_F(ChartCommandsIndicatorTest, RemovingThePanesOnlyIndicatorRemovesThePaneAndShowsTheChartPage) {
    MakePanes({{kVolume}, {kRsi}});
    ClickLabel(1, 0);
    ASSERT_TRUE(Run(ID_REMOVE_ITEM));

    EXPECT_EQ(m_chart->GetPaneCount(), 1);
    EXPECT_EQ(Types(0), std::vector<int>{kVolume});
    EXPECT_EQ(HintValues(16), std::vector<int>{-1});
    EXPECT_EQ(Click().pane, -1);
    EXPECT_EQ(Click().indicator, -1);
    EXPECT_FALSE(Click().onIndicator);
}

TEST_F(ChartCommandsIndicatorTest,
       RemovingTheMiddleOfThreeMovesTheLastWithItsSettingsAndToolsAndDeletesOnlyItsTools) {
    MakePanes({{kVolume}, {kRsi, kMacd, kSsto}});
    // Stores 77 as SSTO's setting at pane 1, slot 2, so the move to slot 1 can be checked below.
    Series().IndicatorInt(Id(), kSsto, 1, 2, false, 0, 77);
    // Tools on MACD (1,1), on SSTO (1,2) and on the volume pane (0,0).
    DrawLine(1, 1);
    DrawLine(1, 2);
    DrawLine(0, 0);
    ASSERT_EQ(ToolPlaces(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {0, 0}}));

    ClickLabel(1, 1);
    Run(ID_REMOVE_ITEM);

    // SSTO moves to position 1 with its tool. MACD's tool alone is deleted, both old cache slots
    // empty, and 77 is found at slot 1.
    EXPECT_EQ(Types(1), (std::vector<int>{kRsi, kSsto}));
    EXPECT_EQ(m_chart->GetPane(1)->GetIndicator(1)->position, 1);
    EXPECT_EQ(ToolPlaces(), (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}}));
    EXPECT_FALSE(Cached(kMacd, 1, 1));
    EXPECT_FALSE(Cached(kSsto, 1, 2));
    EXPECT_EQ(Series().IndicatorInt(Id(), kSsto, 1, 1, true, 0, 0), 77);
    // The dropped tool's page goes, and the pane's page shows.
    EXPECT_EQ(HintValues(16), (std::vector<int>{-1, -28}));
    EXPECT_EQ(HintValues(128).size(), 1u);
    // Drawing waited while the pane changed and goes on after.
    EXPECT_FALSE(m_document->IsChartRedrawSuspended(m_chartId));
    EXPECT_FALSE(m_chart->IsPanesMoving());
}

// A full pane still offers an unchosen type. It takes position 3 in place of volume, and the tool
// drawn there stays at (0,3).
TEST_F(ChartCommandsIndicatorTest, AFifthIndicatorForAFullPaneReplacesTheFourthInItsPlace) {
    MakePanes({{kRsi, kMacd, kSsto, kVolume}});
    DrawLine(0, 3);
    ClickPane(0);
    EXPECT_TRUE(State(kCciItem).enabled);
    EXPECT_FALSE(State(kCciItem).checked);

    Run(kCciItem);
    EXPECT_EQ(Types(0), (std::vector<int>{kRsi, kMacd, kSsto, kCci}));
    EXPECT_EQ(m_chart->GetPane(0)->GetIndicator(3)->position, 3);
    EXPECT_EQ(ToolPlaces(), (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(HintValues(16), std::vector<int>{-27});
    EXPECT_EQ(m_target.rendered, std::vector<int>{m_chartId});
    EXPECT_TRUE(m_document->IsModified());
}

// A label click switches only that entry, MACD to CCI at position 1, and both tools keep their
// places.
TEST_F(ChartCommandsIndicatorTest, AnIndicatorChosenOnALabelSwitchesThatEntryInPlaceWithItsTools) {
    MakePanes({{kRsi, kMacd}});
    DrawLine(0, 1);
    DrawLine(0, 0);
    ClickLabel(0, 1);
    // On a label, only that entry's type is checked.
    EXPECT_TRUE(State(kMacdItem).checked);
    EXPECT_FALSE(State(kRsiItem).checked);

    Run(kCciItem);
    EXPECT_EQ(Types(0), (std::vector<int>{kRsi, kCci}));
    EXPECT_EQ(m_chart->GetPane(0)->GetIndicator(1)->position, 1);
    EXPECT_EQ(ToolPlaces(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}}));
    EXPECT_EQ(HintValues(16), std::vector<int>{-27});
}

// On the pane body, every type in the pane is checked, and Remove is enabled only once a label is
// clicked.
TEST_F(ChartCommandsIndicatorTest, ThePaneMenuMarksEveryIndicatorOfThePane) {
    MakePanes({{kRsi, kMacd}});
    ClickPane(0);
    EXPECT_TRUE(State(kRsiItem).checked);
    EXPECT_TRUE(State(kMacdItem).checked);
    EXPECT_FALSE(State(kSstoItem).checked);
    EXPECT_FALSE(State(ID_REMOVE_ITEM).enabled);
    ClickLabel(0, 0);
    EXPECT_TRUE(State(ID_REMOVE_ITEM).enabled);
}

// Items by time frame and market: the seasonal, probability and COT items
// need daily (COT: or weekly) bars; a forex connection has no volume.
TEST_F(ChartCommandsIndicatorTest, ItemsAreGreyedByTimeFrameAndMarket) {
    MakePanes({{kRsi}});
    struct Case {
        int mode;
        bool seasonal;
        bool cot;
    };
    // Modes 5, 6, 7 and 0 are tried. Mode 5 enables both seasonal items and COT, mode 6 only COT,
    // and the others neither, while RSI stays enabled in all four.
    for (const Case c :
         {Case{5, true, true}, Case{6, false, true}, Case{7, false, false}, Case{0, false, false}}) {
        m_chart->GetPreferences().timeFrameMode = c.mode;
        ClickPane(0);
        EXPECT_EQ(State(32821).enabled, c.seasonal) << c.mode;
        EXPECT_EQ(State(32822).enabled, c.seasonal) << c.mode;
        EXPECT_EQ(State(32823).enabled, c.cot) << c.mode;
        EXPECT_TRUE(State(kRsiItem).enabled) << c.mode;
    }
    // The fixture's default connection is forex, so these volume items stay greyed whatever the
    // mode.
    for (const int volumeItem : {32799, 32808, 32809, 32829}) {
        EXPECT_FALSE(State(volumeItem).enabled) << volumeItem;
    }
}

// Every indicator a strategy may trade asks before it is switched or
// removed, KST included; Yes turns the chart's auto trading off, No keeps
// the pane.
TEST_F(ChartCommandsIndicatorTest, AnAutoTradedIndicatorAsksBeforeItIsRemovedOrSwitched) {
    // traded is what the strategy trades, and asks is whether removing this type must prompt.
    struct Case {
        int type;
        int item;
        marketdata::TradedSystems traded;
        bool asks;
    };
    const Case cases[] = {
        {kRsi, kRsiItem, {7, std::nullopt}, true},  {kRsi, kRsiItem, {5, 7}, true},
        {kRsi, kRsiItem, {5, std::nullopt}, false}, {kKst, kKstItem, {14, std::nullopt}, true},
        {kVolume, 32829, {7, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(testing::Message() << c.type << " answer " << answer);
            // All panes are cleared each turn so MakePanes rebuilds pane 0 from scratch.
            while (m_chart->GetPaneCount() > 0) {
                m_chart->RemovePane(0);
            }
            MakePanes({{c.type, kMacd}});
            // Cleared before AutoTrade sets it again, so each turn starts from the same flag.
            Series().SetAutoTradedFlag(false);
            AutoTrade(c.traded);
            const std::size_t asked = m_services.Prompter().Prompts().size();
            // An answer is queued only when a prompt is expected.
            if (c.asks) {
                m_services.Prompter().Answer(answer);
            }
            ClickPane(0);
            Run(c.item);
            ASSERT_EQ(m_services.Prompter().Prompts().size(), asked + (c.asks ? 1 : 0));
            // The entry goes when no prompt comes or Yes is chosen. Auto trading stays on when no
            // prompt comes or No is chosen.
            const bool removed = !c.asks || answer == IDYES;
            EXPECT_EQ(Types(0), removed ? std::vector<int>{kMacd} : (std::vector<int>{c.type, kMacd}));
            EXPECT_EQ(Series().IsAutoTraded(), !c.asks || answer == IDNO);
        }
    }
    // The last prompt is the KST case answered Yes, the final asking turn.
    const auto& prompt = m_services.Prompter().Prompts().back();
    EXPECT_EQ(prompt.caption, "Auto Trade Error");
    EXPECT_EQ(
        prompt.text,
        "You can not remove this indicator.\nYou are auto trading this system.\n\nWould you like to turn "
        "Autopilot off and remove this indicator?\n");
}

// Switching asks with its own text: No keeps RSI and auto trading, and Yes switches to CCI and
// turns auto trading off.
TEST_F(ChartCommandsIndicatorTest, SwitchingAnAutoTradedIndicatorAsksAndNoKeepsItsType) {
    MakePanes({{kRsi}});
    AutoTrade({7, std::nullopt});
    m_services.Prompter().Answer(IDNO);
    ClickLabel(0, 0);
    Run(kCciItem);
    EXPECT_EQ(Types(0), std::vector<int>{kRsi});
    EXPECT_THAT(PromptTexts(), ElementsAre(::testing::HasSubstr("switch this indicator")));
    EXPECT_TRUE(Series().IsAutoTraded());

    m_services.Prompter().Answer(IDYES);
    ClickLabel(0, 0);
    Run(kCciItem);
    EXPECT_EQ(Types(0), std::vector<int>{kCci});
    EXPECT_FALSE(Series().IsAutoTraded());
}

// With no label clicked, Remove acts on the selected legend row by its index: BB's and ATR Stop's
// switches turn off, while the pivot row leaves its switch on but still clears the click.
TEST_F(ChartCommandsIndicatorTest, RemoveOnALegendRowSwitchesThatOverlayOffAndThePivotRowDoesNothing) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_BB = true;
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_PVT_DAILY = true;
    Click().chartId = m_chartId;
    m_chart->SetSelectedOverlay(29);
    Run(ID_REMOVE_ITEM);
    EXPECT_FALSE(m_chart->GetPreferences().BOOL_OVERLAY_SHOW_BB);

    // The ATR Stop's row reaches its switch like every other overlay's.
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_ATRO = true;
    Click().chartId = m_chartId;
    m_chart->SetSelectedOverlay(42);
    Run(ID_REMOVE_ITEM);
    EXPECT_FALSE(m_chart->GetPreferences().BOOL_OVERLAY_SHOW_ATRO);

    Click().chartId = m_chartId;
    m_chart->SetSelectedOverlay(33);
    Run(ID_REMOVE_ITEM);
    EXPECT_TRUE(m_chart->GetPreferences().BOOL_OVERLAY_SHOW_PVT_DAILY);
    EXPECT_EQ(Click().chartId, -1);

    // Neither a label nor a legend row: nothing, the click state kept.
    Click().chartId = m_chartId;
    // With no overlay selected and no label clicked, Remove does nothing and keeps the click
    // state.
    m_chart->SetSelectedOverlay(-1);
    Run(ID_REMOVE_ITEM);
    EXPECT_EQ(Click().chartId, m_chartId);
}

TEST_F(ChartCommandsIndicatorTest, ACommandOnAChartClosedMeanwhileOnlyResetsTheClickState) {
    MakePanes({{kRsi}});
    ClickLabel(0, 0);
    // The click names a chart id that is not open: nothing changes and no hint is posted, but the
    // click is reset.
    Click().chartId = m_chartId + 100;
    Run(ID_REMOVE_ITEM);
    EXPECT_EQ(Types(0), std::vector<int>{kRsi});
    EXPECT_EQ(Click().chartId, -1);
    EXPECT_EQ(Click().pane, -1);
    EXPECT_THAT(m_view.hints, IsEmpty());
}

// For each of these ids, IsChartCommand and Run both return false, while kAtrItem is still
// recognised.
TEST_F(ChartCommandsIndicatorTest, IdsInTheRangeWithoutAnItemAreNoCommands) {
    for (const int id : {32818, 32825, 32828}) {
        EXPECT_FALSE(ChartCommands::IsChartCommand(id));
        EXPECT_FALSE(Run(id));
    }
    EXPECT_TRUE(ChartCommands::IsChartCommand(kAtrItem));
}

}  // namespace
}  // namespace chart_commands_test
