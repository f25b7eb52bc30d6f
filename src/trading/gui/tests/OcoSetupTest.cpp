/*
 * Drives the OCO preset dialog through its modal loop and checks what it writes to the settings
 * store and what it prompts. Each test creates a ModalDriver before the dialog opens. The driver's
 * callback plays the user while the dialog is shown, and the results are read back once DoModal or
 * the quick-button call has returned. The first test runs add, edit and remove through
 * QuickButtons, using a host whose RunOcoSetup opens the real dialog. The other tests build
 * OCO_Setup directly for one family and, where needed, one preset index.
 */
#include "trading/gui/OCO_Setup.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/SettingsStore.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/OcoPresets.h"
#include "ui/QuickButtons.h"
#include "ui/tests/UserActs.h"

namespace {

using Strings = std::vector<std::string>;

// The program's host: the quick buttons run the real dialog.
class DialogHost : public OcoPresetHost {
public:
    // Passes family, index and fields through unchanged, so the dialog the driver catches is the
    // one QuickButtons asked for.
    std::optional<Result> RunOcoSetup(int family, int index, const OcoPresetFields& fields) override {
        return RunOcoSetupDialog(family, index, fields);
    }
    // Hints are only collected, not acted on; the first test expects exactly three, one for each
    // of add, edit and remove.
    void UpdateAllViews(long hint) override { updates.push_back(hint); }

    std::vector<long> updates;
};

class OcoSetupTest : public ::testing::Test {
protected:
    // The refused-name test compares each prompt's caption against this display name.
    OcoSetupTest() { QGuiApplication::setApplicationDisplayName(QStringLiteral("KOV_Live")); }

    static std::string ReadString(const std::string& key) {
        std::string value;
        ReadStringSetting(key, value);
        return value;
    }
    static int ReadInt(const std::string& key) {
        // -99 is a sentinel: if the key cannot be read the value stays -99, and the equality
        // checks fail visibly instead of matching a default such as 0.
        int value = -99;
        ReadSetting(key, &value, sizeof value, SettingType::Ints, 1);
        return value;
    }

    // Acts on the next OCO dialog from inside its modal loop.
    static gui_testing::ModalDriver<QDialog> Drive(std::function<void(OCO_Setup&)> act) {
        // The driver must stay alive while the modal call runs, so callers hold it in a local for
        // the length of a block. The dynamic_cast to a reference throws std::bad_cast if the shown
        // dialog is not an OCO_Setup.
        return gui_testing::ModalDriver<QDialog>(
            [act = std::move(act)](QDialog& shown) { act(dynamic_cast<OCO_Setup&>(shown)); });
    }
    static void Type(OCO_Setup& dialog, int id, const char* text) {
        // Focus and select-all come first so the typed keys replace the field's text rather than
        // being appended to it. Real key clicks pass through the edit's input handling, unlike
        // SetDlgItemText.
        auto& edit = dialog.Item<QLineEdit>(id);
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
    static void Press(OCO_Setup& dialog, int id) { gui_testing::Click(dialog.Item<QAbstractButton>(id)); }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    DialogHost m_host;
    // Created without a host; the first test calls SetHost before issuing any command.
    QuickButtons m_button;
};

TEST_F(OcoSetupTest, PresetsAreAddedRenamedAndRemovedThroughTheQuickButtons) {
    m_button.SetHost(&m_host);
    {
        // This run comes from OnAddOcoSettings, so the dialog opens for a new preset: counts of 10
        // and 10, GTC checked, no name, and Remove disabled.
        auto driver = Drive([](OCO_Setup& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Q-OCO Setup");
            EXPECT_EQ(ui_testing::EntriesOf(dialog.Combo(IDC_OCO_TYPE)),
                      (Strings{"Buy Market", "Sell Market", "Stop", "Limit"}));
            EXPECT_EQ(dialog.Combo(IDC_OCO_TYPE).GetCurSel(), 0);
            EXPECT_EQ(dialog.GetDlgItemText(IDC_OCO_LIMIT_COUNT), "10");
            EXPECT_EQ(dialog.GetDlgItemText(IDC_OCO_STOP_COUNT), "10");
            EXPECT_EQ(dialog.GetDlgItemText(IDC_OCO_NAME), "");
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_OCO_GTC), BST_CHECKED);
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_OCO_DEFAULT), BST_UNCHECKED);
            EXPECT_FALSE(dialog.GetDlgItem(IDC_OCO_REMOVE)->isEnabled());
            // Entry 2 is "Stop"; the stored record keeps the index, not the text.
            ui_testing::PickEntry(dialog.Combo(IDC_OCO_TYPE), 2);
            Type(dialog, IDC_OCO_STOP_COUNT, "15");
            Type(dialog, IDC_OCO_NAME, "Tight");
            // Checking Default makes this preset the family's default, which is read back below as
            // OCO_PRESET_DEFAULT = 0.
            Press(dialog, IDC_OCO_DEFAULT);
            Press(dialog, IDOK);
        });
        m_button.OnAddOcoSettings();
    }
    // Traced field by field: name Tight, type index 2, limit count 10 (left at its default), stop
    // count 15, and GTC checked as 1, each followed by a semicolon.
    EXPECT_EQ(ReadString("OCO_PRESET_0"), "Tight;2;10;15;1;");
    EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), 1);
    EXPECT_EQ(ReadInt("OCO_PRESET_DEFAULT"), 0);

    {
        // Editing preset 0 reopens the dialog with the stored values filled in and Remove enabled.
        auto driver = Drive([](OCO_Setup& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Edit Q-OCO");
            EXPECT_TRUE(dialog.GetDlgItem(IDC_OCO_REMOVE)->isEnabled());
            EXPECT_EQ(dialog.Combo(IDC_OCO_TYPE).GetCurSel(), 2);
            EXPECT_EQ(dialog.GetDlgItemText(IDC_OCO_STOP_COUNT), "15");
            EXPECT_EQ(dialog.GetDlgItemText(IDC_OCO_NAME), "Tight");
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_OCO_DEFAULT), BST_CHECKED) << "the family's default";
            Type(dialog, IDC_OCO_NAME, "Wide");
            Type(dialog, IDC_OCO_LIMIT_COUNT, "40");
            Press(dialog, IDC_OCO_GTC);
            Press(dialog, IDOK);
        });
        // OnCmdMsg returns true when the command id maps to a stored preset; ID_EDIT_OCO_FIRST + 0
        // selects index 0.
        EXPECT_TRUE(m_button.OnCmdMsg(QuickButtons::ID_EDIT_OCO_FIRST + 0));
    }
    // Only the edited fields change: the limit count goes from 10 to 40 and pressing GTC clears it
    // to 0, while type 2 and stop 15 carry over. The count stays 1 because the same index was
    // rewritten.
    EXPECT_EQ(ReadString("OCO_PRESET_0"), "Wide;2;40;15;0;");
    EXPECT_EQ(ReadInt("OCO_PRESET_COUNT"), 1);

    {
        // Remove alone ends the dialog; no OK press follows it.
        auto driver = Drive([](OCO_Setup& dialog) { Press(dialog, IDC_OCO_REMOVE); });
        EXPECT_TRUE(m_button.OnCmdMsg(QuickButtons::ID_EDIT_OCO_FIRST + 0));
    }
    EXPECT_EQ(ReadString("OCO_PRESET_0"), "") << "an empty text is no preset";
    // Once the record is empty, the same command id finds nothing and is not handled.
    EXPECT_FALSE(m_button.OnCmdMsg(QuickButtons::ID_EDIT_OCO_FIRST + 0)) << "nothing left to edit";
    EXPECT_EQ(m_host.updates.size(), 3u);
    // None of the three changes may raise a prompt.
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

TEST_F(OcoSetupTest, RemoveClearsTheRecordOfItsFamilyAndAnswersCancel) {
    // Both families hold a preset at index 3, so the checks below show that Remove clears only the
    // key of family 2.
    WriteStringSetting("OCO2_PRESET_3", "Swing;1;20;20;1;");
    WriteStringSetting("OCO_PRESET_3", "Other;1;20;20;1;");
    OCO_Setup dialog(2);
    dialog.SetPresetIndex(3);
    auto driver = Drive([](OCO_Setup& shown) { Press(shown, IDC_OCO_REMOVE); });
    // Remove ends the modal loop with IDCANCEL, not IDOK.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ReadString("OCO2_PRESET_3"), "");
    EXPECT_EQ(ReadString("OCO_PRESET_3"), "Other;1;20;20;1;");
}

TEST_F(OcoSetupTest, ARemoveTheFileDoesNotTakeIsToldAndTheDialogStaysOpen) {
    // A folder where the settings file belongs: no write can land.
    std::filesystem::create_directories(GetSettingsFilePath());
    // Queues the answer to the error prompt so it returns without user input, letting the driver
    // go on to check that the dialog is still shown.
    m_services.Prompter().Answer(IDOK);
    OCO_Setup dialog(2);
    dialog.SetPresetIndex(3);
    bool stayedOpen = false;
    auto driver = Drive([&](OCO_Setup& shown) {
        Press(shown, IDC_OCO_REMOVE);
        // Read before Cancel is pressed: a failed remove must leave the dialog open.
        stayedOpen = shown.isVisible();
        Press(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts().back().text,
              "This OCO setup could not be removed: the settings file cannot be written.");
}

TEST_F(OcoSetupTest, NamesThatCannotBeStoredAreRefusedAndTheDialogStaysOpen) {
    struct Case {
        const char* name;
        const char* message;  // the start of it
    };
    // The cases cover an empty name, names holding ';', '=' or '[', and a leading space. Each case
    // checks only the start of its message.
    const Case cases[] = {
        {"", "This OCO setup needs a name.\nPlease fill in a name for this OCO Qick Placment."},
        {"Fast;Slow", "The name \"Fast;Slow\" cannot be used."},
        {"a=b", "The name \"a=b\" cannot be used."},
        {"[x]", "The name \"[x]\" cannot be used."},
        {" Lead", "The name \" Lead\" cannot be used."},
    };
    for (const Case& c : cases) {
        // Index 0 of family 1 is emptied at the start of every case.
        WriteStringSetting("OCO_PRESET_0", "");
        // One answer is queued per case because each case raises exactly one prompt; the final
        // count check at the end of the test depends on that.
        m_services.Prompter().Answer(IDOK);
        OCO_Setup dialog(1);
        bool stayedOpen = false;
        auto driver = Drive([&](OCO_Setup& shown) {
            Type(shown, IDC_OCO_NAME, c.name);
            Press(shown, IDOK);
            stayedOpen = shown.isVisible();
            Press(shown, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        EXPECT_TRUE(stayedOpen) << c.name;
        ASSERT_FALSE(m_services.Prompter().Prompts().empty()) << c.name;
        const auto& prompt = m_services.Prompter().Prompts().back();
        // rfind at position 0 is a prefix test, so only the start of the message has to match.
        EXPECT_EQ(prompt.text.rfind(c.message, 0), 0u) << prompt.text;
        EXPECT_EQ(prompt.caption, "KOV_Live");
    }
    // Five cases give five prompts, so no case may prompt twice.
    EXPECT_EQ(m_services.Prompter().Prompts().size(), std::size(cases));
}

TEST_F(OcoSetupTest, CountsNeverBecomeNegative) {
    OCO_Setup dialog(1);
    auto driver = Drive([](OCO_Setup& shown) {
        shown.SetDlgItemText(IDC_OCO_STOP_COUNT, "-7");  // as a paste reports it
        // The dialog rewrites a negative count to 0 as soon as the text is set.
        EXPECT_EQ(shown.GetDlgItemText(IDC_OCO_STOP_COUNT), "0");
        // Trailing non-digit text is accepted, and only the leading 25 reaches the preset.
        shown.SetDlgItemText(IDC_OCO_LIMIT_COUNT, "25 moves");
        Type(shown, IDC_OCO_NAME, "Scalp");
        Press(shown, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Traced: name Scalp, type 0 (the default selection), limit 25, stop 0 after the clamp, and
    // GTC 1 by default.
    EXPECT_EQ(FormatOcoPreset(dialog.Preset()), "Scalp;0;25;0;1;");
}

}  // namespace
