/*
 * Drives a real dialog holding a SymbolDropBox and a StrategyCombo through mouse clicks and
 * right-click menus, while FakeSymbols and FakeStrategies stand behind the controls and record
 * what the controls ask of them. The fixture sets the edition, registers the context menus and the
 * combo controls, then creates and shows the owner dialog and only then wires the fakes into the
 * controls it created. The strategy tests seed and read the settings store directly (a count, then
 * one name per slot) to see which slot a save lands in. FakeStrategies answers each strategy
 * dialog from a queue, and an empty queue fails the test.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <deque>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/Edition.h"
#include "foundation/SettingsStore.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Resources.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/ComboControls.h"
#include "ui/StrategyCombo.h"
#include "ui/SymbolDropBox.h"
#include "ui/SymbolSource.h"
#include "ui/tests/FakeSymbolSource.h"
#include "ui/tests/UserActs.h"

namespace {

using ui_testing::EntriesOf;
using ui_testing::FakeSymbols;
using ui_testing::MenuDriver;
using ui_testing::PickEntry;
using Strings = std::vector<std::string>;

// Shared by the template and by the Item lookups in the fixture, so both must name the same
// control.
constexpr int IDC_SYMBOL = 720;
constexpr int IDC_STRATEGY = 721;

// The symbol box sits above the strategy box, and each is created from its registered custom
// control class.
constexpr plat::DialogItem kBoxesItems[] = {
    {IDC_SYMBOL, plat::CustomControl(kSymbolDropBoxControl), "", {5, 5, 100, 120}},
    {IDC_STRATEGY, plat::CustomControl(kStrategyComboControl), "", {5, 25, 100, 80}},
};
constexpr plat::DialogTemplate kBoxesTemplate{1302,       "Boxes", {120, 50}, {}, plat::DialogStyle::Visible,
                                              kBoxesItems};

// Stands in for the strategy host: each dialog's incoming Choice is kept in shown, and the reply
// comes from the front of answers.
class FakeStrategies : public StrategyHost {
public:
    bool RunStrategyDialog(Choice& choice) override {
        // Kept before answering, so a test can check the prefilled name, index and default flag
        // even when the answer is Cancel.
        shown.push_back(choice);
        if (answers.empty()) {
            ADD_FAILURE() << "no answer for the strategy dialog";
            return false;
        }
        // A nullopt answer leaves choice untouched and returns false, which the combo takes as
        // Cancel.
        const std::optional<Choice> answer = answers.front();
        answers.pop_front();
        if (answer) {
            choice = *answer;
        }
        return answer.has_value();
    }
    void SaveActiveChartStrategy(const std::string& name) override { saved.push_back(name); }
    void UpdateAllViews(long hint, int chartId) override { updates.emplace_back(hint, chartId); }

    std::deque<std::optional<Choice>> answers;  // nullopt: Cancel
    // One entry per dialog shown, in order.
    std::vector<Choice> shown;
    Strings saved;
    // Each UpdateAllViews call as its hint and chart id pair.
    std::vector<std::pair<long, int>> updates;
};

// The Auto Pilot tab or the charts tab as an owner: it hears of the box's acts.
class BoxesOwner : public plat::Dialog {
public:
    // Routes the symbol box's drop-down and selection-change notifications to the handlers below.
    BoxesOwner() : Dialog(kBoxesTemplate) {
        AddMessageMap<BoxesOwner>({
            {IDC_SYMBOL, CBN_DROPDOWN, &BoxesOwner::OnDropDown},
            {IDC_SYMBOL, CBN_SELCHANGE, &BoxesOwner::OnSelChange},
        });
    }
    // The count is taken at the moment of the notification, so a test can tell whether the box
    // filled its list before the owner heard of the drop.
    void OnDropDown() { countsAtDropDown.push_back(Combo(IDC_SYMBOL).GetCount()); }
    void OnSelChange() { ++picks; }

    std::vector<int> countsAtDropDown;
    int picks = 0;
};

class SymbolAndStrategyCombosTest : public ::testing::Test {
protected:
    // The menus and control classes are registered before Create, since the template's custom
    // controls and StrategyCombo's context menu come from them.
    SymbolAndStrategyCombosTest() {
        SetEdition(foundation::kEditionStocks);
        plat::Resources::AddMenus(kMenus);
        RegisterComboControls();
        m_owner.Create(nullptr);
        m_owner.show();
        // Waiting for exposure lets the mouse clicks in the tests reach the controls.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
        // Wired after Create, because Symbols() and Strategies() fetch the controls from the
        // created dialog.
        Symbols().SetSource(&m_symbols);
        Strategies().SetHost(&m_strategies);
    }

    SymbolDropBox& Symbols() { return m_owner.Item<SymbolDropBox>(IDC_SYMBOL); }
    StrategyCombo& Strategies() { return m_owner.Item<StrategyCombo>(IDC_STRATEGY); }

    // The -99 survives only if ReadSetting leaves the value alone, which makes an unread key plain
    // in a failed expectation.
    static int ReadInt(const char* key) {
        int value = -99;
        ReadSetting(key, &value, sizeof value, SettingType::Ints, 1);
        return value;
    }
    static void WriteInt(const char* key, int value) {
        WriteSetting(key, &value, sizeof value, SettingType::Ints, 1);
    }
    static std::string ReadString(const std::string& key) {
        std::string value;
        ReadStringSetting(key, value);
        return value;
    }
    // Slots as the settings hold them: count, then each name.
    static void StoreSlots(const Strings& names) {
        // The count is written even for an empty list, so StoreSlots({}) leaves a stored count of
        // 0 and no names.
        WriteInt("AP_STRATEGY_COUNT", static_cast<int>(names.size()));
        for (std::size_t slot = 0; slot < names.size(); ++slot) {
            WriteStringSetting("AP_STRATEGY_" + std::to_string(slot), names[slot]);
        }
    }
    // Right-clicks the strategy box and chooses the command.
    Strings RightClickAndChoose(int command) {
        // The driver is built before the click, because its timer must already be polling when the
        // click opens the menu. After the click returns, the driver's entries hold the menu texts.
        MenuDriver driver(command);
        QTest::mouseClick(&Strategies(), Qt::RightButton);
        return driver.entries;
    }

    // Feeds StrategyCombo's context menu resource with the shared test menu items.
    static constexpr plat::MenuResource kMenus[] = {
        {StrategyCombo::kContextMenus, ui_testing::kContextMenuItems}};

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    FakeSymbols m_symbols;
    FakeStrategies m_strategies;
    // Declared last so it is destroyed first, before the fakes whose addresses its controls hold.
    BoxesOwner m_owner;
};

// Index 1 is the separator: picking it drops the list, which fills the lookup entry and the
// separator before the owner's handler runs, so the owner sees a count of 2.
TEST_F(SymbolAndStrategyCombosTest, StocksListTheLookupTheSeparatorAndTheRememberedSymbols) {
    m_symbols.market = foundation::kMarketStocks;
    PickEntry(Symbols(), 1);  // the separator
    EXPECT_EQ(EntriesOf(Symbols()), (Strings{"Lookup Keyword", "--------------------"}));
    EXPECT_EQ(m_owner.countsAtDropDown, std::vector<int>{2}) << "filled before the owner hears of it";
    EXPECT_EQ(Symbols().GetCurSel(), CB_ERR) << "the separator clears the selection";
    EXPECT_TRUE(m_symbols.charts.empty());
    EXPECT_EQ(m_owner.picks, 1);

    // Slots 0, 3 and 9 are listed and the gaps skipped, while the value at slot 10 never shows, so
    // only the slots up to 9 are read.
    WriteStringSetting("SYBOLDROP_0", "IBM");
    WriteStringSetting("SYBOLDROP_3", "MSFT");
    WriteStringSetting("SYBOLDROP_9", "T");
    WriteStringSetting("SYBOLDROP_10", "never");
    m_symbols.lookedUp = {"AAPL", "GE"};
    // Picking the lookup entry runs one lookup and opens a chart for each symbol it returns, in
    // the order returned, then clears the selection again.
    PickEntry(Symbols(), 0);
    EXPECT_EQ(EntriesOf(Symbols()), (Strings{"Lookup Keyword", "--------------------", "IBM", "MSFT", "T"}));
    EXPECT_EQ(Symbols().RememberedSymbols(), (Strings{"IBM", "MSFT", "T"}));
    EXPECT_EQ(m_symbols.lookups, 1);
    EXPECT_EQ(m_symbols.charts, (Strings{"AAPL", "GE"})) << "a chart for each symbol chosen, in order";
    EXPECT_EQ(Symbols().GetCurSel(), CB_ERR);

    // Index 3 counts the lookup entry, the separator and IBM before it, so it is MSFT.
    PickEntry(Symbols(), 3);
    EXPECT_EQ(m_symbols.charts.back(), "MSFT");
    EXPECT_EQ(ReadString("SYBOLDROP_3"), "MSFT") << "the box never writes the remembered symbols";
}

// With the futures broker the list stays empty, and the source is not asked, until both a group
// and a sub-group are set.
TEST_F(SymbolAndStrategyCombosTest, TheFuturesBrokerListsTheChosenSubGroupBySymbolId) {
    m_symbols.market = 3;
    m_symbols.broker = foundation::kBrokerFutures;
    m_symbols.symbols = {{7, "ES Dec"}, {5, "ES Mar"}, {9, "ES Jun"}};
    m_symbols.byId = {{7, "ESZ6"}, {5, "ESH7"}};
    Symbols().OnDropDown();
    EXPECT_EQ(Symbols().GetCount(), 0) << "no group chosen yet";
    Symbols().SetGroup("CME");
    Symbols().OnDropDown();
    EXPECT_EQ(Symbols().GetCount(), 0) << "no sub-group chosen yet";
    EXPECT_TRUE(m_symbols.asked.empty());

    Symbols().SetSubGroup("ES");
    // The source is asked for the group and sub-group joined by a slash. Entries keep the source's
    // order, not the id order, and each entry's item data carries its id.
    PickEntry(Symbols(), 0);
    EXPECT_EQ(m_symbols.asked, Strings{"CME/ES"});
    EXPECT_EQ(EntriesOf(Symbols()), (Strings{"ES Dec", "ES Mar", "ES Jun"}));
    EXPECT_EQ(Symbols().GetItemData(1), 5u);
    // Entry 0 (id 7) has charted ESZ6 and entry 1 (id 5) charts ESH7. Id 9 has no symbol in byId,
    // so picking it opens no chart.
    PickEntry(Symbols(), 1);
    PickEntry(Symbols(), 2);  // an id the broker does not know
    EXPECT_EQ(m_symbols.charts, (Strings{"ESZ6", "ESH7"}));
}

// The forex list is the same 22 pairs with a source or with none, and three drops leave 22
// entries, so the list is filled only once.
TEST_F(SymbolAndStrategyCombosTest, ForexListsTheTwentyTwoPairsOnceHoweverOftenDropped) {
    for (SymbolSource* source :
         {static_cast<SymbolSource*>(&m_symbols), static_cast<SymbolSource*>(nullptr)}) {
        Symbols().SetSource(source);
        for (int drop = 0; drop < 3; ++drop) {
            Symbols().OnDropDown();
        }
        const Strings pairs = EntriesOf(Symbols());
        ASSERT_EQ(pairs.size(), 22u);
        EXPECT_EQ(pairs.front(), "AUD/CAD");
        EXPECT_EQ(pairs[12], "EUR/USD");
        EXPECT_EQ(pairs.back(), "USD/JPY");
        EXPECT_EQ(Symbols().GetItemData(12), SymbolDropBox::kSymbolEntry);
    }
    // The source is restored before the pick so that the chart request reaches the fake.
    Symbols().SetSource(&m_symbols);
    PickEntry(Symbols(), 12);
    EXPECT_EQ(m_symbols.charts, Strings{"EUR/USD"});
    EXPECT_EQ(Symbols().currentText().toStdString(), "EUR/USD");
}

// Case one reuses the empty slot 1 and keeps the count at 3. Case two has no gap, so it takes slot
// 2, grows the count to 3 and, being the default, writes 2 as the default. Case three starts empty
// and takes slot 0 with a count of 1.
TEST_F(SymbolAndStrategyCombosTest, SavingANewStrategyReusesTheFirstFreeSlotOrGrowsTheCount) {
    struct Case {
        Strings names;
        bool isDefault;
        int slot;
        int count;
    };
    for (const Case& c : {Case{{"Trend", "", "Swing"}, false, 1, 3}, Case{{"Trend", "Swing"}, true, 2, 3},
                          Case{{}, false, 0, 1}}) {
        StoreSlots(c.names);
        WriteInt("AP_STRATEGY_DEFAULT", -1);
        // A fresh fake per case, so shown, saved and updates hold this case's calls alone.
        m_strategies = FakeStrategies{};
        m_strategies.answers.push_back(StrategyHost::Choice{"Breakout", -1, c.isDefault});
        // Every save of a new strategy opens the dialog with the "New Strategy Name" text and
        // index -1, then tells the host the saved name and makes one view update.
        const Strings menu = RightClickAndChoose(StrategyCombo::ID_SAVE_NEW_STRATEGY);
        ASSERT_EQ(m_strategies.shown.size(), 1u);
        EXPECT_EQ(m_strategies.shown[0].name, "New Strategy Name");
        EXPECT_EQ(m_strategies.shown[0].index, -1);
        EXPECT_EQ(ReadString("AP_STRATEGY_" + std::to_string(c.slot)), "Breakout");
        EXPECT_EQ(ReadInt("AP_STRATEGY_COUNT"), c.count);
        EXPECT_EQ(ReadInt("AP_STRATEGY_DEFAULT"), c.isDefault ? c.slot : -1);
        EXPECT_EQ(m_strategies.saved, Strings{"Breakout"});
        EXPECT_EQ(m_strategies.updates, (std::vector<std::pair<long, int>>{{0x1000000, -1}}));
        EXPECT_EQ(menu.back(), "Save New Strategy");
    }

    // The count of 1 left by the last case must survive a cancelled dialog. Nothing is saved and
    // no view update is made, which differs from the cancel over an existing slot below.
    m_strategies = FakeStrategies{};
    m_strategies.answers.push_back(std::nullopt);
    RightClickAndChoose(StrategyCombo::ID_SAVE_NEW_STRATEGY);
    EXPECT_EQ(ReadInt("AP_STRATEGY_COUNT"), 1) << "a cancelled dialog saves nothing";
    EXPECT_TRUE(m_strategies.saved.empty());
    EXPECT_TRUE(m_strategies.updates.empty());
}

// A count the program cannot have written (a damaged or edited settings file)
// is read as the number of slots a command can reach, so the menu opens at
// once and a new strategy still finds the free slot.
TEST_F(SymbolAndStrategyCombosTest, AHugeOrNegativeStoredCountIsCappedAtTheSlotsTheMenuCanReach) {
    // Both over-large counts are capped, so slot 1's Trend is listed and the empty slot 0 takes
    // Breakout while the stored count is left as it was. The negative count reads as no slots, so
    // only the save-new entry shows and saving writes slot 0 and a count of 1.
    for (const int stored : {std::numeric_limits<int>::max(), StrategyCombo::kMaxSlots + 1, -5}) {
        WriteInt("AP_STRATEGY_COUNT", stored);
        WriteStringSetting("AP_STRATEGY_0", "");
        WriteStringSetting("AP_STRATEGY_1", "Trend");
        m_strategies = FakeStrategies{};
        m_strategies.answers.push_back(StrategyHost::Choice{"Breakout", -1, false});
        const Strings menu = RightClickAndChoose(StrategyCombo::ID_SAVE_NEW_STRATEGY);
        const Strings expected =
            stored < 0 ? Strings{"Save New Strategy"} : Strings{"Save Strategy:  Trend", "Save New Strategy"};
        EXPECT_EQ(menu, expected) << stored;
        EXPECT_EQ(ReadString("AP_STRATEGY_0"), "Breakout") << stored;
        EXPECT_EQ(ReadInt("AP_STRATEGY_COUNT"), stored < 0 ? 1 : stored) << stored;
    }
    // The id just after the save-new command is not handled, since no slot is reachable through
    // it.
    EXPECT_FALSE(Strategies().OnCmdMsg(StrategyCombo::ID_SAVE_NEW_STRATEGY + 1)) << "beyond the slots";
}

// With every slot a command can reach taken, saving a new strategy asks for
// nothing and writes nothing.
TEST_F(SymbolAndStrategyCombosTest, WithEverySlotTakenSavingNewAsksNothingAndWritesNothing) {
    // The whole settings file at once: a write per slot would rewrite it each time.
    std::ofstream file(GetSettingsFilePath());
    // Keys go through MapSettingKey so that the file holds them under the names the settings store
    // reads back.
    file << "[INTS]\n"
         << MapSettingKey("AP_STRATEGY_COUNT") << "=" << StrategyCombo::kMaxSlots << "\n[STRINGS]\n";
    for (int slot = 0; slot < StrategyCombo::kMaxSlots; ++slot) {
        // Every reachable slot gets a non-empty name, S0 upward, so no slot is free.
        file << MapSettingKey("AP_STRATEGY_" + std::to_string(slot)) << "=S" << slot << "\n";
    }
    // Closed so that the whole file is flushed before the combo reads it.
    file.close();
    m_strategies.answers.push_back(StrategyHost::Choice{"More", -1, false});
    // Called directly, without the menu, since the menu is not what this test checks.
    Strategies().OnSaveNewStrategy();
    EXPECT_TRUE(m_strategies.shown.empty());
    EXPECT_TRUE(m_strategies.saved.empty());
    EXPECT_EQ(ReadInt("AP_STRATEGY_COUNT"), StrategyCombo::kMaxSlots);
    EXPECT_EQ(ReadString("AP_STRATEGY_" + std::to_string(StrategyCombo::kMaxSlots)), "");
}

// The empty slot 1 is left out of the menu, and the other slots are listed from the highest down,
// so ID_SAVE_STRATEGY_FIRST + 2 is slot 2, Swing.
TEST_F(SymbolAndStrategyCombosTest, TheMenuListsSavedStrategiesHighestSlotFirstAndSavesOverOne) {
    StoreSlots({"Trend", "", "Swing", "Scalp"});
    WriteInt("AP_STRATEGY_DEFAULT", 2);
    m_strategies.answers.push_back(StrategyHost::Choice{"Swing 2", 2, true});
    const Strings menu = RightClickAndChoose(StrategyCombo::ID_SAVE_STRATEGY_FIRST + 2);
    EXPECT_EQ(menu, (Strings{"Save Strategy:  Scalp", "Save Strategy:  Swing", "Save Strategy:  Trend",
                             "Save New Strategy"}));
    ASSERT_EQ(m_strategies.shown.size(), 1u);
    // The dialog opens filled with slot 2's name and index, and with the default flag set because
    // the stored default is 2. The answer renames the slot in place and keeps it as the default.
    EXPECT_EQ(m_strategies.shown[0].name, "Swing");
    EXPECT_EQ(m_strategies.shown[0].index, 2);
    EXPECT_TRUE(m_strategies.shown[0].isDefault);
    EXPECT_EQ(ReadString("AP_STRATEGY_2"), "Swing 2");
    EXPECT_EQ(ReadInt("AP_STRATEGY_DEFAULT"), 2);
    EXPECT_EQ(m_strategies.saved, Strings{"Swing 2"});

    // Cancelling a save over slot 0 keeps its name and saves nothing, but the views are still
    // updated once.
    m_strategies = FakeStrategies{};
    m_strategies.answers.push_back(std::nullopt);
    RightClickAndChoose(StrategyCombo::ID_SAVE_STRATEGY_FIRST);
    EXPECT_EQ(ReadString("AP_STRATEGY_0"), "Trend");
    EXPECT_TRUE(m_strategies.saved.empty());
    EXPECT_EQ(m_strategies.updates.size(), 1u) << "the views are updated also after Cancel";

    // Commands for an empty slot, or below the first slot, are not handled and open no dialog, so
    // shown still holds only the first one.
    EXPECT_FALSE(Strategies().OnCmdMsg(StrategyCombo::ID_SAVE_STRATEGY_FIRST + 1)) << "a free slot";
    EXPECT_FALSE(Strategies().OnCmdMsg(StrategyCombo::ID_SAVE_STRATEGY_FIRST - 1));
    EXPECT_EQ(m_strategies.shown.size(), 1u);
}

TEST_F(SymbolAndStrategyCombosTest, ANameThatCannotBeStoredIsRefusedAndAskedAgain) {
    // A semicolon, an equals sign, brackets, a leading space, a tab and the empty name are each
    // refused.
    for (const char* bad : {"Fast;Slow", "Key=Value", "[Section]", " Padded", "Tab\tName", ""}) {
        StoreSlots({});
        m_strategies = FakeStrategies{};
        m_strategies.answers.push_back(StrategyHost::Choice{bad, -1, false});
        m_strategies.answers.push_back(std::nullopt);
        // The prompt's answer is queued before the save, so the refusal prompt returns at once and
        // the dialog opens a second time, where the queued nullopt cancels it.
        m_services.Prompter().Answer(IDOK);
        Strategies().OnSaveNewStrategy();
        ASSERT_EQ(m_strategies.shown.size(), 2u) << bad;
        EXPECT_EQ(m_strategies.shown[1].name, bad) << "the user's text comes back to be mended";
        // StoreSlots({}) left the count at 0, and a refused name must not raise it.
        EXPECT_EQ(ReadInt("AP_STRATEGY_COUNT"), 0) << bad;
        EXPECT_TRUE(m_strategies.saved.empty());
        const auto& prompt = m_services.Prompter().Prompts().back();
        EXPECT_NE(prompt.text.find("cannot be used"), std::string::npos) << prompt.text;
    }
    m_strategies = FakeStrategies{};
    // Slashes, spaces inside the name and parentheses are accepted and stored as typed.
    m_strategies.answers.push_back(StrategyHost::Choice{"Fast/Slow (2)", -1, false});
    Strategies().OnSaveNewStrategy();
    EXPECT_EQ(ReadString("AP_STRATEGY_0"), "Fast/Slow (2)");
}

}  // namespace
