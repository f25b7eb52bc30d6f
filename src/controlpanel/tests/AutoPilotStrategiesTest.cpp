// Named strategies on the Auto Pilot page and the strategy-name dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

#include "autopilot/StrategyStore.h"
#include "controlpanel/StrategyNameDialog.h"
#include "controlpanel/tests/AutoPilotPageTestSupport.h"
#include "foundation/Setting.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "ui/tests/UserActs.h"

namespace {

using Strings = std::vector<std::string>;

// Reads the name kept in slot n; an unset slot reads as the empty string.
std::string Slot(int n) {
    return foundation::Setting<std::string>(plat::StrFormat("AP_STRATEGY_%d", n), std::string()).Read();
}
void SetSlot(int n, const std::string& name) {
    foundation::Setting<std::string>(plat::StrFormat("AP_STRATEGY_%d", n), std::string()).Write(name);
}
int Count() {
    return foundation::Setting<std::int32_t>("AP_STRATEGY_COUNT", 0).Read();
}
// The default slot's index, -1 when never written.
int Default() {
    return foundation::Setting<std::int32_t>("AP_STRATEGY_DEFAULT", -1).Read();
}
// Sets how many slots the page walks and which one is the default; both are read when the page is
// shown.
void SetCountAndDefault(int count, int defaultSlot) {
    foundation::Setting<std::int32_t>("AP_STRATEGY_COUNT", 0).Write(count);
    foundation::Setting<std::int32_t>("AP_STRATEGY_DEFAULT", -1).Write(defaultSlot);
}
// The quantity stored under a name; 0 when none is.
int StoredQuantity(const std::string& name) {
    autopilot::Auto_Pilot_Strategy strategy;
    // Preset to 0 so a name with nothing stored reads back as 0 once the load leaves the field
    // alone.
    strategy.quantity = 0;
    autopilot::LoadStrategy(strategy, name);
    return strategy.quantity;
}
// Saves a strategy under the name with the given quantity and system, stopping the test at once if
// the save is refused.
void Store(const std::string& name, int quantity, int system = 4) {
    autopilot::Auto_Pilot_Strategy strategy;
    strategy.quantity = quantity;
    strategy.system = system;
    ASSERT_TRUE(autopilot::SaveStrategy(strategy, name));
}

class AutoPilotStrategiesTest : public ap_page_test::AutoPilotPageFixture {
protected:
    plat::ComboBoxControl& Strategies() { return m_page->Combo(IDC_AP_STRATEGY); }
    Strings Listed() { return ui_testing::EntriesOf(Strategies()); }
    // Text of the combo's selected entry.
    std::string Selected() { return Strategies().GetLBText(Strategies().GetCurSel()); }

    // Answers the next strategy-name dialog: a name (nullptr keeps it), the
    // default box clicked or not, and the button.
    void AnswerDialog(const char* name, bool clickDefault, int button) {
        // Kept in m_driver so it outlives this call and handles the dialog the next Click opens;
        // it records what the dialog showed before it changes anything.
        m_driver = std::make_unique<gui_testing::ModalDriver<QDialog>>([=, this](QDialog& shown) {
            auto& dialog = dynamic_cast<Auto_Pilot_Strategies&>(shown);
            m_seen = {dialog.windowTitle().toStdString(), dialog.GetDlgItemText(IDC_STRATEGY_NAME),
                      dialog.IsDlgButtonChecked(IDC_STRATEGY_DEFAULT) == BST_CHECKED ? "default" : "-",
                      dialog.GetDlgItem(IDC_STRATEGY_REMOVE)->isEnabled() ? "remove" : "-"};
            if (name) {
                auto& edit = dialog.Item<QLineEdit>(IDC_STRATEGY_NAME);
                // Selecting all and then inserting replaces the whole name, as typing over it
                // would.
                edit.selectAll();
                edit.insert(QString::fromStdString(name));
            }
            if (clickDefault) {
                // A click toggles the box, so on a dialog that opens ticked this turns the default
                // off.
                gui_testing::Click(dialog.Item<QAbstractButton>(IDC_STRATEGY_DEFAULT));
            }
            gui_testing::Click(dialog.Item<QAbstractButton>(button));
        });
    }

    std::unique_ptr<gui_testing::ModalDriver<QDialog>> m_driver;
    Strings m_seen;  // caption, name, default box, Remove
};

// With no slots stored, showing the page saves the chart's current strategy as Strategy 1 in slot
// 0, makes it the default and loads nothing back.
TEST_F(AutoPilotStrategiesTest, TheFirstShowingStoresTheChartsSettingsAsStrategy1AndLoadsNothing) {
    Strategy().quantity = 3;
    ShowPage();
    EXPECT_EQ(Listed(), Strings{"Strategy 1"});
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Default(), 0);
    EXPECT_EQ(Slot(0), "Strategy 1");
    EXPECT_EQ(StoredQuantity("Strategy 1"), 3);
    EXPECT_EQ(Strategy().quantity, 3);
    EXPECT_EQ(Engine().GetStrategyName(), "") << "a refresh names no strategy";
}

TEST_F(AutoPilotStrategiesTest, TheDefaultComesFirstAndAddFillsTheFirstFreeSlot) {
    // Three slots with slot 1 empty and slot 2, named C, the default.
    SetCountAndDefault(3, 2);
    SetSlot(0, "A");
    SetSlot(2, "C");
    Store("A", 2);
    Store("C", 5);
    ShowPage();
    // The default slot's name is listed first, then the rest in slot order; the empty slot is
    // skipped and showing the page loads nothing.
    EXPECT_EQ(Listed(), (Strings{"C", "A"}));
    EXPECT_EQ(Strategy().quantity, 1) << "showing the page loads nothing";

    Strategy().quantity = 8;
    AnswerDialog("D", false, IDOK);
    // Add fills slot 1, the first empty one, so the count stays 3; the new name goes to the list's
    // end, selected, and the engine takes it as its strategy name.
    Click(IDC_AP_ADD_STRATEGY);
    EXPECT_EQ(m_seen, (Strings{"Save New Strategy", "New Strategy Name", "-", "-"}));
    EXPECT_EQ(Slot(1), "D");
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Default(), 2);
    EXPECT_EQ(StoredQuantity("D"), 8);
    EXPECT_EQ(Listed(), (Strings{"C", "A", "D"}));
    EXPECT_EQ(Selected(), "D");
    EXPECT_EQ(Engine().GetStrategyName(), "D");

    // Choosing a name loads its strategy.
    ui_testing::PickEntry(Strategies(), 0);
    // C was stored with quantity 5, so picking the list's first entry loads it.
    EXPECT_EQ(Strategy().quantity, 5);
    EXPECT_EQ(Engine().GetStrategyName(), "C");
}

TEST_F(AutoPilotStrategiesTest, AStrategyAddedIntoTheRemovedDefaultsSlotBecomesTheDefault) {
    // Slot 1 is the default but empty, so the list has no default to put first.
    SetCountAndDefault(3, 1);
    SetSlot(0, "A");
    SetSlot(2, "C");
    ShowPage();
    EXPECT_EQ(Listed(), (Strings{"A", "C"}));
    AnswerDialog("D", false, IDOK);
    Click(IDC_AP_ADD_STRATEGY);
    EXPECT_EQ(Slot(1), "D");
    // The added name took slot 1, the default's slot, so it now leads the list.
    EXPECT_EQ(Listed(), (Strings{"D", "A", "C"}));
}

TEST_F(AutoPilotStrategiesTest, SaveUnderANewNameKeepsTheOldValuesAndLeavesTheDefaultWhenUnticked) {
    SetCountAndDefault(2, 0);
    SetSlot(0, "A");
    SetSlot(1, "B0");
    Store("A", 2);
    ShowPage();
    // Slot 0 is the default and comes first, so it is selected when the page shows.
    EXPECT_EQ(Selected(), "A");
    Strategy().quantity = 6;
    AnswerDialog("B", true, IDOK);  // the default box turned off
    Click(IDC_AP_SAVE_STRATEGY);
    // The dialog for an existing name shows it in the caption and the edit box, ticked as default,
    // with Remove enabled.
    EXPECT_EQ(m_seen, (Strings{"Save A", "A", "default", "remove"}));
    // Save puts the new name in the selected strategy's slot and stores the present values under
    // it.
    EXPECT_EQ(Slot(0), "B");
    EXPECT_EQ(StoredQuantity("B"), 6);
    EXPECT_EQ(StoredQuantity("A"), 2) << "the old name's values stay in the file";
    EXPECT_EQ(Default(), 0);
    EXPECT_EQ(Engine().GetStrategyName(), "B");
}

TEST_F(AutoPilotStrategiesTest, CancelWritesNothingAndRemoveEmptiesTheSlot) {
    SetCountAndDefault(4, 0);
    SetSlot(0, "A");
    // Slots 1 and 2 are empty; the list holds A, the default, then Z.
    SetSlot(3, "Z");
    ShowPage();
    AnswerDialog("Other", false, IDCANCEL);
    Click(IDC_AP_ADD_STRATEGY);
    // Cancel leaves the first free slot empty and the count as it was.
    EXPECT_EQ(Slot(1), "");
    EXPECT_EQ(Count(), 4);

    ui_testing::PickEntry(Strategies(), 1);
    ASSERT_EQ(Selected(), "Z");
    // nullptr keeps the shown name; the Remove button closes the dialog.
    AnswerDialog(nullptr, false, IDC_STRATEGY_REMOVE);
    Click(IDC_AP_SAVE_STRATEGY);
    EXPECT_EQ(m_seen[0], "Save Z");
    // Remove clears the slot's name but keeps the count, leaving a gap a later Add can fill.
    EXPECT_EQ(Slot(3), "");
    EXPECT_EQ(Count(), 4);
}

TEST_F(AutoPilotStrategiesTest, LoadingAStrategyWhoseIndicatorIsMissingWarns) {
    SetCountAndDefault(2, 0);
    SetSlot(0, "A");
    SetSlot(1, "RSI");
    // RSI is stored with system 7; picking it loads that system and the page, finding its
    // indicator missing, prompts.
    Store("RSI", 2, 7);
    ShowPage();
    // Queues OK for that warning so the pick does not wait on it.
    m_services.Prompter().Answer(IDOK);
    ui_testing::PickEntry(Strategies(), 1);
    ASSERT_FALSE(m_services.Prompter().Prompts().empty());
    EXPECT_EQ(m_services.Prompter().Prompts().back().caption, "Indicator not on");
    EXPECT_EQ(Strategy().system, 7) << "the loaded system is kept for the user to change";
}

class StrategyNameDialogTest : public ap_page_test::AutoPilotPageFixture {};

TEST_F(StrategyNameDialogTest, AnEmptyOrUnstorableNameKeepsTheDialogOpen) {
    Auto_Pilot_Strategies dialog;
    dialog.name = "New Strategy Name";
    // Two queued OKs answer the two refusals the first two names bring.
    m_services.Prompter().Answer(IDOK);
    m_services.Prompter().Answer(IDOK);
    int saves = 0;
    gui_testing::ModalDriver<QDialog> driver([&](QDialog&) {
        auto& edit = dialog.Item<QLineEdit>(IDC_STRATEGY_NAME);
        // Each OK click tries the name just typed: the blank one and "a=b" are refused with a
        // prompt and the dialog stays open, the third is taken and closes it.
        for (const char* name : {"   ", "a=b", "  Trend  "}) {
            edit.selectAll();
            edit.insert(name);
            gui_testing::Click(dialog.Item<QAbstractButton>(IDOK));
            ++saves;
        }
    });
    // DoModal returns IDOK only after the third name is accepted.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(dialog.name, "Trend") << "blanks around the name are dropped";
    const auto& prompts = m_services.Prompter().Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].text, "This strategy needs a name.\nPlease fill in a name for this strategy.");
    // Only part of the second refusal's text is checked.
    EXPECT_NE(prompts[1].text.find("cannot be saved under this name"), std::string::npos);
}

}  // namespace
