/*
 * Drives the control panel's notes and key pages through a shown panel built by PanelFixture. The
 * notes tests open charts, call LoadNotes or send the selection hint, and then check three things:
 * the edit box writes into the active chart only, it follows a change of active chart, and without
 * a chart it is disabled with a placeholder that says what to do. The key test checks the page's
 * layout when the back-end gives no contract text.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "chart/CChart.h"
#include "controlpanel/ControlTabKey.h"
#include "controlpanel/ControlTabNotes.h"
#include "controlpanel/tests/PanelTestSupport.h"
#include "foundation/UpdateHints.h"

namespace {

class NotesAndKeyTest : public panel_test::PanelFixture {};

// Reaches the notes page through the panel's page table; the reference dynamic_cast throws
// std::bad_cast if that slot holds another page type.
ControlTabNotes& NotesPage(ControlFrm& panel) {
    return dynamic_cast<ControlTabNotes&>(*panel.Page(kTabNotes));
}

TEST_F(NotesAndKeyTest, TypingStoresTheActiveChartsNotesAndSwitchingChartsShowsEach) {
    const std::shared_ptr<CChart> first = Open("ES");
    ControlFrm& panel = Make();
    ControlTabNotes& notes = NotesPage(panel);
    notes.LoadNotes();
    EXPECT_TRUE(notes.GetDlgItem(IDC_NOTES_EDIT)->isEnabled());
    // Text set in the box reaches the chart at once: the next check reads it back from the chart,
    // not from the box.
    notes.SetDlgItemText(IDC_NOTES_EDIT, "watch the open");
    EXPECT_EQ(first->GetNotes(), "watch the open");

    const std::shared_ptr<CChart> second = Open("NQ");
    second->SetNotes("second");
    // After the selection hint the box shows the notes of the chart opened last, NQ.
    m_document->UpdateAllViews(kHintSelection, -1);
    EXPECT_EQ(notes.GetDlgItemText(IDC_NOTES_EDIT), "second");
    // Loading the second chart's text wrote nothing into the first.
    EXPECT_EQ(first->GetNotes(), "watch the open");
}

TEST_F(NotesAndKeyTest, WithoutAChartTheNotesAreDisabledAndEmpty) {
    ControlFrm& panel = Make();
    ControlTabNotes& notes = NotesPage(panel);
    notes.LoadNotes();
    EXPECT_FALSE(notes.GetDlgItem(IDC_NOTES_EDIT)->isEnabled());
    EXPECT_EQ(notes.GetDlgItemText(IDC_NOTES_EDIT), "");
    // The empty box says why it is empty and how to fill it.
    auto* edit = dynamic_cast<QPlainTextEdit*>(notes.GetDlgItem(IDC_NOTES_EDIT));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Open a chart to keep notes on it here."));
    Open("ES");
    // The placeholder is read again after LoadNotes runs with a chart open; only its start is
    // compared.
    notes.LoadNotes();
    EXPECT_TRUE(edit->placeholderText().startsWith(QStringLiteral("Type your notes on this chart here")));
}

TEST_F(NotesAndKeyTest, TheKeyPageShowsTheContractTextOnlyWhenThereIsOne) {
    Open("ES");
    ControlFrm& panel = Make();
    ClickTab(4);  // Key
    auto& key = dynamic_cast<ControlTabKey&>(*panel.Page(kTabKey));
    // The fake back-end describes no contract: the list takes the page's height.
    EXPECT_FALSE(key.GetDlgItem(IDC_KEY_CONTRACT)->isVisible());
    // geometry().bottom() is the widget's last pixel row, so bottom() + 1 is its lower edge; the
    // list must end 5 pixels above the page's client height, taking the room the contract text
    // would have used.
    EXPECT_EQ(key.GetDlgItem(IDC_KEY_LIST)->geometry().bottom() + 1, key.ClientSize().height() - 5);
}

}  // namespace
