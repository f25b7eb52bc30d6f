/*
 * Tests the OCO quick-button menu, the QCalc button and the password prompt. The fixture builds a
 * visible dialog from a two-control template and points the OCO button at a FakeOcoHost. That host
 * records every setup dialog it is asked to show and every view update, and it plays back queued
 * answers in order. Tests seed presets through the settings store, drive the button by right-click
 * menu or by direct command calls, and then read the stored count, default and slot strings back.
 * An answer must be queued before the command that opens the dialog, or the fake reports a failure
 * and returns Cancel.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <deque>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Edition.h"
#include "foundation/SettingsStore.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Resources.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/ComboControls.h"
#include "ui/OcoPresets.h"
#include "ui/PromptPassword.h"
#include "ui/QuickButtons.h"
#include "ui/tests/UserActs.h"

namespace {

using Strings = std::vector<std::string>;

// Control IDs used both in the template and to look the controls up again through Item<>.
constexpr int IDC_OCO1 = 730;
constexpr int IDC_QCALC = 731;

// Rectangles are in dialog units; the first control is a QuickButtons custom control and the
// second a QCalcBtn.
constexpr plat::DialogItem kAccountItems[] = {
    {IDC_OCO1, plat::CustomControl(kQuickButtonsControl), "OCO 1", {5, 5, 60, 14}},
    {IDC_QCALC, plat::CustomControl(kQCalcBtnControl), "Q", {70, 5, 20, 14}},
};
constexpr plat::DialogTemplate kAccountTemplate{
    1303, "Account", {120, 30}, {}, plat::DialogStyle::Visible, kAccountItems};

// Host the OCO button calls for its setup dialog and for view updates; tests read back what it was
// asked and queue what it answers.
class FakeOcoHost : public OcoPresetHost {
public:
    struct Shown {
        int family;
        int index;
        OcoPresetFields fields;
    };

    // The call is recorded before an answer is looked for, so shown also counts a call that found
    // no answer. Answers are taken from the front, so tests queue them in the order the dialogs
    // open.
    std::optional<Result> RunOcoSetup(int family, int index, const OcoPresetFields& fields) override {
        shown.push_back({family, index, fields});
        if (answers.empty()) {
            ADD_FAILURE() << "no answer for the OCO setup dialog";
            return std::nullopt;
        }
        std::optional<Result> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Hints are appended in call order; tests compare either the whole vector or only its size.
    void UpdateAllViews(long hint) override { updates.push_back(hint); }

    std::deque<std::optional<Result>> answers;  // nullopt: Cancel
    std::vector<Shown> shown;
    std::vector<long> updates;
};

class AccountOwner : public plat::Dialog {
public:
    AccountOwner() : Dialog(kAccountTemplate) {
        // Routes the OCO button's BN_CLICKED to OnOco1, so a plain left click reaches the owner's
        // counter and not the host.
        AddMessageMap<AccountOwner>({{IDC_OCO1, BN_CLICKED, &AccountOwner::OnOco1}});
    }
    void OnOco1() { ++clicks; }
    int clicks = 0;
};

class QuickButtonsTest : public ::testing::Test {
protected:
    // The edition, the menu resources and the control registrations are set before Create builds
    // the custom controls from the template. The host is attached only once the button exists.
    QuickButtonsTest() {
        SetEdition(foundation::kEditionForex);
        plat::Resources::AddMenus(kMenus);
        RegisterComboControls();
        m_owner.Create(nullptr);
        m_owner.show();
        // Waits until the dialog is exposed so that synthetic mouse clicks reach a mapped widget.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
        Button().SetHost(&m_host);
    }

    QuickButtons& Button() { return m_owner.Item<QuickButtons>(IDC_OCO1); }

    static int ReadInt(const std::string& key) {
        // Starts at -99 so that a read that writes nothing shows up as -99 instead of a plausible
        // count.
        int value = -99;
        ReadSetting(key, &value, sizeof value, SettingType::Ints, 1);
        return value;
    }
    static void WriteInt(const std::string& key, int value) {
        WriteSetting(key, &value, sizeof value, SettingType::Ints, 1);
    }
    static std::string ReadString(const std::string& key) {
        std::string value;
        ReadStringSetting(key, value);
        return value;
    }
    // The driver is constructed before the click so it is in place when the popup opens; it picks
    // the given command and returns the labels of the entries that were shown.
    Strings RightClickAndChoose(QWidget& button, int command) {
        ui_testing::MenuDriver driver(command);
        QTest::mouseClick(&button, Qt::RightButton);
        return driver.entries;
    }
    // Builds what the fake dialog returns: the preset's fields, the slot index (-1 here for a new
    // preset) and whether Default was checked.
    static OcoPresetHost::Result Answer(const char* name, int type, int limit, int stop, bool gtc, int index,
                                        bool isDefault = false) {
        return OcoPresetHost::Result{OcoPreset{name, type, limit, stop, gtc}, index, isDefault};
    }

    static constexpr plat::MenuResource kMenus[] = {
        {QuickButtons::kContextMenus, ui_testing::kContextMenuItems}};

    // Members are built in declaration order: environment and services before the host and the
    // dialog, and torn down in reverse, with the dialog first.
    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    FakeOcoHost m_host;
    AccountOwner m_owner;
};

TEST(OcoPresets, KeysByFamilyAndTheTextsFieldsEachEndedBySemicolon) {
    struct KeyCase {
        int family;
        const char* stem;
    };
    // Families 2 to 4 get their own key stem; family 1 and every other value tried, including 5, 0
    // and -2, use "OCO".
    for (const KeyCase c : {KeyCase{1, "OCO"}, KeyCase{2, "OCO2"}, KeyCase{3, "OCO3"}, KeyCase{4, "OCO4"},
                            KeyCase{5, "OCO"}, KeyCase{0, "OCO"}, KeyCase{-2, "OCO"}}) {
        const OcoPresetKeys keys = OcoPresetKeysOf(c.family);
        EXPECT_EQ(keys.count, std::string(c.stem) + "_PRESET_COUNT") << c.family;
        EXPECT_EQ(keys.defaultSlot, std::string(c.stem) + "_PRESET_DEFAULT") << c.family;
        EXPECT_EQ(keys.Slot(12), std::string(c.stem) + "_PRESET_12") << c.family;
    }
    // Every field is followed by ';', including the last one, and good-till-cancel true is written
    // as 1.
    EXPECT_EQ(FormatOcoPreset(OcoPreset{"Tight", 2, 10, 5, true}), "Tight;2;10;5;1;");

    struct ParseCase {
        const char* text;
        const char* name;
        std::optional<int> type, limit, stop, gtc;
    };
    // Trailing fields may be missing and then stay nullopt; a non-numeric field such as "x" reads
    // as 0, as do empty fields; text with no ';' at all gives an empty name and no fields.
    const ParseCase cases[] = {
        {"Tight;2;10;5;1;", "Tight", 2, 10, 5, 1},
        {"Tight;3;7", "Tight", 3, std::nullopt, std::nullopt, std::nullopt},
        {"Wide;1;x;40;0;", "Wide", 1, 0, 40, 0},
        {"no separator", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {";;;;;", "", 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases) {
        const OcoPresetFields fields = ParseOcoPreset(c.text);
        EXPECT_EQ(fields.name, c.name) << c.text;
        EXPECT_EQ(fields.type, c.type) << c.text;
        EXPECT_EQ(fields.limitCount, c.limit) << c.text;
        EXPECT_EQ(fields.stopCount, c.stop) << c.text;
        EXPECT_EQ(fields.goodTillCancel, c.gtc) << c.text;
    }
}

TEST_F(QuickButtonsTest, AddingPresetsFillsFreeSlotsFirstAndGrowsTheCount) {
    // First add on family 1: the dialog gets index -1, the preset lands in slot 0, the count
    // becomes 1, and Default checked sets the default to 0.
    m_host.answers.push_back(Answer("Tight", 2, 10, 5, true, -1, true));
    const Strings menu = RightClickAndChoose(Button(), QuickButtons::ID_ADD_OCO_SETTINGS);
    EXPECT_EQ(menu, Strings{"Add OCO Settings"});
    ASSERT_EQ(m_host.shown.size(), 1u);
    EXPECT_EQ(m_host.shown[0].family, 1);
    EXPECT_EQ(m_host.shown[0].index, -1);
    EXPECT_EQ(ReadString("OCO_PRESET_0"), "Tight;2;10;5;1;");
    EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), 1);
    EXPECT_EQ(ReadInt("OCO_PRESET_DEFAULT"), 0);
    EXPECT_EQ(m_host.updates, std::vector<long>{0x100000});

    WriteStringSetting("OCO_PRESET_0", "");  // the dialog's Remove
    // With slot 0 emptied, the next add reuses it, so the count stays 1.
    m_host.answers.push_back(Answer("Wide", 0, 40, 20, false, -1));
    Button().OnAddOcoSettings();
    EXPECT_EQ(ReadString("OCO_PRESET_0"), "Wide;0;40;20;0;");
    EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), 1);

    m_host.answers.push_back(std::nullopt);
    Button().OnAddOcoSettings();
    EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), 1) << "Cancel adds nothing";
    EXPECT_EQ(m_host.updates.size(), 2u);

    // Family 5 shares family 1's keys: slot 0 is taken, so the preset goes to slot 1 and the count
    // grows to 2. The dialog is still told family 5, and Default unchecked leaves the default at
    // 0.
    Button().SetFamily(5);  // uses the first family's keys
    m_host.answers.push_back(Answer("Five", 1, 1, 1, false, -1));
    Button().OnAddOcoSettings();
    EXPECT_EQ(ReadString("OCO_PRESET_1"), "Five;1;1;1;0;");
    EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), 2);
    EXPECT_EQ(m_host.shown.back().family, 5);
    EXPECT_EQ(ReadInt("OCO_PRESET_DEFAULT"), 0);
}

// A count the program cannot have written (a damaged or edited settings file)
// is read as the number of slots a command can reach, so the menu opens at
// once and a new preset still finds the free slot.
TEST_F(QuickButtonsTest, AHugeOrNegativeStoredCountIsCappedAtTheSlotsTheMenuCanReach) {
    // A stored count of max int or kMaxSlots + 1 still lists Tight from slot 1 and fills free slot
    // 0, leaving the stored count as it was. A count of -5 lists nothing, and the add writes slot
    // 0 with a count of 1.
    for (const int stored : {std::numeric_limits<int>::max(), QuickButtons::kMaxSlots + 1, -5}) {
        WriteInt("OCO_PRESET_COUNT", stored);
        WriteStringSetting("OCO_PRESET_0", "");
        WriteStringSetting("OCO_PRESET_1", "Tight;2;10;5;1;");
        m_host.answers.push_back(Answer("Wide", 0, 40, 20, false, -1));
        const Strings menu = RightClickAndChoose(Button(), QuickButtons::ID_ADD_OCO_SETTINGS);
        const Strings expected =
            stored < 0 ? Strings{"Add OCO Settings"} : Strings{"Edit:  Tight", "Add OCO Settings"};
        EXPECT_EQ(menu, expected) << stored;
        EXPECT_EQ(ReadString("OCO_PRESET_0"), "Wide;0;40;20;0;") << stored;
        EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), stored < 0 ? 1 : stored) << stored;
    }
    // The command ID right after ID_ADD_OCO_SETTINGS is not handled.
    EXPECT_FALSE(Button().OnCmdMsg(QuickButtons::ID_ADD_OCO_SETTINGS + 1)) << "beyond the slots";
}

// With every slot a command can reach taken, adding asks for nothing and
// writes nothing.
TEST_F(QuickButtonsTest, WithEverySlotTakenAddingAsksNothingAndWritesNothing) {
    // The whole settings file at once: a write per slot would rewrite it each time.
    std::ofstream file(GetSettingsFilePath());
    // Count set to kMaxSlots and every slot from 0 to kMaxSlots - 1 filled with
    // "P<slot>;0;1;1;0;".
    file << "[INTS]\n"
         << MapSettingKey("OCO_PRESET_COUNT") << "=" << QuickButtons::kMaxSlots << "\n[STRINGS]\n";
    for (int slot = 0; slot < QuickButtons::kMaxSlots; ++slot) {
        file << MapSettingKey("OCO_PRESET_" + std::to_string(slot)) << "=P" << slot << ";0;1;1;0;\n";
    }
    file.close();
    // An answer is queued, yet shown stays empty, which shows that the dialog was never opened.
    m_host.answers.push_back(Answer("More", 0, 1, 1, false, -1));
    Button().OnAddOcoSettings();
    EXPECT_TRUE(m_host.shown.empty());
    EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), QuickButtons::kMaxSlots);
    // No slot kMaxSlots is created, and the last reachable slot keeps its text.
    EXPECT_EQ(ReadString("OCO_PRESET_" + std::to_string(QuickButtons::kMaxSlots)), "");
    EXPECT_EQ(ReadString("OCO_PRESET_" + std::to_string(QuickButtons::kMaxSlots - 1)),
              "P" + std::to_string(QuickButtons::kMaxSlots - 1) + ";0;1;1;0;");
}

TEST_F(QuickButtonsTest, TheMenuListsPresetsHighestFirstAndEditsOne) {
    // Family 3 has slots 0, 2 and 3 filled and slot 1 free. The menu lists slot 3 first, then slot
    // 2 with an empty name because its text has no ';', then slot 0. Free slot 1 is left out, and
    // command ID_EDIT_OCO_FIRST + 3 edits slot 3.
    Button().SetFamily(3);
    WriteInt("OCO3_PRESET_COUNT", 4);
    WriteInt("OCO3_PRESET_DEFAULT", 3);
    WriteStringSetting("OCO3_PRESET_0", "Tight;2;10;5;1;");
    WriteStringSetting("OCO3_PRESET_2", "no separator");
    WriteStringSetting("OCO3_PRESET_3", "Wide;3;7");
    m_host.answers.push_back(Answer("Wider", 3, 9, 4, true, 3));
    const Strings menu = RightClickAndChoose(Button(), QuickButtons::ID_EDIT_OCO_FIRST + 3);
    EXPECT_EQ(menu, (Strings{"Edit:  Wide", "Edit:  ", "Edit:  Tight", "Add OCO Settings"}));
    ASSERT_EQ(m_host.shown.size(), 1u);
    EXPECT_EQ(m_host.shown[0].family, 3);
    EXPECT_EQ(m_host.shown[0].index, 3);
    EXPECT_EQ(m_host.shown[0].fields.name, "Wide");
    EXPECT_EQ(m_host.shown[0].fields.type, 3);
    EXPECT_EQ(m_host.shown[0].fields.limitCount, std::nullopt) << "a missing field keeps the dialog's own";
    EXPECT_EQ(ReadString("OCO3_PRESET_3"), "Wider;3;9;4;1;");
    // The default was already 3 and the answer's Default flag was off, so it stays 3.
    EXPECT_EQ(ReadInt("OCO3_PRESET_DEFAULT"), 3);
    EXPECT_EQ(ReadInt("OCO3_PRESET_COUNT"), 4);

    // Cancel on slot 2 leaves its stored text as it was.
    m_host.answers.push_back(std::nullopt);
    EXPECT_TRUE(Button().OnCmdMsg(QuickButtons::ID_EDIT_OCO_FIRST + 2));
    EXPECT_EQ(m_host.shown.back().fields.name, "") << "a text without any ';' gives the dialog nothing";
    EXPECT_EQ(m_host.shown.back().fields.type, std::nullopt);
    EXPECT_EQ(ReadString("OCO3_PRESET_2"), "no separator");
    EXPECT_EQ(m_host.updates.size(), 2u) << "the views are updated also after Cancel";
    // Choosing a free slot is not handled and opens no dialog, so shown stays at 2.
    EXPECT_FALSE(Button().OnCmdMsg(QuickButtons::ID_EDIT_OCO_FIRST + 1)) << "a free slot";
    EXPECT_EQ(m_host.shown.size(), 2u);

    // "Default" checked while editing another preset makes that one the default.
    m_host.answers.push_back(Answer("Tighter", 2, 10, 5, true, 0, true));
    EXPECT_TRUE(Button().OnCmdMsg(QuickButtons::ID_EDIT_OCO_FIRST));
    EXPECT_EQ(ReadString("OCO3_PRESET_0"), "Tighter;2;10;5;1;");
    EXPECT_EQ(ReadInt("OCO3_PRESET_DEFAULT"), 0);
}

TEST_F(QuickButtonsTest, ANameThatWouldShiftTheFieldsIsRefusedAndAskedAgain) {
    // The first name contains ';' and is refused; after the prompt is dismissed with OK, the
    // dialog reopens with the same values and the second name is stored.
    m_host.answers.push_back(Answer("Fast;Slow", 2, 10, 5, true, -1));
    m_host.answers.push_back(Answer("Fast/Slow", 2, 10, 5, true, -1));
    // The prompt's answer is queued before the command, because the prompt opens during
    // OnAddOcoSettings.
    m_services.Prompter().Answer(IDOK);
    Button().OnAddOcoSettings();
    ASSERT_EQ(m_host.shown.size(), 2u);
    EXPECT_EQ(m_host.shown[1].fields.name, "Fast;Slow") << "the user's values come back to be mended";
    EXPECT_EQ(m_host.shown[1].fields.limitCount, 10);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_NE(m_services.Prompter().Prompts()[0].text.find("\"Fast;Slow\" cannot be used"),
              std::string::npos);
    EXPECT_EQ(ReadString("OCO_PRESET_0"), "Fast/Slow;2;10;5;1;");
    EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), 1);
}

TEST_F(QuickButtonsTest, ALeftClickIsTheOwnersAndTheQCalcMenuOpensTheRangesOfItsKind) {
    // A left click runs only the owner's handler; the host sees no dialog.
    gui_testing::Click(Button());
    EXPECT_EQ(m_owner.clicks, 1);
    EXPECT_TRUE(m_host.shown.empty());
    // A radio button the owner checks: the click alone does not.
    EXPECT_TRUE(Button().isCheckable());
    EXPECT_FALSE(Button().isChecked());

    auto& qcalc = m_owner.Item<QCalcBtn>(IDC_QCALC);
    std::vector<int> kinds;
    // The callback records the kind it receives, so the check below shows that SetKind's -3 is
    // passed through unchanged.
    qcalc.SetRangeSettings([&](int kind) { kinds.push_back(kind); });
    qcalc.SetKind(-3);
    EXPECT_EQ(RightClickAndChoose(qcalc, QCalcBtn::ID_RANGE_SETTINGS), Strings{"Range Settings"});
    // A right-click choosing command 0 does not run the callback, so kinds keeps the single entry
    // from the first menu.
    RightClickAndChoose(qcalc, 0);
    EXPECT_EQ(kinds, std::vector<int>{-3});
    EXPECT_EQ(m_owner.clicks, 1);
}

TEST(PromptPasswordTest, AsksMaskedWithTheFocusOnThePasswordAndHandsItOverOnOk) {
    struct Case {
        int button;
        int result;
        const char* password;
    };
    // On OK the typed text is returned; on Cancel the same typing yields an empty password.
    for (const Case c : {Case{IDOK, IDOK, "s3cret pass"}, Case{IDCANCEL, IDCANCEL, ""}}) {
        PromptPassword prompt;
        prompt.SetConnectionName("Demo & Live");
        prompt.SetUser("trader1");
        QLineEdit* edit = nullptr;
        // The lambda runs on the dialog while DoModal is open; it keeps a pointer to the edit for
        // checks after the dialog closes, while the prompt object still exists.
        gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
            auto& dialog = dynamic_cast<PromptPassword&>(shown);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Please type the correct password");
            EXPECT_EQ(dialog.GetDlgItemText(IDC_PASSWORD_CONNECTION), "Demo & Live");
            EXPECT_EQ(dialog.GetDlgItemText(IDC_PASSWORD_USER), "trader1");
            edit = &dialog.Item<QLineEdit>(IDC_PASSWORD_EDIT);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            EXPECT_EQ(dialog.focusWidget(), edit);
            QTest::keyClicks(edit, "s3cret pass");
            gui_testing::Click(dialog.Item<QAbstractButton>(c.button));
        });
        EXPECT_EQ(prompt.DoModal(), c.result);
        EXPECT_EQ(prompt.Password(), c.password);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty()) << "the edit keeps no copy";
    }
}

}  // namespace
