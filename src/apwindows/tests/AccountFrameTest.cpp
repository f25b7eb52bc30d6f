// The account window and the Auto Pilot window's bar: the two modes, the
// accounts, balance and fee, recalculation, Start/Stop Trading with its
// checks and disclaimer, the table buttons, the word of a list over a login
// without accounts and the swap of the two windows.
#include "apwindows/AccountFrame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QtTest/QTest>
#include <algorithm>

#include "apwindows/AccountDlgBar.h"
#include "apwindows/AccountDlgBtn.h"
#include "apwindows/Auto_Pilot_Frame.h"
#include "apwindows/MultiHeadList.h"
#include "apwindows/tests/ApWindowsTestSupport.h"
#include "chart/CChart.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "marketdata/DrawnData.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/DateTimePickerControl.h"
#include "testing/WidgetPicture.h"
#include "ui/EmptyViewNote.h"

namespace {

// The stored initial balance and fee per side; the -1 default lets a test tell "never written"
// from any amount the bar could store.
const foundation::Setting<double> kStoredBalance{"VAL_CHART_TRADE_ANANLYSIS_INITBAL", -1.0};
const foundation::Setting<double> kStoredFees{"VAL_CHART_TRADE_ANANLYSIS_FEES", -1.0};
// Whether Start Trading asks the disclaimer; it defaults to asking, so tests that must not see it
// write false.
const foundation::Setting<bool> kShowDisclaimer{"BOOL_SHOW_AP_DISCLAIMER", true};

class AccountFrameTest : public apwindows_test::ApFixture {
protected:
    // Unbinds any disclaimer callback a test bound, because the one in the disclaimer test
    // captures that test's locals by reference and must not be called after they are gone.
    ~AccountFrameTest() override { BindAutoPilotDisclaimer({}); }

    // Looks the button up by id and stops the test if it is missing, since ASSERT returns from
    // this void helper; after the click, Pump delivers queued messages before the caller checks
    // anything.
    void Click(plat::Dialog& bar, int id) {
        auto* button = dynamic_cast<QAbstractButton*>(bar.GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }

    // The value of the hint's latest sending.
    int HintValue(int hint) const {
        // Walks the recorded hints newest first so a hint sent more than once reports its latest
        // value; kNoValue when it was never sent.
        for (auto sent = m_view.hints.rbegin(); sent != m_view.hints.rend(); ++sent) {
            if (sent->first == hint) {
                return sent->second;
            }
        }
        return document_test::kNoValue;
    }
};

// In account mode the bar lists the back end's accounts and shows Exit ALL in the statement's
// place. The Auto Pilot button toggles the windows through a registered message.
TEST_F(AccountFrameTest, AccountModeOffersTheAccountsAndExitAll) {
    AccountFrame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    AccountDlgBar& bar = *frame.GetControlBar();
    EXPECT_TRUE(bar.IsAccountMode());
    EXPECT_EQ(bar.GetDlgItemText(IDC_ACCT_AUTOPILOT), "Autopilot");
    const plat::ComboBoxControl& accounts = bar.Combo(IDC_ACCT_NUMBER);
    ASSERT_EQ(accounts.GetCount(), 3);
    EXPECT_EQ(accounts.GetLBText(0), "ACC-100") << "sorted";
    EXPECT_EQ(accounts.GetCurSel(), 0) << "the first account beginning with the selected id";
    for (const int id : {IDC_ACCT_BALANCE, IDC_ACCT_FEES, IDC_ACCT_START_DATE, IDC_ACCT_CALCULATE}) {
        EXPECT_TRUE(bar.GetDlgItem(id)->isHidden()) << id;
    }
    EXPECT_FALSE(bar.GetDlgItem(IDC_ACCT_EXIT_ALL)->isHidden());
    EXPECT_TRUE(bar.GetDlgItem(IDC_ACCT_STATEMENT)->isHidden()) << "not a production server";
    EXPECT_EQ(bar.GetDlgItem(IDC_ACCT_EXIT_ALL)->x(), bar.GetDlgItem(IDC_ACCT_STATEMENT)->x())
        << "Exit ALL takes the statement's place";

    frame.resize(1000, 300);
    frame.show();
    Pump();
    SavePicture(frame, "account-window.png");
    Click(bar, IDC_ACCT_EXIT_ALL);
    // The fake back end records each action it is asked for as a string, in order.
    EXPECT_EQ(m_backEnd->acted, std::vector<std::string>{"ExitAll(,0)"});
    Click(bar, IDC_ACCT_AUTOPILOT);
    EXPECT_EQ(Received(RWM_TOGGLE_AP), 1);
    EXPECT_NE(dynamic_cast<QWidget*>(frame.GetView()), nullptr);
}

// A production server shows the statement button; a selected id "ZZZ" that no listed account
// begins with leaves the combo without a selection (-1).
TEST_F(AccountFrameTest, AProductionServerOffersTheStatementAndAnUnknownAccountSelectsNothing) {
    m_backEnd->production = true;
    m_backEnd->selectedAccount = "ZZZ";
    AccountFrame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    AccountDlgBar& bar = *frame.GetControlBar();
    EXPECT_FALSE(bar.GetDlgItem(IDC_ACCT_STATEMENT)->isHidden());
    EXPECT_EQ(bar.Combo(IDC_ACCT_NUMBER).GetCurSel(), -1);
    Click(bar, IDC_ACCT_STATEMENT);
    EXPECT_EQ(m_backEnd->acted, std::vector<std::string>{"GetReportURL"});
}

// One button for each listed table, in list order; buttons beyond the count stay hidden.
TEST_F(AccountFrameTest, TheTableButtonsNameTheListedTablesAndSelectThem) {
    AccountFrame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    AccountDlgBtn& buttons = *frame.GetButtonBar();
    // Tables 3 and 7 and the key, overview and quick-key tables are left out.
    EXPECT_EQ(buttons.TableTitles().size(), 5u);
    EXPECT_EQ(buttons.GetDlgItemText(IDC_ACCT_TABLE_FIRST), "Open\nPositions");
    EXPECT_EQ(buttons.GetDlgItemText(IDC_ACCT_TABLE_FIRST + 3), "Local\nOrders");
    EXPECT_EQ(buttons.IsDlgButtonChecked(IDC_ACCT_TABLE_FIRST + 3), BST_CHECKED) << "the local orders' table";
    EXPECT_EQ(buttons.IsDlgButtonChecked(IDC_ACCT_TABLE_FIRST), BST_UNCHECKED);
    EXPECT_TRUE(buttons.GetDlgItem(IDC_ACCT_TABLE_FIRST + 5)->isHidden()) << "five tables, five buttons";
    QWidget* first = buttons.GetDlgItem(IDC_ACCT_TABLE_FIRST);
    QWidget* second = buttons.GetDlgItem(IDC_ACCT_TABLE_FIRST + 1);
    EXPECT_GT(first->height(), second->height()) << "two lines";
    // geometry().bottom() is the last pixel row, so +1 is the row below the first button and +4 is
    // the gap between buttons.
    EXPECT_EQ(second->y(), first->geometry().bottom() + 1 + 4);

    // Clicking selects that table on the back end by index and moves the check there, clearing the
    // local orders' button, as radio buttons do.
    Click(buttons, IDC_ACCT_TABLE_FIRST + 1);
    EXPECT_EQ(m_backEnd->acted, std::vector<std::string>{"SelectAcctTable(1)"});
    EXPECT_EQ(buttons.IsDlgButtonChecked(IDC_ACCT_TABLE_FIRST + 1), BST_CHECKED);
    EXPECT_EQ(buttons.IsDlgButtonChecked(IDC_ACCT_TABLE_FIRST + 3), BST_UNCHECKED);
}

// Table 7 is one of those left off the buttons, so with the local orders there no button stands
// for it and none is checked.
TEST_F(AccountFrameTest, WithoutTheLocalOrdersAmongTheTablesNoButtonIsChecked) {
    m_backEnd->localOrders = 7;
    AccountFrame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    for (int k = 0; k < kAccountTableButtons; ++k) {
        EXPECT_EQ(frame.GetButtonBar()->IsDlgButtonChecked(IDC_ACCT_TABLE_FIRST + k), BST_UNCHECKED) << k;
    }
}

// Both cases show an empty list. Only the login without any account tables gets the note, and the
// note is the only thing painted on the viewport. The original table names are kept so each case
// starts from them.
TEST_F(AccountFrameTest, AnEmptyListSaysWhatIsMissingOnlyWhenTheLoginKeepsNoAccountTables) {
    struct Case {
        const char* picture;
        bool tables;
    };
    const std::vector<std::string> tables = m_backEnd->tableNames;
    for (const Case& c : {Case{"account-window-without-accounts.png", false},
                          Case{"account-window-without-rows.png", true}}) {
        // The first case empties the names, the second puts the original ones back.
        m_backEnd->tableNames = c.tables ? tables : std::vector<std::string>{};
        AccountFrame frame(m_session, m_mainWindow.Handle());
        ASSERT_TRUE(frame.OnCreateClient());
        frame.resize(1000, 300);
        frame.show();
        Pump();
        auto& list = dynamic_cast<MultiHeadList&>(*frame.GetView());
        ASSERT_EQ(list.Body().model()->rowCount(), 0) << "both lists are empty";
        const QString note = EmptyViewNote(list.Body());
        if (c.tables) {
            EXPECT_TRUE(note.isEmpty()) << "a broker's table without rows is only empty for now";
        } else {
            EXPECT_TRUE(note.contains(QStringLiteral("Log in to a broker"))) << note.toStdString();
        }
        // A note is painted exactly when there are no tables, so drawing and "no tables" must
        // agree.
        EXPECT_EQ(testing_support::SomethingDrawn(*list.Body().viewport()), !c.tables);
        // The frame shows its parts either way.
        for (QWidget* part :
             {static_cast<QWidget*>(frame.GetControlBar()), static_cast<QWidget*>(frame.GetButtonBar()),
              static_cast<QWidget*>(&list.Body())}) {
            EXPECT_TRUE(part->isVisible()) << part->windowTitle().toStdString();
            EXPECT_FALSE(part->geometry().isEmpty()) << part->windowTitle().toStdString();
        }
        SavePicture(frame, c.picture);
    }
}

// The Auto Pilot frame shows the bar in analysis mode on the active chart's engine. Every
// keystroke in the balance or fee box sets the engine, stores the setting and asks for a refresh.
TEST_F(AccountFrameTest, AnalysisModeEditsTheActiveSeriesAndStoresEachTypedAmount) {
    const std::shared_ptr<CChart> chart = SwingChart();
    autopilot::Auto_Pilot_System& engine = EngineOf(*chart);
    Auto_Pilot_Frame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    AccountDlgBar& bar = *frame.GetAccountBar();
    EXPECT_FALSE(bar.IsAccountMode());
    EXPECT_EQ(bar.GetDlgItemText(IDC_ACCT_AUTOPILOT), "Accounting");
    EXPECT_TRUE(bar.GetDlgItem(IDC_ACCT_NUMBER)->isHidden());
    EXPECT_EQ(bar.GetDlgItem(IDC_ACCT_BALANCE_LABEL)->x(), bar.GetDlgItem(IDC_ACCT_NUMBER_LABEL)->x())
        << "the analysis group starts where the account group starts";
    EXPECT_EQ(bar.GetDlgItemText(IDC_ACCT_BALANCE), "10000.00");
    EXPECT_EQ(bar.GetDlgItemText(IDC_ACCT_FEES), "0.00");
    EXPECT_EQ(kStoredBalance.Read(), -1.0) << "showing the values stores nothing";
    const int refreshesBefore = Received(RWM_REFRESH_AP);

    auto& balance = dynamic_cast<QLineEdit&>(*bar.GetDlgItem(IDC_ACCT_BALANCE));
    balance.selectAll();
    // selectAll makes the first key replace the shown "10000.00" instead of adding to it.
    QTest::keyClick(&balance, Qt::Key_1);
    EXPECT_EQ(kStoredBalance.Read(), 1.0) << "the first keystroke stores already";
    // The box now reads "12a"; the engine takes the leading number 12. The three keys "1", "2" and
    // "a" each send a refresh, which makes 3.
    QTest::keyClicks(&balance, "2a");
    Pump();
    EXPECT_EQ(engine.initialBalance, 12.0) << "the number the text begins with";
    EXPECT_EQ(kStoredBalance.Read(), 12.0);
    EXPECT_EQ(Received(RWM_REFRESH_AP) - refreshesBefore, 3) << "one refresh a keystroke";

    auto& fees = dynamic_cast<QLineEdit&>(*bar.GetDlgItem(IDC_ACCT_FEES));
    fees.selectAll();
    QTest::keyClicks(&fees, "2.5");
    EXPECT_EQ(engine.GetFeePerSide(), 2.5);
    EXPECT_EQ(kStoredFees.Read(), 2.5);
    fees.selectAll();
    QTest::keyClick(&fees, Qt::Key_Backspace);
    EXPECT_EQ(engine.GetFeePerSide(), 0.0);
    EXPECT_EQ(kStoredFees.Read(), 0.0) << "an empty box stores 0";
    // Writing the setting directly and then letting the bar refill its boxes must not store the
    // box text back over it.
    kStoredFees.Write(7.0);
    bar.UpdateControls();
    EXPECT_EQ(kStoredFees.Read(), 7.0) << "the bar's own writing of the boxes stores nothing";

    Click(bar, IDC_ACCT_AUTOPILOT);
    EXPECT_EQ(Received(RWM_TOGGLE_AP), 1) << "back to the account window";
}

// With neither flag set, a first start date snaps to midnight and an end date snaps to the last
// second of its day. After the first pick the start keeps its time.
TEST_F(AccountFrameTest, ThePeriodDatesKeepTheChosenTimesAndAnEndDateEndsItsDay) {
    const std::shared_ptr<CChart> chart = SwingChart();
    autopilot::Auto_Pilot_System& engine = EngineOf(*chart);
    engine.backTestStart = plat::OleDate(2009, 3, 10, 14, 45, 0);
    engine.backTestEnd = plat::OleDate(2009, 6, 10, 8, 15, 0);
    engine.startChosen = false;
    engine.endTimeChosen = false;
    Auto_Pilot_Frame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    AccountDlgBar& bar = *frame.GetAccountBar();
    // Puts the picker on its day field so one arrow key moves the date by exactly one day.
    const auto step = [&](int id, Qt::Key key) {
        auto& picker = dynamic_cast<plat::DateTimePickerControl&>(*bar.GetDlgItem(id));
        picker.setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(&picker, key);
        Pump();
    };

    // The first start date begins at midnight; later ones keep the time.
    step(IDC_ACCT_START_DATE, Qt::Key_Up);
    // From 10 March 14:45 one day up gives the 11th at 00:00, because no start had been chosen
    // before.
    EXPECT_EQ(engine.backTestStart, plat::OleDate(2009, 3, 11, 0, 0, 0));
    EXPECT_TRUE(engine.startChosen);
    engine.backTestStart = plat::OleDate(2009, 3, 11, 10, 30, 0);
    step(IDC_ACCT_START_DATE, Qt::Key_Up);
    // The 10:30 written into the engine survives the second step, which only moves the day.
    EXPECT_EQ(engine.backTestStart, plat::OleDate(2009, 3, 12, 10, 30, 0));

    // An end date ends its day until the user picks an end time.
    step(IDC_ACCT_END_DATE, Qt::Key_Down);
    // 10 June 08:15 one day down gives the 9th at 23:59:59, and endTimeChosen stays false.
    EXPECT_EQ(engine.backTestEnd, plat::OleDate(2009, 6, 9, 23, 59, 59));
    EXPECT_FALSE(engine.endTimeChosen);
    EXPECT_GT(Received(RWM_REFRESH_AP), 0);
}

// Unchecking auto-recalculation turns it off on the engine and enables Calculate. Clicking
// Calculate marks the current results stale and sends exactly one refresh.
TEST_F(AccountFrameTest, AutoRecalcDisablesCalculateWhichRecalculatesOnRequest) {
    const std::shared_ptr<CChart> chart = SwingChart();
    autopilot::Auto_Pilot_System& engine = EngineOf(*chart);
    Auto_Pilot_Frame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    AccountDlgBar& bar = *frame.GetAccountBar();
    EXPECT_EQ(bar.IsDlgButtonChecked(IDC_ACCT_AUTO_RECALC), BST_CHECKED);
    EXPECT_FALSE(bar.GetDlgItem(IDC_ACCT_CALCULATE)->isEnabled());
    Click(bar, IDC_ACCT_AUTO_RECALC);
    EXPECT_FALSE(engine.GetAutoRecalculate());
    EXPECT_TRUE(bar.GetDlgItem(IDC_ACCT_CALCULATE)->isEnabled());

    // Runs a back-test so the results are current before Calculate is tried.
    engine.GetStatistic(chart->GetChartId(), 1);
    ASSERT_TRUE(engine.ResultsCurrent());
    Pump();  // the first back-test's own refresh, as it moved the start to the first bar
    const int refreshes = Received(RWM_REFRESH_AP);
    Click(bar, IDC_ACCT_CALCULATE);
    EXPECT_FALSE(engine.ResultsCurrent());
    EXPECT_EQ(Received(RWM_REFRESH_AP), refreshes + 1);
}

TEST_F(AccountFrameTest, AFifoForexAccountRefusesAStopEntryStrategyWithAStopOrLimit) {
    const std::shared_ptr<CChart> chart = SwingChart();
    autopilot::Auto_Pilot_System& engine = EngineOf(*chart);
    // Zero places count as placed indicators, so the placement check passes and only the FIFO rule
    // can refuse.
    engine.Places() = autopilot::IndicatorPlaces{0, 0, 0, 0};
    // With the disclaimer off, the FIFO refusal is the only prompt a click can raise.
    kShowDisclaimer.Write(false);
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    AccountFrame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    AccountDlgBar& bar = *frame.GetControlBar();

    struct Case {
        bool fifo;
        bool marketOnSignal;
        bool stop;
        bool limit;
        bool refused;
    };
    // Refused only on a FIFO account whose entries are not market-on-signal and that has a stop or
    // a limit; market on signal or a non-FIFO account lets trading start.
    const Case cases[] = {
        {true, false, true, false, true},   {true, false, false, true, true},
        {true, false, false, false, false}, {true, true, true, true, false},
        {false, false, true, true, false},
    };
    for (const Case& c : cases) {
        m_backEnd->fifo = c.fifo;
        engine.Strategy().marketOnSignal = c.marketOnSignal;
        engine.Strategy().stop = c.stop;
        engine.Strategy().limit = c.limit;
        if (c.refused) {
            // Queues the OK answer for the one prompt the refusal shows.
            m_services.Prompter().Answer(IDOK);
        }
        const std::size_t prompts = m_services.Prompter().Prompts().size();
        Click(bar, IDC_ACCT_TRADING);
        EXPECT_EQ(series->IsAutoTraded(), !c.refused) << c.fifo << c.marketOnSignal << c.stop << c.limit;
        if (c.refused) {
            ASSERT_EQ(m_services.Prompter().Prompts().size(), prompts + 1);
            const auto& prompt = m_services.Prompter().Prompts().back();
            EXPECT_EQ(prompt.caption, "Feature Temporarily Unavailable");
            EXPECT_EQ(prompt.text.rfind(
                          "You are getting this because you have your Entry Style setto Stop Entry", 0),
                      0u);
            // 0xF0 masks the icon bits of the message box style, so only the information icon is
            // compared.
            EXPECT_EQ(prompt.style & 0xF0u, static_cast<UINT>(MB_ICONINFORMATION));
        } else {
            EXPECT_EQ(m_services.Prompter().Prompts().size(), prompts);
            // Stops the trading this click started, so the next case begins with the series not
            // auto-traded.
            Click(bar, IDC_ACCT_TRADING);  // stopping asks nothing
            EXPECT_FALSE(series->IsAutoTraded());
        }
    }
}

// Unplaced indicators stop Start Trading with a "Verify Settings" prompt and bring the Auto Pilot
// tab forward. Once they are placed, the bound disclaimer decides each start, and stopping never
// asks it.
TEST_F(AccountFrameTest, StartTradingRefusesUnplacedIndicatorsThenAsksTheDisclaimer) {
    const std::shared_ptr<CChart> chart = SwingChart();
    autopilot::Auto_Pilot_System& engine = EngineOf(*chart);
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    AccountFrame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    AccountDlgBar& bar = *frame.GetControlBar();

    // The strategy's indicators are not placed yet.
    m_services.Prompter().Answer(IDOK);
    Click(bar, IDC_ACCT_TRADING);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Verify Settings");
    EXPECT_FALSE(series->IsAutoTraded());
    EXPECT_EQ(HintValue(0x40000), 9) << "the Auto Pilot tab comes forward";
    EXPECT_EQ(HintValue(0x1000000), -1);

    engine.Places() = autopilot::IndicatorPlaces{0, 0, 0, 0};
    int asked = 0;
    bool accept = false;
    // The callback counts how often it is asked and answers whatever accept holds at that moment.
    BindAutoPilotDisclaimer([&](QWidget*) {
        ++asked;
        return accept;
    });
    Click(bar, IDC_ACCT_TRADING);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(series->IsAutoTraded()) << "the disclaimer refused";
    accept = true;
    Click(bar, IDC_ACCT_TRADING);
    EXPECT_TRUE(series->IsAutoTraded());
    Click(bar, IDC_ACCT_TRADING);
    EXPECT_FALSE(series->IsAutoTraded());
    EXPECT_EQ(asked, 2) << "stopping asks nothing";

    // With the setting off the callback is skipped and trading starts at once.
    kShowDisclaimer.Write(false);
    Click(bar, IDC_ACCT_TRADING);
    EXPECT_TRUE(series->IsAutoTraded());
    EXPECT_EQ(asked, 2) << "the user turned the disclaimer off";
}

// With the indicators placed but no disclaimer callback bound, a click leaves the series not
// auto-traded.
TEST_F(AccountFrameTest, UnboundDisclaimerStartsNothing) {
    const std::shared_ptr<CChart> chart = SwingChart();
    EngineOf(*chart).Places() = autopilot::IndicatorPlaces{0, 0, 0, 0};
    AccountFrame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    Click(*frame.GetControlBar(), IDC_ACCT_TRADING);
    EXPECT_FALSE(chart->GetChartData()->IsAutoTraded());
}

}  // namespace
