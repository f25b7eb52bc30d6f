/*
 * Tests OpenChartBar, a bar of group, sub-group and symbol boxes with an Open button, against a
 * fake symbol source. The fake's market and broker decide which boxes show and what their lists
 * hold. MakeBar builds each bar inside a shown host window and wires its open action the way the
 * main window does: take the typed symbol, record it in opened, then clear the box. Tests type,
 * press keys and pick entries, then read back the boxes' contents, their geometry and the queries
 * the fake recorded.
 */
#include "ui/OpenChartBar.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/tests/BuiltDialog.h"
#include "ui/ComboControls.h"
#include "ui/SymbolDropBox.h"
#include "ui/tests/FakeSymbolSource.h"
#include "ui/tests/UserActs.h"

namespace {

using Strings = std::vector<std::string>;
using ui_testing::EntriesOf;
using ui_testing::PickEntry;

class OpenChartBarTest : public ::testing::Test {
protected:
    OpenChartBarTest() {
        // Registers the combo control classes the bar is built from, before any bar exists.
        RegisterComboControls();
        // Only CME gets sub-groups; NYMEX has none.
        m_symbols.groups = {"CME", "NYMEX"};
        m_symbols.subGroups["CME"] = {{"ES", "E-mini S&P"}, {"GC", "Gold - COMEX"}};
        // The host is shown so that bars created inside it can be exposed.
        m_window.resize(800, 60);
        m_window.show();
    }

    // The bar in the main window, opening charts as the main window does.
    std::unique_ptr<OpenChartBar> MakeBar(int market, int broker) {
        // The bar keeps a pointer to the fake, so later changes to these fields also reach a bar
        // that already exists.
        m_symbols.market = market;
        m_symbols.broker = broker;
        auto bar = std::make_unique<OpenChartBar>(&m_symbols);
        // The raw pointer is captured because the unique_ptr is moved out on return; an empty
        // symbol opens nothing and leaves the box as it is.
        bar->SetOpenChart([this, raw = bar.get()] {
            const std::string symbol = raw->SymbolText();
            if (!symbol.empty()) {
                opened.push_back(symbol);
                raw->ClearSymbol();
            }
        });
        bar->Create(&m_window);
        bar->show();
        // Waits until the bar is on screen so that geometry and key events are real.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        return bar;
    }

    // Geometry of the child with this id, relative to the bar.
    static QRect Place(const OpenChartBar& bar, int id) { return bar.GetDlgItem(id)->geometry(); }

    QWidget m_window;
    ui_testing::FakeSymbols m_symbols;
    Strings opened;
};

TEST_F(OpenChartBarTest, OtherMarketsShowOnlyTheSymbolBoxAndOpenPackedFromTheLeft) {
    // Markets 1 and 2 both hide the group boxes.
    for (const int market : {1, 2}) {
        const auto bar = MakeBar(market, 1);
        EXPECT_TRUE(bar->GetDlgItem(IDC_BAR_GROUP)->isHidden());
        EXPECT_TRUE(bar->GetDlgItem(IDC_BAR_SUBGROUP)->isHidden());
        const QRect label = Place(*bar, IDC_BAR_LABEL);
        const QRect symbol = Place(*bar, IDC_BAR_SYMBOL);
        const QRect open = Place(*bar, IDC_BAR_OPEN);
        // Each item starts 5 pixels after the previous one ends; QRect::right() is left + width -
        // 1, hence the + 1.
        EXPECT_EQ(symbol.left(), label.right() + 1 + 5);
        EXPECT_EQ(open.left(), symbol.right() + 1 + 5);
        // The bar ends 10 pixels past Open.
        EXPECT_EQ(bar->width(), open.right() + 1 + 10);
        EXPECT_EQ(bar->GetDlgItemText(IDC_BAR_LABEL), "Symbol");
        EXPECT_EQ(bar->GetDlgItemText(IDC_BAR_OPEN), "Open");

        // open still holds the geometry from before the resize, so matching it again shows the
        // layout is recomputed.
        bar->resize(700, bar->height());
        EXPECT_EQ(bar->width(), open.right() + 1 + 10) << "it closes up again on every resize";
    }
    // Market 3 with broker 4 shows the group boxes and moves the symbol box past them.
    const auto futures = MakeBar(3, 4);
    EXPECT_FALSE(futures->GetDlgItem(IDC_BAR_GROUP)->isHidden());
    EXPECT_GT(Place(*futures, IDC_BAR_SYMBOL).left(), Place(*futures, IDC_BAR_SUBGROUP).right());
}

TEST_F(OpenChartBarTest, EnterOrOpenRunTheMainWindowsOpeningOfTheTypedSymbol) {
    const auto bar = MakeBar(2, 1);
    QLineEdit& edit = *bar->SymbolBox().lineEdit();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(opened.empty()) << "an empty box opens nothing";

    // Twenty lower-case letters go in; the box upper-cases them and keeps fourteen.
    QTest::keyClicks(&edit, "abcdefghijklmnopqrst");
    EXPECT_EQ(bar->SymbolText(), "ABCDEFGHIJKLMN") << "upper case, 14 characters at most";
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(opened, Strings{"ABCDEFGHIJKLMN"});
    // The open action cleared the box.
    EXPECT_EQ(bar->SymbolText(), "");

    QTest::keyClicks(&edit, "ibm");
    gui_testing::Click(bar->Item<QPushButton>(IDC_BAR_OPEN));
    EXPECT_EQ(opened, (Strings{"ABCDEFGHIJKLMN", "IBM"}));
    // Escape in the edit must neither close nor hide the bar.
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_TRUE(bar->isVisible()) << "Escape leaves the bar";
}

TEST_F(OpenChartBarTest, TypingAnEntrysTextAndEnterOpensItOnce) {
    const auto bar = MakeBar(1, 1);
    bar->SymbolBox().OnDropDown();  // the forex pairs
    QLineEdit& edit = *bar->SymbolBox().lineEdit();
    edit.setFocus();
    QTest::keyClicks(&edit, "eur/usd");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(opened, Strings{"EUR/USD"});
    EXPECT_TRUE(m_symbols.charts.empty()) << "typing an entry's text is no pick of it";
}

TEST_F(OpenChartBarTest, TheFuturesListsChooseTheGroupAndSubGroupOfTheSymbolBox) {
    const auto bar = MakeBar(3, 4);
    auto& groups = bar->Combo(IDC_BAR_GROUP);
    auto& subGroups = bar->Combo(IDC_BAR_SUBGROUP);

    // Before a group is chosen, the sub-group list holds only a prompt entry.
    PickEntry(subGroups, 0);
    EXPECT_EQ(EntriesOf(subGroups), Strings{"Select Prev Box First"});
    EXPECT_EQ(bar->SymbolBox().Group(), "") << "picking it changes nothing";
    EXPECT_EQ(bar->SymbolBox().SubGroup(), "");
    bar->SymbolBox().OnDropDown();
    EXPECT_EQ(bar->SymbolBox().GetCount(), 0);

    PickEntry(groups, 0);
    EXPECT_EQ(EntriesOf(groups), (Strings{"CME", "NYMEX", ""})) << "an empty entry clears the group";
    // Sub-group entries read as the name, " -" and the code; picking one gives the symbol box that
    // code as its sub-group.
    PickEntry(subGroups, 1);
    EXPECT_EQ(EntriesOf(subGroups), (Strings{"E-mini S&P -ES", "Gold - COMEX -GC"}));
    EXPECT_EQ(bar->SymbolBox().Group(), "CME");
    EXPECT_EQ(bar->SymbolBox().SubGroup(), "GC") << "the code after the last '-'";

    // The fake answers the next drop-down with this one symbol and records the group/sub-group
    // path it was asked for.
    m_symbols.symbols = {{8, "GC Dec"}};
    bar->SymbolBox().OnDropDown();
    EXPECT_EQ(m_symbols.asked, Strings{"CME/GC"});
    EXPECT_EQ(EntriesOf(bar->SymbolBox()), Strings{"GC Dec"});

    // The broker change reaches the existing bar, and the next pick empties all three lists.
    m_symbols.broker = 1;
    PickEntry(groups, 0);
    EXPECT_EQ(groups.GetCount(), 0) << "only the futures broker has groups";
    EXPECT_EQ(subGroups.GetCount(), 0);
    EXPECT_EQ(bar->SymbolBox().GetCount(), 0);
}

}  // namespace
