/*
 * Tests the pip-spread dialog by running it modally and acting on it through real mouse clicks and
 * keystrokes. Run opens the dialog and hands the shown window to the test's action, which edits
 * cells with TypeInto and ends with a button click. The checks afterwards compare the table's text
 * and the stored setting. Three behaviours are covered: OK writes rows as leading whole numbers
 * and saves, Cancel changes nothing, and open-chart symbols are added once.
 */
#include "updates/gui/PipSpreadsDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "updates/PipSpreads.h"
#include "updates/UpdateSettings.h"
#include "foundation/SettingsStore.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/CListCtrlEX.h"
#include "ui/EmptyViewNote.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class PipSpreadsDialogTest : public ::testing::Test {
protected:
    // Runs the dialog on the table, acting on it as a user would.
    int Run(app::PipSpreads* table, std::function<void(app::DLG_ManagePipSpreads&)> act,
            std::vector<std::string> openSymbols = {}) {
        app::DLG_ManagePipSpreads dialog(table, nullptr, std::move(openSymbols));
        // The driver calls the action once the modal dialog is shown, and DoModal returns only
        // after the action ends it.
        gui_testing::ModalDriver<QDialog> driver([&act](QDialog& shown) {
            // The in-place editor ends when it loses the focus, which only an
            // active window hands on.
            QApplication::setActiveWindow(&shown);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
            act(dynamic_cast<app::DLG_ManagePipSpreads&>(shown));
        });
        return dialog.DoModal();
    }

    static Rows RowsOf(const CListCtrlEX& list) {
        Rows rows;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            rows.push_back({list.topLevelItem(row)->text(0).toStdString(),
                            list.topLevelItem(row)->text(1).toStdString()});
        }
        return rows;
    }
    static void ClickCell(CListCtrlEX& list, int row, int column) {
        // Clicks the centre of the cell's rectangle in viewport coordinates.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.visualRect(list.model()->index(row, column)).center());
    }
    // The first click focuses the row, a click on the focused row opens the
    // cell's editor, if any.
    static QLineEdit* OpenEditor(CListCtrlEX& list, int row, int column) {
        ClickCell(list, row, 0);
        ClickCell(list, row, column);
        // The cast yields null when the click opened no line-edit editor, as happens for the
        // symbol column.
        return dynamic_cast<QLineEdit*>(list.Editor());
    }
    static void TypeInto(CListCtrlEX& list, int row, const char* text) {
        QLineEdit* editor = OpenEditor(list, row, 1);
        // If no editor opened, the helper stops here and the caller's later checks fail.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Deletes the closed editor, which was scheduled with deferred deletion, before the next
        // cell is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static std::string Stored() {
        // "unset" remains when nothing has been stored under the key, which is how the Cancel test
        // tells that nothing was saved.
        std::string text = "unset";
        ReadStringSetting(app::kPipSpreadsSetting.Key(), text);
        return text;
    }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
};

TEST_F(PipSpreadsDialogTest, OKWritesEveryRowBackAsItsLeadingWholeNumberAndSavesTheTable) {
    app::PipSpreads table;
    table.Set("GBP/USD", 3);
    table.Set("EUR/USD", 2);
    table.Set("USD/JPY", 5);
    const int result = Run(&table, [](app::DLG_ManagePipSpreads& dialog) {
        CListCtrlEX& list = dialog.List();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Pip Spreads");
        EXPECT_EQ(list.headerItem()->text(0).toStdString(), "Symbol");
        EXPECT_EQ(list.headerItem()->text(1).toStdString(), "Pips Spread");
        EXPECT_EQ(list.columnWidth(0), list.width() / 2 - 2);
        // The rows come back sorted by symbol, although they were set in the order GBP, EUR, USD.
        EXPECT_EQ(RowsOf(list), (Rows{{"EUR/USD", "2"}, {"GBP/USD", "3"}, {"USD/JPY", "5"}}));
        EXPECT_EQ(OpenEditor(list, 0, 0), nullptr) << "the symbols cannot be changed";
        // "4.7" is stored as 4, "" as 0 and "-2 pips" as -2, as the expected text below shows.
        TypeInto(list, 0, "4.7");
        TypeInto(list, 1, "");
        TypeInto(list, 2, "-2 pips");
        gui_testing::Click(dialog.Item<QAbstractButton>(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(table.ToText(), "EUR/USD:4;GBP/USD:0;USD/JPY:-2");
    EXPECT_EQ(Stored(), "EUR/USD:4;GBP/USD:0;USD/JPY:-2");
}

TEST_F(PipSpreadsDialogTest, CancelDropsTheEditsAndAnEmptyTableSavesEmpty) {
    app::PipSpreads table;
    table.Set("EUR/USD", 2);
    EXPECT_EQ(Run(&table,
                  [](app::DLG_ManagePipSpreads& dialog) {
                      // The edit is typed in and then cancelled, so the table must still hold 2.
                      TypeInto(dialog.List(), 0, "9");
                      gui_testing::Click(dialog.Item<QAbstractButton>(IDCANCEL));
                  }),
              IDCANCEL);
    EXPECT_EQ(table.ToText(), "EUR/USD:2");
    EXPECT_EQ(Stored(), "unset") << "nothing saved";

    app::PipSpreads empty;
    EXPECT_EQ(Run(&empty,
                  [](app::DLG_ManagePipSpreads& dialog) {
                      EXPECT_EQ(dialog.List().topLevelItemCount(), 0);
                      EXPECT_TRUE(EmptyViewNote(dialog.List()).contains(QStringLiteral("Open a chart")))
                          << "the empty list says how to fill it";
                      gui_testing::Click(dialog.Item<QAbstractButton>(IDOK));
                  }),
              IDOK);
    // Even an empty table is saved when OK is pressed, as an empty text.
    EXPECT_EQ(Stored(), "");
}

TEST_F(PipSpreadsDialogTest, TheOpenChartsSymbolsAreListedOnceSoTheirSpreadsCanBeEntered) {
    app::PipSpreads table;
    table.Set("EUR/USD", 2);
    EXPECT_EQ(Run(&table,
                  [](app::DLG_ManagePipSpreads& dialog) {
                      EXPECT_EQ(RowsOf(dialog.List()), (Rows{{"EUR/USD", "2"}, {"USD/CHF", "0"}}));
                      TypeInto(dialog.List(), 1, "3");
                      gui_testing::Click(dialog.Item<QAbstractButton>(IDOK));
                  },
                  {"USD/CHF", "EUR/USD", "USD/CHF", ""}),
              IDOK);
    EXPECT_EQ(Stored(), "EUR/USD:2;USD/CHF:3");
}

}  // namespace
