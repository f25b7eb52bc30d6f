/*
 * Tests MessageBoxDontAsk by driving the modal box it opens. A ModalDriver catches each dialog as
 * it shows, and the fixture's Run passes that dialog to a per-test action that reads, checks or
 * ends it. Run then reports the returned answer and whether any dialog appeared. Remembered
 * answers live in the settings store under the options' answer key, so tests seed or read that key
 * directly. The fixture's environment and scoped services stand behind the prompter, whose
 * recorded beeps and prompts some tests count.
 */
#include "ui/MessageBoxDontAsk.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Edition.h"
#include "foundation/SettingsStore.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"

namespace {

using Driver = gui_testing::ModalDriver<QDialog>;

class MessageBoxDontAskTest : public ::testing::Test {
protected:
    // Each test runs with the futures edition selected.
    MessageBoxDontAskTest() { SetEdition(foundation::kEditionFutures); }

    // Returns the text the read leaves in a local that starts empty.
    static std::string Stored(const std::string& key) {
        std::string value;
        ReadStringSetting(key, value);
        return value;
    }

    // Runs the box, acting on it once it shows; answers its result and
    // whether it showed.
    static std::pair<int, bool> Run(UINT style, const MessageBoxOptions& options,
                                    std::function<void(plat::Dialog&)> act) {
        // Stays false when no dialog appears, as when a remembered answer returns at once.
        bool shown = false;
        // The driver lives only for this call, so only the dialog opened below reaches act; the
        // reference dynamic_cast throws std::bad_cast if that dialog is not a plat::Dialog.
        Driver driver([&](QDialog& dialog) {
            shown = true;
            act(dynamic_cast<plat::Dialog&>(dialog));
        });
        const int result = MessageBoxDontAsk(nullptr, "Delete all charts?", "Delete Chart", style, &options);
        return {result, shown};
    }

    // Ticks the don't-ask box before pressing, so the press becomes the answer to remember.
    static void CheckAndClick(plat::Dialog& box, int button) {
        box.CheckDlgButton(IDC_MSGBOX_DONTASK, BST_CHECKED);
        gui_testing::Click(box.Item<QPushButton>(button));
    }

    // Declared before m_services, so it is constructed first and destroyed last.
    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
};

TEST_F(MessageBoxDontAskTest, ACheckedAnswerIsRememberedUntilTheKeyIsReset) {
    MessageBoxOptions options;
    options.answerKey = "DELETE_CHART";
    // Every run in this test uses this style and these options, so only the stored setting changes
    // between runs.
    const UINT style = 0x01000004 | MB_ICONQUESTION;
    auto [result, shown] = Run(style, options, [](plat::Dialog& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), "Delete Chart");
        EXPECT_EQ(box.GetDlgItemText(IDC_MSGBOX_TEXT), "Delete all charts?");
        EXPECT_EQ(box.GetDlgItemText(IDYES), "&Yes");
        EXPECT_EQ(box.GetDlgItemText(IDNO), "&No");
        EXPECT_EQ(box.GetDlgItemText(IDC_MSGBOX_DONTASK), "Don't ask me again");
        EXPECT_EQ(box.IsDlgButtonChecked(IDC_MSGBOX_DONTASK), BST_UNCHECKED);
        EXPECT_NE(box.GetDlgItem(IDC_MSGBOX_ICON), nullptr);
        // No Cancel button is built for this style.
        EXPECT_EQ(box.GetDlgItem(IDCANCEL), nullptr);
        CheckAndClick(box, IDYES);
    });
    EXPECT_TRUE(shown);
    // A checked Yes answers 0x01000006 rather than IDYES, and the setting holds that value as
    // eight hexadecimal digits.
    EXPECT_EQ(result, 0x01000006);
    EXPECT_EQ(Stored("DELETE_CHART"), "01000006");
    EXPECT_EQ(m_services.Prompter().Beeps().size(), 1u);

    // The act would answer No, but the remembered answer returns without any dialog, so the act
    // never runs.
    std::tie(result, shown) = Run(style, options, [](plat::Dialog& box) { box.EndDialog(IDNO); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(result, 0x01000006);
    EXPECT_EQ(m_services.Prompter().Beeps().size(), 1u) << "a remembered answer does not beep";

    // The reset command, and stored values that are no remembered answer.
    for (const char* stored : {"0", "00000006", "zz", "0100000G"}) {
        // Each value overwrites the remembered answer; each must make the box show again and
        // return the plain IDNO the act picks.
        WriteStringSetting("DELETE_CHART", stored);
        std::tie(result, shown) = Run(style, options, [](plat::Dialog& box) { box.EndDialog(IDNO); });
        EXPECT_TRUE(shown) << stored;
        EXPECT_EQ(result, IDNO) << stored;
    }
}

TEST_F(MessageBoxDontAskTest, WhatEachWayOfEndingAnswersAndStores) {
    struct Case {
        const char* how;
        UINT style;
        bool rememberNo;
        std::function<void(plat::Dialog&)> act;
        int result;
        std::string stored;
    };
    // Escape's effect is judged by whether the box is still visible; if it is, EndDialog(0) closes
    // it, so a result of 0 means Escape did nothing.
    const auto escape = [](plat::Dialog& box) {
        box.CheckDlgButton(IDC_MSGBOX_DONTASK, BST_CHECKED);
        QTest::keyClick(&box, Qt::Key_Escape);
        if (box.isVisible()) {
            box.EndDialog(0);  // Escape did nothing
        }
    };
    // Each row holds a label, the style, rememberNo, the action, the expected result and the
    // expected stored text; an empty stored text means nothing was remembered.
    const Case cases[] = {
        {"checked No, No not remembered", 0x01000004, false, [](plat::Dialog& b) { CheckAndClick(b, IDNO); },
         0x01000007, ""},
        {"checked No, No remembered", 0x01000004, true, [](plat::Dialog& b) { CheckAndClick(b, IDNO); },
         0x01000007, "01000007"},
        {"unchecked Yes", 0x01000004, false,
         [](plat::Dialog& b) { gui_testing::Click(b.Item<QPushButton>(IDYES)); }, IDYES, ""},
        {"Escape in Yes-No does nothing", 0x01000004, false, escape, 0, ""},
        {"Escape in OK answers OK", 0x01000000, false, escape, IDOK, ""},
        {"Escape with Cancel, checked", 0x01000003, false, escape, IDCANCEL, ""},
        {"Enter presses the default button", 0x01000103, false,
         [](plat::Dialog& b) { QTest::keyClick(&b, Qt::Key_Return); }, IDNO, ""},
        {"default beyond the set falls back to the first", 0x01000204, false,
         [](plat::Dialog& b) { QTest::keyClick(&b, Qt::Key_Return); }, IDYES, ""},
        {"default 3 of Yes-No plus Help is Help", 0x01004204, false,
         [](plat::Dialog& b) {
             EXPECT_TRUE(b.Item<QPushButton>(IDC_MSGBOX_HELP).isDefault());
             b.EndDialog(IDYES);
         },
         IDYES, ""},
    };
    for (const Case& c : cases) {
        // Clearing K before each case keeps an earlier case's remembered answer from skipping the
        // box.
        WriteStringSetting("K", "");
        MessageBoxOptions options;
        options.answerKey = "K";
        options.rememberNo = c.rememberNo;
        const auto [result, shown] = Run(c.style, options, c.act);
        EXPECT_TRUE(shown) << c.how;
        EXPECT_EQ(result, c.result) << c.how;
        EXPECT_EQ(Stored("K"), c.stored) << c.how;
    }
}

TEST_F(MessageBoxDontAskTest, HelpPassesTheHelpIdAndKeepsTheBoxOpen) {
    int topic = 0;
    MessageBoxOptions options;
    options.helpId = 101;
    // Help must leave the box visible; Yes then closes it and gives the result.
    const auto press = [](plat::Dialog& box) {
        gui_testing::Click(box.Item<QPushButton>(IDC_MSGBOX_HELP));
        EXPECT_TRUE(box.isVisible());
        gui_testing::Click(box.Item<QPushButton>(IDYES));
    };
    // The first run has no handler installed; the second has one.
    EXPECT_EQ(Run(0x01004024, options, press).first, IDYES) << "without a handler Help does nothing";
    SetMessageBoxHelpHandler([&](int helpId) { topic = helpId; });
    EXPECT_EQ(Run(0x01004024, options, press).first, IDYES);
    // Removing the handler keeps it from reaching later tests.
    SetMessageBoxHelpHandler(nullptr);
    // Only the second run could have set topic.
    EXPECT_EQ(topic, 101);
}

TEST_F(MessageBoxDontAskTest, ASystemModalHandBoxGoesToThePlainPrompterEvenWhenRemembered) {
    // A stored answer is in place, yet with this style the call still goes to the prompter.
    WriteStringSetting("K", "01000006");
    MessageBoxOptions options;
    options.answerKey = "K";
    // The prompter's canned answer comes back, not the stored one.
    m_services.Prompter().Answer(IDNO);
    EXPECT_EQ(MessageBoxDontAsk(nullptr, "Stop?", "Halt", 0x01001014, &options), IDNO);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Stop?");
}

TEST_F(MessageBoxDontAskTest, LayoutFollowsTheTextAndTheButtonRow) {
    // A short text: the row of three buttons and its margins set the width.
    MessageBoxOptions options;
    // Empty options: no answer key, so nothing is read or stored.
    Run(MB_YESNOCANCEL | MB_NOSOUND, options, [](plat::Dialog& box) {
        // The row spans from Yes's left edge to Cancel's right edge; the box must be at least 24
        // pixels wider than that.
        const int row = box.Item<QPushButton>(IDCANCEL).geometry().right() -
                        box.Item<QPushButton>(IDYES).geometry().left();
        EXPECT_GE(box.width(), row + 24);
        EXPECT_TRUE(box.Item<QPushButton>(IDYES).isDefault());
        box.EndDialog(IDCANCEL);
    });
    // MB_NOSOUND leaves the prompter with no beep.
    EXPECT_TRUE(m_services.Prompter().Beeps().empty());
    // A caption left empty reads "Error".
    Driver driver([](QDialog& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), "Error");
        // done is QDialog's own, since this driver hands over a plain QDialog.
        box.done(IDOK);
    });
    // A null options pointer is accepted.
    EXPECT_EQ(MessageBoxDontAsk(nullptr, "x", "", MB_OK, nullptr), IDOK);
}

TEST_F(MessageBoxDontAskTest, AnAnswerKeyTheSettingsFileCannotHoldIsRefused) {
    // A key with '=', a bracketed section name, a line break, a leading space or 260 characters
    // must each throw std::invalid_argument.
    for (const std::string& key :
         std::vector<std::string>{"A=B", "[STRINGS]", "LINE\nBREAK", " PADDED", std::string(260, 'K')}) {
        MessageBoxOptions options;
        options.answerKey = key;
        EXPECT_THROW(MessageBoxDontAsk(nullptr, "t", "c", 0x01000004, &options), std::invalid_argument)
            << key;
    }
    // A plain upper-case key with underscores passes the same check.
    EXPECT_TRUE(IsStorableAnswerKey("Q_CALC_BUTTONS"));
}

}  // namespace
