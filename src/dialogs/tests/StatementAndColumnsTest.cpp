/*
 * Tests cover two dialogs: the statement request and the statistics column picker. Statement tests
 * read the format and language combos, set the date pickers and the since-opened and now boxes,
 * and after OK check the dates and codes the dialog reports. A missing combo choice is refused
 * through the prompter, and the dialog stays open. Column tests tick rows in the CheckListCtrl
 * with Space and check that the StatsColumns setting is written on OK only, and that it is read
 * back on the next opening.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "dialogs/ColumnSetup.h"
#include "dialogs/StatementRequest.h"
#include "dialogs/tests/DialogActs.h"
#include "foundation/Setting.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/DateTimePickerControl.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/CheckListCtrl.h"
#include "ui/tests/UserActs.h"

namespace {

using dialog_testing::Drive;
using dialog_testing::Press;
using Strings = std::vector<std::string>;

class StatementRequestTest : public ::testing::Test {
protected:
    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
};

TEST_F(StatementRequestTest, TheChoicesReadInReverseAndTheFirstOfEachIsChosen) {
    DLG_PLYXRequestStatement dialog;
    auto driver = Drive<DLG_PLYXRequestStatement>([](DLG_PLYXRequestStatement& shown) {
        EXPECT_EQ(shown.windowTitle().toStdString(), "Request PLYX Statement");
        // Entries are listed in reverse, so the chosen indices 2 and 6 are the last entries: Adobe
        // PDF and English.
        EXPECT_EQ(ui_testing::EntriesOf(shown.Combo(IDC_STATEMENT_FORMAT)),
                  (Strings{"Excel Spreadsheet", "HTML", "Adobe PDF"}));
        EXPECT_EQ(ui_testing::EntriesOf(shown.Combo(IDC_STATEMENT_LANGUAGE)),
                  (Strings{"Chinese, Traditional", "Chinese, Simplified", "Russian", "French", "Japanese",
                           "Spanish", "English"}));
        EXPECT_EQ(shown.Combo(IDC_STATEMENT_FORMAT).GetCurSel(), 2);
        EXPECT_EQ(shown.Combo(IDC_STATEMENT_LANGUAGE).GetCurSel(), 6);
        dialog_testing::KeepPicture(shown, "statement-request");
        // Checking both boxes disables both pickers, and the dates come back as raw 0.0.
        Press(shown, IDC_STATEMENT_SINCE_OPENED);
        Press(shown, IDC_STATEMENT_NOW);
        EXPECT_FALSE(shown.GetDlgItem(IDC_STATEMENT_FROM)->isEnabled());
        EXPECT_FALSE(shown.GetDlgItem(IDC_STATEMENT_TO)->isEnabled());
        Press(shown, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.From().Raw(), 0.0) << "since the account was opened";
    EXPECT_EQ(dialog.To().Raw(), 0.0) << "now";
    // The PDF entry maps to "PDF" and English to "enu".
    EXPECT_EQ(dialog.FormatCode(), "PDF");
    EXPECT_EQ(dialog.LanguageCode(), "enu");
    EXPECT_EQ(dialog.ReportName(), "REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT");
}

TEST_F(StatementRequestTest, APeriodAndOtherChoicesComeFromThePickersAndCombos) {
    DLG_PLYXRequestStatement dialog;
    auto driver = Drive<DLG_PLYXRequestStatement>([](DLG_PLYXRequestStatement& shown) {
        // A box checked and unchecked again gives its picker back.
        Press(shown, IDC_STATEMENT_NOW);
        Press(shown, IDC_STATEMENT_NOW);
        EXPECT_TRUE(shown.GetDlgItem(IDC_STATEMENT_TO)->isEnabled());
        // The fields are year, month, day of week, day, then the time parts, giving 4 March and 30
        // April 2010.
        SYSTEMTIME from{2010, 3, 0, 4, 0, 0, 0, 0};
        SYSTEMTIME to{2010, 4, 0, 30, 0, 0, 0, 0};
        shown.Item<plat::DateTimePickerControl>(IDC_STATEMENT_FROM).SetTime(from);
        shown.Item<plat::DateTimePickerControl>(IDC_STATEMENT_TO).SetTime(to);
        // Index 1 is HTML and index 4 is Japanese, which map to "HTML" and "jpn".
        ui_testing::PickEntry(shown.Combo(IDC_STATEMENT_FORMAT), 1);
        ui_testing::PickEntry(shown.Combo(IDC_STATEMENT_LANGUAGE), 4);
        Press(shown, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.From().Format("%Y-%m-%d"), "2010-03-04");
    EXPECT_EQ(dialog.To().Format("%Y-%m-%d"), "2010-04-30");
    EXPECT_EQ(dialog.FormatCode(), "HTML");
    EXPECT_EQ(dialog.LanguageCode(), "jpn");
}

TEST_F(StatementRequestTest, AMissingChoiceIsToldAndTheDialogStaysOpen) {
    struct Case {
        int combo;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {IDC_STATEMENT_FORMAT, "Invalid Format Selection",
         "Please select which format you would like to see results in."},
        {IDC_STATEMENT_LANGUAGE, "Invalid Language Selection",
         "Please select which language you would like to see results in."},
    };
    for (const Case& c : cases) {
        m_services.Prompter().Answer(IDOK);
        DLG_PLYXRequestStatement dialog;
        bool stayedOpen = false;
        auto driver = Drive<DLG_PLYXRequestStatement>([&](DLG_PLYXRequestStatement& shown) {
            // A selection of -1 leaves that combo empty, so OK must prompt with the combo's own
            // caption and text, and the dialog must stay open.
            shown.Combo(c.combo).SetCurSel(-1);
            Press(shown, IDOK);
            stayedOpen = shown.isVisible();
            Press(shown, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(stayedOpen) << c.caption;
        ASSERT_FALSE(m_services.Prompter().Prompts().empty());
        EXPECT_EQ(m_services.Prompter().Prompts().back().caption, c.caption);
        EXPECT_EQ(m_services.Prompter().Prompts().back().text, c.text);
    }
}

class ColumnSetupTest : public ::testing::Test {
protected:
    // One entry per row: that row's check as GetCheck returns it.
    static std::vector<int> Checks(DLG_AP_ColumnSort& dialog) {
        auto& list = dialog.Item<CheckListCtrl>(IDC_AP_COLUMNS);
        std::vector<int> checks;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            checks.push_back(list.GetCheck(row));
        }
        return checks;
    }
    // Ticks or unticks the row's box with the Space key, as a user may.
    static void Toggle(DLG_AP_ColumnSort& dialog, int row) {
        auto& list = dialog.Item<CheckListCtrl>(IDC_AP_COLUMNS);
        // The list takes focus and the row becomes current, so the Space key toggles that row.
        list.setFocus();
        list.setCurrentItem(list.topLevelItem(row));
        QTest::keyClick(&list, Qt::Key_Space);
    }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
};

TEST_F(ColumnSetupTest, WithoutAStoredChoiceAllButThreeColumnsAreShownAndEscapeStoresNothing) {
    DLG_AP_ColumnSort dialog;
    auto driver = Drive<DLG_AP_ColumnSort>([](DLG_AP_ColumnSort& shown) {
        auto& list = shown.Item<CheckListCtrl>(IDC_AP_COLUMNS);
        EXPECT_EQ(list.headerItem()->text(0).toStdString(), "Column");
        EXPECT_EQ(list.headerItem()->text(1).toStdString(), "Disciption");
        // With nothing stored, 16 rows appear and only rows 4, 7 and 8 start unchecked.
        ASSERT_EQ(list.GetItemCount(), 16);
        EXPECT_EQ(list.GetItemText(4, 0), " Max Acct. Draw");
        EXPECT_EQ(list.GetItemText(15, 1), "Total profit or loss.");
        EXPECT_EQ(Checks(shown), (std::vector<int>{1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
        dialog_testing::KeepPicture(shown, "column-setup");
        Toggle(shown, 0);
        EXPECT_EQ(list.GetCheck(0), 0);
        // Escape closes the dialog as Cancel, so the toggle above is not stored.
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Read over all-hidden columns: a stored choice would show through.
    EXPECT_EQ(foundation::Setting<StatsColumns>("AP_STATS_COLUMNS", StatsColumns{}).Read(), StatsColumns{});
}

TEST_F(ColumnSetupTest, OkStoresEveryRowsCheck) {
    DLG_AP_ColumnSort dialog;
    auto driver = Drive<DLG_AP_ColumnSort>([](DLG_AP_ColumnSort& shown) {
        Toggle(shown, 0);
        Toggle(shown, 4);
        Press(shown, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Row 0 is turned off and row 4 on, while rows 7 and 8 keep their default off.
    const StatsColumns expected{false, true, true, true, true, true, true, false,
                                false, true, true, true, true, true, true, true};
    EXPECT_EQ(ReadStatsColumns(), expected);

    DLG_AP_ColumnSort again;
    auto next = Drive<DLG_AP_ColumnSort>([](DLG_AP_ColumnSort& shown) {
        // Reopening shows the stored checks rather than the defaults.
        EXPECT_EQ(Checks(shown), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    again.DoModal();
}

}  // namespace
