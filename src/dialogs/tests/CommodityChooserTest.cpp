/*
 * Drives the symbol chooser dialog against a scripted back-end and checks both the list it shows
 * and the add and remove calls it sends on OK. ChooserBackEnd serves the offered keys, the watched
 * set and the open positions, and only records each add or remove call, so watched stays exactly
 * as a test set it. ChooserFixture fills fourteen offered symbols, swaps that back-end into the
 * session for one modal run, and clicks rows by finding them through their displayed name. Futures
 * runs toggle boxes freely and may add every symbol; forex runs cap the watch list at twelve and
 * keep charted or held symbols, and their refusals leave prompts whose captions and texts are
 * checked.
 */
#include "dialogs/CommodityChooser.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs/tests/DialogActs.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace {

using dialog_testing::Drive;
using dialog_testing::Press;
using Strings = std::vector<std::string>;

// The broker's universe: fourteen symbols under keys "101" .. "114", shown by
// names that sort otherwise than the keys; the watched ones, positions and
// the calls that change the watched list.
class ChooserBackEnd : public document_test::DocumentBackEnd {
public:
    explicit ChooserBackEnd(int conn) : DocumentBackEnd(conn) {}

    // Restarts the walk over watched from its first element, so each enumeration sees the whole
    // set in sorted order; an empty set yields an empty string at once.
    std::string FirstGroupSymbol(const std::string& group) override {
        m_next = watched.begin();
        return NextGroupSymbol(group);
    }
    std::string NextGroupSymbol(const std::string& group) override {
        EXPECT_EQ(group, "ALL");
        // An empty string marks the end of the group, and the iterator advances only when a symbol
        // is returned.
        return m_next == watched.end() ? std::string() : *m_next++;
    }
    std::string GetGroupSymbolValue(const std::string& group, const std::string& symbol) override {
        EXPECT_EQ(group, "ALL");
        return "watched " + symbol;
    }
    // The map is keyed by offered key, so std::map's order puts "101" (SYMN) first; the dialog's
    // Rows() follow this order.
    std::map<std::string, std::string> GetAvailableSymbols() override { return offered; }
    // The list's first column shows this text, and Cell searches for it.
    std::string GetSymbolNameAndExchange(const std::string& symbol) override { return "Name of " + symbol; }
    // A symbol in positions reports a nonzero long quantity, which the forex tests rely on as an
    // open position; other symbols leave totals untouched.
    void AccumulatePositionTotals(const std::string& symbol, TRAPI::PositionTotals& totals) override {
        if (positions.count(symbol)) {
            totals.longQuantity = 1000.0;
        }
    }
    // Additions arrive as offered keys and removals as symbols, as the expectations below show;
    // neither changes watched.
    void AddLoadableSymbol(const std::vector<std::string>& keys) override {
        changes.push_back({"add", keys});
    }
    void RemoveLoadableSymbol(const std::vector<std::string>& symbols) override {
        changes.push_back({"remove", symbols});
    }

    std::map<std::string, std::string> offered;
    std::set<std::string> watched;
    std::set<std::string> positions;
    // One entry per call, in call order, tagged "add" or "remove".
    std::vector<std::pair<std::string, Strings>> changes;

private:
    // Shared by FirstGroupSymbol and NextGroupSymbol; it is only meaningful after a
    // FirstGroupSymbol call.
    std::set<std::string>::const_iterator m_next;
};

// Symbol i (0 .. 13): "SYMA" .. "SYMN" under key 114 - i, so the keys' order
// runs against the names'.
std::string Symbol(int i) {
    // Example: i = 2 gives "SYMC", which the fixture stores under key "112".
    return std::string("SYM") + static_cast<char>('A' + i);
}

class ChooserFixture : public document_test::DocumentFixture {
protected:
    explicit ChooserFixture(int conn)
        : DocumentFixture(conn), m_chooserApi(std::make_shared<ChooserBackEnd>(conn)) {
        // Key "114" holds SYMA and "101" holds SYMN, so name order and key order run opposite
        // ways.
        for (int i = 0; i < 14; ++i) {
            m_chooserApi->offered[std::to_string(114 - i)] = Symbol(i);
        }
    }
    // Background work is stopped before the back-end is released along with the fixture.
    ~ChooserFixture() override { m_chooserApi->StopBackgroundWork(); }
    // Marks symbols as watched by index before a run; the back-end never alters this set itself.
    void Watch(std::initializer_list<int> symbols) {
        for (const int i : symbols) {
            m_chooserApi->watched.insert(Symbol(i));
        }
    }
    // The dialog runs on the chooser's back-end in the session (charts were
    // opened on the document's own).
    int Run(std::function<void(DLG_CommodityChooser&)> act) {
        m_session.api = m_chooserApi;
        DLG_CommodityChooser dialog(m_session);
        // The driver is created before DoModal so it acts on the dialog once shown, and it stays
        // alive until DoModal returns.
        auto driver = Drive<DLG_CommodityChooser>(std::move(act));
        const int result = dialog.DoModal();
        // The document's back-end is put back so later runs and teardown see the original.
        m_session.api = m_api;
        return result;
    }

    static QTreeWidget& List(DLG_CommodityChooser& dialog) {
        return dialog.Item<QTreeWidget>(IDC_CHOOSER_LIST);
    }
    // Finds the row by its displayed name rather than by index, since the list sorts by name while
    // Rows() keep key order; exactly one match is expected. Column 2 holds the watch box, column 0
    // the label.
    static QPoint Cell(DLG_CommodityChooser& dialog, int symbol, int column) {
        QTreeWidget& list = List(dialog);
        const QList<QTreeWidgetItem*> found =
            list.findItems(QString::fromStdString("Name of " + Symbol(symbol)), Qt::MatchExactly, 0);
        EXPECT_EQ(found.size(), 1);
        return list.visualRect(list.model()->index(list.indexOfTopLevelItem(found.front()), column)).center();
    }
    static void ClickBox(DLG_CommodityChooser& dialog, int symbol) {
        QTest::mouseClick(List(dialog).viewport(), Qt::LeftButton, {}, Cell(dialog, symbol, 2));
    }
    // With Qt::ControlModifier a label click adds the row to the selection instead of replacing
    // it.
    static void ClickLabel(DLG_CommodityChooser& dialog, int symbol, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(List(dialog).viewport(), Qt::LeftButton, keys, Cell(dialog, symbol, 0));
    }
    // Reads the dialog's own watched flags, not the back-end, so it shows pending state before OK.
    static std::set<std::string> WatchedRows(const DLG_CommodityChooser& dialog) {
        std::set<std::string> watched;
        for (const auto& row : dialog.Rows()) {
            if (row.watched) {
                watched.insert(row.symbol);
            }
        }
        return watched;
    }
    // Captions of every prompt shown so far, in order.
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (const auto& prompt : m_services.Prompter().Prompts()) {
            captions.push_back(prompt.caption);
        }
        return captions;
    }

    std::shared_ptr<ChooserBackEnd> m_chooserApi;
};

class ForexChooserTest : public ChooserFixture {
protected:
    ForexChooserTest() : ChooserFixture(document_test::kForexConn) {}
};

class FuturesChooserTest : public ChooserFixture {
protected:
    FuturesChooserTest() : ChooserFixture(document_test::kFuturesConn) {}
};

TEST_F(FuturesChooserTest, PlusThenOkAddsEveryUnwatchedSymbolInOneList) {
    // SYMB and SYMF start watched, so add-all leaves twelve to add; all fourteen end up watched,
    // so futures mode applies no twelve-symbol cap.
    Watch({1, 5});
    Run([](DLG_CommodityChooser& dialog) {
        EXPECT_FALSE(dialog.IsForexMode());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Symbol Chooser");
        QTreeWidget& list = List(dialog);
        EXPECT_EQ(list.headerItem()->text(2).toStdString(), "Futures");
        EXPECT_EQ(list.topLevelItemCount(), 14);
        EXPECT_EQ(list.topLevelItem(0)->text(0).toStdString(), "Name of SYMA") << "sorted by name";
        EXPECT_EQ(dialog.Rows().front().symbol, "SYMN") << "rows in key order";
        EXPECT_TRUE(dialog.GetDlgItem(IDC_CHOOSER_ADD_ALL)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_CHOOSER_NOTE)->isVisible());
        EXPECT_EQ(dialog.GetDlgItemText(IDC_CHOOSER_ALL_LABEL), "Add/Remove All");
        Press(dialog, IDC_CHOOSER_ADD_ALL);
        EXPECT_EQ(WatchedRows(dialog).size(), 14u);
        dialog_testing::KeepPicture(dialog, "symbol-chooser-futures");
        Press(dialog, IDOK);
    });
    // One add call carries every new symbol and nothing is removed; keys 113 (SYMB) and 109 (SYMF)
    // are absent because they were already watched.
    ASSERT_EQ(m_chooserApi->changes.size(), 1u);
    EXPECT_EQ(m_chooserApi->changes[0].first, "add");
    // In the list's order (by name), as keys.
    EXPECT_EQ(m_chooserApi->changes[0].second,
              (Strings{"114", "112", "111", "110", "108", "107", "106", "105", "104", "103", "102", "101"}));
}

TEST_F(FuturesChooserTest, WithoutTheForexRulesBoxesToggleFreelyAndRemovalGoesFirst) {
    // SYMA is watched and charted, SYMB is watched only.
    Watch({0, 1});
    Open(Symbol(0));
    Run([](DLG_CommodityChooser& dialog) {
        ClickBox(dialog, 0);  // charted, but only forex keeps it
        ClickBox(dialog, 2);
        ClickBox(dialog, 3);
        ClickBox(dialog, 3);  // unchecked and checked again: nothing to send
        Press(dialog, IDOK);
    });
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    // The removal is sent before the addition, each in its own call, and the box toggled twice
    // sends nothing.
    ASSERT_EQ(m_chooserApi->changes.size(), 2u);
    EXPECT_EQ(m_chooserApi->changes[0], (std::pair<std::string, Strings>{"remove", {"SYMA"}}));
    EXPECT_EQ(m_chooserApi->changes[1], (std::pair<std::string, Strings>{"add", {"112"}}));
}

TEST_F(ForexChooserTest, TheTwelveSymbolLimitHoldsForEverySelectedRow) {
    // Ten watched, so only two more fit under the forex cap of twelve; two prompt answers are
    // queued for the two refusals checked at the end.
    Watch({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    m_services.Prompter().Answer(IDOK);
    m_services.Prompter().Answer(IDOK);
    Run([](DLG_CommodityChooser& dialog) {
        EXPECT_TRUE(dialog.IsForexMode());
        EXPECT_EQ(List(dialog).headerItem()->text(2).toStdString(), "Forex");
        EXPECT_FALSE(dialog.GetDlgItem(IDC_CHOOSER_ADD_ALL)->isVisible());
        EXPECT_TRUE(dialog.GetDlgItem(IDC_CHOOSER_NOTE)->isVisible());
        EXPECT_EQ(dialog.GetDlgItemText(IDC_CHOOSER_ALL_LABEL), "Remove All");
        dialog_testing::KeepPicture(dialog, "symbol-chooser-forex");
        // Four unwatched rows selected; a click on one box: two fit.
        ClickLabel(dialog, 10);
        for (const int symbol : {11, 12, 13}) {
            ClickLabel(dialog, symbol, Qt::ControlModifier);
        }
        EXPECT_EQ(List(dialog).selectedItems().size(), 4);
        // The click on SYMM's box applies to all four selected rows, the clicked one first: SYMM
        // and one other bring the count from 10 to 12, and the remaining rows are refused.
        ClickBox(dialog, 12);
        EXPECT_EQ(List(dialog).selectedItems().size(), 4) << "a box click keeps the selection";
        EXPECT_EQ(WatchedRows(dialog).size(), 12u);
        EXPECT_EQ(WatchedRows(dialog).count("SYMM"), 1u) << "the clicked row first";
        // A thirteenth on its own.
        ClickLabel(dialog, 13);
        // With twelve already watched, the lone thirteenth is refused and the count stays at 12.
        ClickBox(dialog, 13);
        EXPECT_EQ(WatchedRows(dialog).size(), 12u);
        Press(dialog, IDOK);
    });
    ASSERT_EQ(Captions(), (Strings{"Cannot Add Symbol", "Cannot Add Symbol"}));
    EXPECT_EQ(
        m_services.Prompter().Prompts()[0].text,
        "The maximum number of markets to watch is 12.\nRemove a market from your watch list if you\nwish to "
        "add additional markets.\n");
    // Only the two symbols that fit are sent, in a single add call.
    ASSERT_EQ(m_chooserApi->changes.size(), 1u);
    EXPECT_EQ(m_chooserApi->changes[0].second.size(), 2u);
}

TEST_F(ForexChooserTest, ChartedAndOpenSymbolsStayWatchedWhenSelectedRowsFollowAClick) {
    // SYMB has an open chart and SYMC an open position; three prompt answers are queued for the
    // three refusals.
    Watch({0, 1, 2, 3});
    Open(Symbol(1));
    m_chooserApi->positions.insert(Symbol(2));
    for (int i = 0; i < 3; ++i) {
        m_services.Prompter().Answer(IDOK);
    }
    Run([](DLG_CommodityChooser& dialog) {
        // The charted row on its own.
        ClickBox(dialog, 1);
        // All four selected, the box of the free one clicked.
        ClickLabel(dialog, 0);
        for (const int symbol : {1, 2, 3}) {
            ClickLabel(dialog, symbol, Qt::ControlModifier);
        }
        // Unchecking SYMA carries over to the other selected rows: SYMB is kept for its chart,
        // SYMC for its position, and SYMD is dropped.
        ClickBox(dialog, 0);
        EXPECT_EQ(WatchedRows(dialog), (std::set<std::string>{"SYMB", "SYMC"}));
        Press(dialog, IDOK);
    });
    // The first prompt comes from the lone click on SYMB, the next two from the selection.
    EXPECT_EQ(Captions(), (Strings{"Cannot Remove Symbol", "Cannot Remove Symbol", "Cannot Remove Symbol"}));
    const auto& prompts = m_services.Prompter().Prompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].text, "You cannot stop watching a symbol for which\nyou have an open chart.\n");
    EXPECT_EQ(prompts[2].text, "You cannot stop watching a symbol for which\nyou have an open position.\n");
    ASSERT_EQ(m_chooserApi->changes.size(), 1u);
    // Both dropped symbols go in one remove call, named as symbols rather than keys.
    EXPECT_EQ(m_chooserApi->changes[0], (std::pair<std::string, Strings>{"remove", {"SYMA", "SYMD"}}));
}

TEST_F(ForexChooserTest, MinusKeepsChartedSymbolsWithOneWarning) {
    Watch({0, 1});
    Open(Symbol(0));
    m_services.Prompter().Answer(IDOK);
    Run([](DLG_CommodityChooser& dialog) {
        // Remove-all drops every watched symbol except the charted SYMA and raises the single
        // warning checked below.
        Press(dialog, IDC_CHOOSER_REMOVE_ALL);
        EXPECT_EQ(WatchedRows(dialog), (std::set<std::string>{"SYMA"}));
        Press(dialog, IDOK);
    });
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(
        m_services.Prompter().Prompts()[0].text,
        "You cannot stop watching one of the selected symbols\nfor which you have an open chart or open "
        "positions on.\n\nRemember making changes to your data subscription\nservice will require you to log "
        "out and restart\nthe software.");
    ASSERT_EQ(m_chooserApi->changes.size(), 1u);
    EXPECT_EQ(m_chooserApi->changes[0], (std::pair<std::string, Strings>{"remove", {"SYMB"}}));
}

TEST_F(ForexChooserTest, ASymbolNoLongerOfferedIsLeftAloneAndCancelSendsNothing) {
    Watch({0});
    // GONE is watched but absent from offered, so it gets no row in the list.
    m_chooserApi->watched.insert("GONE");
    Run([](DLG_CommodityChooser& dialog) {
        ClickBox(dialog, 0);
        ClickBox(dialog, 1);
        // Cancel discards the pending uncheck of SYMA and check of SYMB, so no call reaches the
        // back-end.
        Press(dialog, IDCANCEL);
    });
    EXPECT_TRUE(m_chooserApi->changes.empty());
    Run([](DLG_CommodityChooser& dialog) { Press(dialog, IDOK); });
    EXPECT_TRUE(m_chooserApi->changes.empty()) << "GONE is neither added nor removed";
}

TEST_F(ForexChooserTest, WithoutADocumentTheBoxesDoNotChange) {
    Watch({0});
    // With no document in the frame, box clicks and remove-all leave the watched flags as loaded.
    m_frame.document = nullptr;
    Run([](DLG_CommodityChooser& dialog) {
        ClickBox(dialog, 0);
        ClickBox(dialog, 1);
        Press(dialog, IDC_CHOOSER_REMOVE_ALL);
        EXPECT_EQ(WatchedRows(dialog), (std::set<std::string>{"SYMA"}));
        Press(dialog, IDOK);
    });
    EXPECT_TRUE(m_chooserApi->changes.empty());
}

}  // namespace
