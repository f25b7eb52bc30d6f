/*
 * Tests the control panel's quick-trade page against OcoBackEnd, a forex back-end that records
 * every order call as text, and against RecordingOrderDialogs, which is bound in place of the
 * chart order dialogs for each test's lifetime. Tests press the preset buttons with SendCommand or
 * right-click them. They then check the recorded calls, the confirmations shown, the document's
 * chart tool and the preset settings each of the four sets keeps. The preset lists come from the
 * settings OcoPresetKeysOf gives per set, and the quick-key tests set OcoBackEnd's flags before
 * making the panel.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "chart/ChartOrderDialogs.h"
#include "controlpanel/ControlTabAccount.h"
#include "controlpanel/ControlTabDom.h"
#include "controlpanel/tests/PanelTestSupport.h"
#include "foundation/Setting.h"
#include "foundation/UpdateHints.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/Resources.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/WidgetPicture.h"
#include "trading/gui/OCO_Setup.h"
#include "ui/EmptyViewNote.h"
#include "ui/ExtendedListCtrl.h"
#include "ui/OcoPresets.h"
#include "ui/QuickButtons.h"
#include "ui/tests/UserActs.h"

namespace {

using panel_test::kForexConn;

// Legs a fixed number of hundredths per move from the price, and the order calls it gets.
class OcoBackEnd : public document_test::DocumentBackEnd {
public:
    explicit OcoBackEnd(int connType) : DocumentBackEnd(connType) {}

    // A buy's stop lies below the price and a sell's above, at 0.01 a step, plus 1000. For
    // example, price 102 with 25 steps for a buy gives 102 - 0.25 + 1000 = 1101.75. With legs off
    // it answers 0.0, and the market-preset tests show the order then goes out with no legs.
    double OffsetStopPrice(const std::string&, double price, int steps, bool buy) override {
        return legs ? price + (buy ? -steps : steps) * 0.01 + 1000.0 : 0.0;
    }
    // Mirror of the stop: a buy's limit lies above the price and a sell's below; price 102 with 45
    // steps for a buy gives 102 + 0.45 + 1000 = 1102.45.
    double OffsetLimitPrice(const std::string&, double price, int steps, bool buy) override {
        return legs ? price + (buy ? steps : -steps) * 0.01 + 1000.0 : 0.0;
    }
    // With no order options, the recorded create lines never carry " gtc".
    bool HasOrderOptions(const std::string&) override { return false; }
    // fifo is returned here; the FIFO test turns it on so that the stop and limit entry presets
    // are refused.
    bool IsStopLimitMarketOnly() override { return fifo; }
    std::string CreateLocalOrder(const std::string& symbol, bool buy, TRAPI::OrderKind kind,
                                 const TRAPI::OrderPoint& entry, int, bool goodTillCancel) override {
        // Records one line per order, such as "create EURUSD buy 0 x3" for a buy of kind 0 and
        // quantity 3, adds " gtc" only for good-till-cancel, and calls every order "o1".
        calls.push_back("create " + symbol + (buy ? " buy " : " sell ") +
                        std::to_string(static_cast<int>(kind)) + " x" + std::to_string(entry.quantity) +
                        (goodTillCancel ? " gtc" : ""));
        return "o1";
    }
    bool SetLocalOrderLimit(const std::string& id, double price) override {
        // The price is cut to a whole number, so tests compare only the "limit o1 " prefix.
        calls.push_back("limit " + id + " " + std::to_string(static_cast<int>(price)));
        return true;
    }
    bool SetLocalOrderBracket(const std::string& id, int, int, double amount, bool, int leg) override {
        // Records the amount cut to a whole number and the leg index; the market preset's stop
        // arrives with leg -1.
        calls.push_back("stop " + id + " " + std::to_string(static_cast<int>(amount)) + " leg " +
                        std::to_string(leg));
        return true;
    }
    void SendLocalOrder(const std::string& id) override { calls.push_back("send " + id); }
    // A login without account tables, as the simulator is, answers 0.
    int GetAcctTableCount() override { return accountTables ? DocumentBackEnd::GetAcctTableCount() : 0; }
    // A quick-key grid of four columns and quickKeyRows rows, as a broker's table has.
    int GetAcctTableColCount(int table) override {
        // Only the quick-key table is replaced; any other table index falls through to the base
        // back-end.
        return table == GetQuickKeyInfoTableIndex() ? 4 : DocumentBackEnd::GetAcctTableColCount(table);
    }
    int GetAcctTableColWidth(int table, int column) override {
        return table == GetQuickKeyInfoTableIndex() ? 50
                                                    : DocumentBackEnd::GetAcctTableColWidth(table, column);
    }
    int GetAcctTableRowCount(int table) override {
        return table == GetQuickKeyInfoTableIndex() ? quickKeyRows
                                                    : DocumentBackEnd::GetAcctTableRowCount(table);
    }
    std::string GetAcctTableText(int table, int row, int column, const std::string& symbol) override {
        if (table != GetQuickKeyInfoTableIndex())
            return DocumentBackEnd::GetAcctTableText(table, row, column, symbol);
        // Each cell read is counted, so a test can tell whether the list asked for its figures
        // again; the text only names the cell's row and column.
        ++quickKeyCells;
        return "~R~" + std::to_string(row) + "," + std::to_string(column);
    }

    bool legs = true;
    bool accountTables = true;
    // At 0 the quick-key list stays empty unless a test raises it.
    int quickKeyRows = 0;
    int quickKeyCells = 0;  // quick-key cells asked for
    bool fifo = false;
    // Order calls in arrival order; tests clear it between steps.
    std::vector<std::string> calls;
};

class RecordingOrderDialogs : public ChartOrderDialogs {
public:
    int AskDontAsk(const std::string&, const std::string&, UINT, int, const std::string&) override {
        return IDNO;
    }
    // Keeps each confirmation for inspection, leaves don't-show-again unticked and returns answer,
    // which a test sets to IDCANCEL to decline.
    int ConfirmOrder(const OrderConfirmation& order, bool& dontShowAgain) override {
        confirmations.push_back(order);
        dontShowAgain = false;
        return answer;
    }
    int EditOrder(const TRAPI::DrawnOrder&) override { return IDCANCEL; }

    std::vector<OrderConfirmation> confirmations;
    int answer = IDOK;
};

class QuickTradePageTest : public panel_test::PanelFixture {
protected:
    // m_session.api is replaced before any panel is made; m_api, the base's back-end, still
    // supplies the market passed to ControlFrm. BindChartOrderDialogs returns the previous
    // binding, which the destructor restores.
    QuickTradePageTest()
        : PanelFixture(kForexConn),
          m_ocoApi(std::make_shared<OcoBackEnd>(kForexConn)),
          m_previousDialogs(BindChartOrderDialogs(&m_dialogs)) {
        m_session.api = m_ocoApi;
    }
    // The panel goes first, while the recording dialogs are still bound; then the previous dialogs
    // are restored and the back-end's background work is stopped.
    ~QuickTradePageTest() override {
        m_panel.reset();
        BindChartOrderDialogs(m_previousDialogs);
        m_ocoApi->StopBackgroundWork();
    }

    // Makes the panel on first use, so a test can open charts and set back-end flags before the
    // page exists.
    ControlTabAccount& Page() {
        if (!m_panel) {
            Make();
        }
        return dynamic_cast<ControlTabAccount&>(*m_panel->Page(kTabQuickTrade));
    }
    std::vector<std::string> Entries(int set) {
        // The combos of sets 1 to 4 have consecutive ids from IDC_OCO_PRESETS_1; their texts are
        // read in list order.
        plat::ComboBoxControl& combo = Page().Combo(IDC_OCO_PRESETS_1 + set - 1);
        std::vector<std::string> texts;
        for (int i = 0; i < combo.count(); ++i) {
            texts.push_back(combo.itemText(i).toStdString());
        }
        return texts;
    }

    std::shared_ptr<OcoBackEnd> m_ocoApi;
    RecordingOrderDialogs m_dialogs;
    ChartOrderDialogs* m_previousDialogs;
};

TEST_F(QuickTradePageTest, AFirstStartWritesAndListsEachSetsFactoryPreset) {
    const std::vector<std::string> names = {"Buy MKT: 25 STP-45 LMT", "Sell MKT: 25 STP-45 LMT",
                                            "Stop: 25 STP-45 LMT", "Limit: 25 STP-45 LMT"};
    // On a first start each set gets one factory preset, stored as the set's only slot and its
    // default.
    for (int set = 1; set <= 4; ++set) {
        EXPECT_EQ(Entries(set), std::vector<std::string>{names[static_cast<std::size_t>(set - 1)]});
        EXPECT_EQ(Page().Combo(IDC_OCO_PRESETS_1 + set - 1).GetCurSel(), 0);
        EXPECT_EQ(OcoPresetKeysOf(set).CountSetting().Read(), 1);
        EXPECT_EQ(OcoPresetKeysOf(set).DefaultSetting().Read(), 0);
    }
}

TEST_F(QuickTradePageTest, TheDefaultComesFirstAndEmptyOrUnendedRecordsAreHandled) {
    // There are four slots: a normal record, a free slot, one without any ';', and Alpha in slot 3
    // as the default. The default is listed first and the rest follow in slot order. The free slot
    // shows as an empty entry, and the record without a separator is left out.
    const OcoPresetKeys keys = OcoPresetKeysOf(2);
    keys.CountSetting().Write(4);
    keys.SlotSetting(0).Write("Zeta;0;1;1;0;");
    keys.SlotSetting(1).Write("");  // a free slot
    keys.SlotSetting(2).Write("no separator");
    keys.SlotSetting(3).Write("Alpha;1;2;2;0;");
    keys.DefaultSetting().Write(3);
    EXPECT_EQ(Entries(2), (std::vector<std::string>{"Alpha", "Zeta", ""}));
    // A default on a free slot: the others in slot order.
    keys.DefaultSetting().Write(1);
    // The panel exists by now, so the list is rebuilt with LoadOcoPresets before it is read again.
    Page().LoadOcoPresets(2);
    EXPECT_EQ(Entries(2), (std::vector<std::string>{"Zeta", "", "Alpha"}));
}

TEST_F(QuickTradePageTest, AStopEntryPresetArmsTheChartsOcoToolAndPlacesNothing) {
    Open("EURUSD");
    // Button 3 uses set 3's factory preset. Its 25 and 45 reach the document as the OCO offsets
    // and the chart tool waits for a click, so no order call is made.
    Page().SendCommand(IDC_OCO_BUTTON_3);
    EXPECT_EQ(m_document->GetToolCommand(), kModeOcoPreset);
    EXPECT_EQ(m_document->m_ocoEntryType, 5);
    EXPECT_EQ(m_document->m_ocoStopOffset, 25);
    EXPECT_EQ(m_document->m_ocoLimitOffset, 45);
    EXPECT_EQ(Page().IsDlgButtonChecked(IDC_OCO_BUTTON_3), BST_CHECKED);
    EXPECT_TRUE(m_ocoApi->calls.empty());
    // The panel's hint 256 clears the buttons.
    m_document->UpdateAllViews(kHintPointerMode);
    EXPECT_EQ(Page().IsDlgButtonChecked(IDC_OCO_BUTTON_3), BST_UNCHECKED);
}

TEST_F(QuickTradePageTest, AnEntryPresetOnAFifoForexAccountIsRefusedAndTheChartsClickPlacesNothing) {
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    Fill(*chart, 3);
    m_ocoApi->fifo = true;
    for (const int button : {IDC_OCO_BUTTON_3, IDC_OCO_BUTTON_4}) {
        // An IDOK answer is queued before each press, for the refusal message the page shows.
        m_services.Prompter().Answer(IDOK);
        Page().SendCommand(button);
        EXPECT_EQ(m_document->GetToolCommand(), kModePointer);
        EXPECT_EQ(Page().IsDlgButtonChecked(button), BST_UNCHECKED);
    }
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 2u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Feature Unavailable");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text.substr(0, 21), "PLYX is not able, at ");
    // A market preset still goes out with its legs there.
    Page().SendCommand(IDC_OCO_BUTTON_1);
    // Four calls are create, limit, stop and send, as in the market-preset test, and no further
    // prompt appeared.
    EXPECT_EQ(m_ocoApi->calls.size(), 4u);
    EXPECT_EQ(m_services.Prompter().Prompts().size(), 2u);
}

TEST_F(QuickTradePageTest, AMarketPresetPlacesTheOrderWithBothLegsAfterConfirmation) {
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    Fill(*chart, 3);
    // A quantity of 3 typed into the page's box shows up as x3 in the create line.
    Page().SetDlgItemText(IDC_DOM_QUANTITY, "3");
    Page().SendCommand(IDC_OCO_BUTTON_1);
    ASSERT_EQ(m_dialogs.confirmations.size(), 1u);
    EXPECT_TRUE(m_dialogs.confirmations[0].stopPrice.has_value());
    EXPECT_TRUE(m_dialogs.confirmations[0].limitPrice.has_value());
    // The back-end allows no order options: no GTC; the stop goes in with the stop-price form.
    ASSERT_EQ(m_ocoApi->calls.size(), 4u);
    EXPECT_EQ(m_ocoApi->calls[0], "create EURUSD buy 0 x3");
    EXPECT_EQ(m_ocoApi->calls[1].substr(0, 9), "limit o1 ");
    EXPECT_EQ(m_ocoApi->calls[2].substr(0, 8), "stop o1 ");
    // The leg index comes last in the recorded line, so only its final six characters are checked.
    EXPECT_EQ(m_ocoApi->calls[2].substr(m_ocoApi->calls[2].size() - 6), "leg -1");
    EXPECT_EQ(m_ocoApi->calls[3], "send o1");
    EXPECT_EQ(m_document->GetToolCommand(), kModePointer);
}

TEST_F(QuickTradePageTest, WithoutLegPricesOrOnCancelTheMarketPresetSendsNoLegsOrNothing) {
    Open("EURUSD");
    m_ocoApi->legs = false;
    // Button 2 is set 2's sell preset. With no leg prices the order is created and sent with
    // nothing in between, at quantity 1.
    Page().SendCommand(IDC_OCO_BUTTON_2);
    EXPECT_EQ(m_ocoApi->calls, (std::vector<std::string>{"create EURUSD sell 0 x1", "send o1"}));

    m_ocoApi->calls.clear();
    // Cancel in the confirmation stops the order before any back-end call.
    m_dialogs.answer = IDCANCEL;
    Page().SendCommand(IDC_OCO_BUTTON_1);
    EXPECT_TRUE(m_ocoApi->calls.empty());
    EXPECT_EQ(m_document->GetToolCommand(), kModePointer);
}

TEST_F(QuickTradePageTest, TheConfirmationShowsTheLastPriceAndOnlyTheLegsTheOrderGets) {
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    Fill(*chart, 3);  // closes 100, 101, 102 without quotes
    m_ocoApi->legs = false;
    Page().SendCommand(IDC_OCO_BUTTON_2);
    ASSERT_EQ(m_dialogs.confirmations.size(), 1u);
    const OrderConfirmation& shown = m_dialogs.confirmations[0];
    EXPECT_FALSE(shown.buy);
    EXPECT_EQ(shown.orderType, -1);
    // The last close stands in as the entry price when no quote has come.
    EXPECT_EQ(shown.entryPrice, 102.0);
    EXPECT_FALSE(shown.stopPrice.has_value());
    EXPECT_FALSE(shown.limitPrice.has_value());
}

TEST_F(QuickTradePageTest, ARightClickOnAQOcoButtonEditsItsSetsPresetsAndTheListFollows) {
    static constexpr plat::MenuResource kMenus[] = {
        {QuickButtons::kContextMenus, ui_testing::kContextMenuItems}};
    // The quick buttons' context menus are registered so that the right-click can build its menu.
    plat::Resources::AddMenus(kMenus);
    auto& button = Page().Item<QuickButtons>(IDC_OCO_BUTTON_2);
    ASSERT_EQ(button.Family(), 2);
    // MenuDriver picks the given command when the menu opens and returns the texts the menu
    // listed.
    const auto rightClick = [&button](int command) {
        ui_testing::MenuDriver menu(command);
        QTest::mouseClick(&button, Qt::RightButton);
        return menu.entries;
    };

    {
        // The driver, alive for the block, handles the modal setup dialog that the menu command
        // opens: it names the preset Scalp, ticks it as default and accepts.
        gui_testing::ModalDriver<QDialog> driver([](QDialog& shown) {
            auto& dialog = dynamic_cast<OCO_Setup&>(shown);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Q-OCO Setup");
            EXPECT_EQ(dialog.Family(), 2);
            auto& name = dialog.Item<QLineEdit>(IDC_OCO_NAME);
            name.setFocus();
            QTest::keyClicks(&name, "Scalp");
            gui_testing::Click(dialog.Item<QAbstractButton>(IDC_OCO_DEFAULT));
            gui_testing::Click(dialog.Item<QAbstractButton>(IDOK));
        });
        // The menu lists an edit entry for the set's one preset and an add entry.
        EXPECT_EQ(rightClick(QuickButtons::ID_ADD_OCO_SETTINGS),
                  (std::vector<std::string>{"Edit:  Sell MKT: 25 STP-45 LMT", "Add OCO Settings"}));
    }
    const OcoPresetKeys keys = OcoPresetKeysOf(2);
    // The new record lands in slot 1, after the factory preset, and becomes the set's default; the
    // count grows to 2.
    EXPECT_EQ(keys.SlotSetting(1).Read(), "Scalp;0;10;10;1;");
    EXPECT_EQ(keys.CountSetting().Read(), 2);
    EXPECT_EQ(keys.DefaultSetting().Read(), 1);
    // The document's hint reloaded the set's list: the new default first.
    EXPECT_EQ(Entries(2), (std::vector<std::string>{"Scalp", "Sell MKT: 25 STP-45 LMT"}));
    EXPECT_EQ(Entries(1), std::vector<std::string>{"Buy MKT: 25 STP-45 LMT"}) << "another set is untouched";

    {
        gui_testing::ModalDriver<QDialog> driver([](QDialog& shown) {
            auto& dialog = dynamic_cast<OCO_Setup&>(shown);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Edit Q-OCO");
            // Remove in the edit dialog frees slot 0, the factory preset's slot, and leaves Scalp
            // alone in the list.
            gui_testing::Click(dialog.Item<QAbstractButton>(IDC_OCO_REMOVE));
        });
        rightClick(QuickButtons::ID_EDIT_OCO_FIRST);
    }
    EXPECT_EQ(keys.SlotSetting(0).Read(), "");
    EXPECT_EQ(Entries(2), std::vector<std::string>{"Scalp"});
}

TEST_F(QuickTradePageTest, TheQuickKeyFiguresShowWithoutColumnTitles) {
    Open("EURUSD");
    Make();
    // Tab 1 shows the quick-trade page, so the list is laid out before it is checked.
    ClickTab(1);
    auto* list = dynamic_cast<CExtendedListCtrl*>(Page().GetDlgItem(IDC_DOM_QUICK_KEYS));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isHeaderHidden()) << "the grid's columns are named Field1 to Field4 only";
}

// The depth-of-market page carries the same quick-key list and says the same.
TEST_F(QuickTradePageTest, AnEmptyQuickKeyListSaysWhatIsMissingOnlyWhenTheLoginKeepsNoAccountTables) {
    Open("EURUSD");
    for (const bool tables : {false, true}) {
        m_ocoApi->accountTables = tables;
        // The panel is rebuilt for each value of the flag, so each pass starts from a fresh page.
        m_panel.reset();
        Make();
        ClickTab(1);
        // Both pages hold a list with the same id, and both must give the same note.
        for (const int kind : {kTabQuickTrade, kTabDepthOfMarket}) {
            auto& list =
                dynamic_cast<CExtendedListCtrl&>(*m_panel->Page(kind)->GetDlgItem(IDC_DOM_QUICK_KEYS));
            ASSERT_EQ(list.GetItemCount(), 0) << "both lists are empty";
            const QString note = EmptyViewNote(list);
            if (tables) {
                EXPECT_TRUE(note.isEmpty()) << kind << ": a broker's figures that have not come yet";
            } else {
                EXPECT_TRUE(note.contains(QStringLiteral("Log in to a broker")))
                    << kind << note.toStdString();
            }
        }
        auto& shown = dynamic_cast<CExtendedListCtrl&>(*Page().GetDlgItem(IDC_DOM_QUICK_KEYS));
        // The viewport draws something exactly when the note is shown, that is, without account
        // tables.
        EXPECT_EQ(testing_support::SomethingDrawn(*shown.viewport()), !tables);
        if (!tables) {
            SavePicture(*m_panel, "control-panel-quick-trade-without-accounts.png");
        }
    }
}

TEST_F(QuickTradePageTest, TheQuickKeyFiguresAreAskedForAgainWhenTheChartsQuoteChanges) {
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    m_ocoApi->quickKeyRows = 6;
    Make();
    ClickTab(1);
    // The wait lets the first load finish; the count is reset after it, so only cells asked for
    // after the hint are counted.
    QTest::qWait(50);
    m_ocoApi->quickKeyCells = 0;
    // As a quote of the active chart's symbol arrives: the profit figures follow it.
    m_document->UpdateAllViews(kHintQuoteChanged, chart->GetChartId());
    QTest::qWait(50);
    EXPECT_GT(m_ocoApi->quickKeyCells, 0) << "the list still shows the figures of an earlier quote";
}

TEST_F(QuickTradePageTest, ThePageIsDrawn) {
    Open("EURUSD");
    Make();
    ClickTab(1);
    SavePicture(*m_panel, "control-panel-quick-trade.png");
}

}  // namespace
