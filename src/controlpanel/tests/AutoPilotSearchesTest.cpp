// The Q-Calc buttons of the Auto Pilot page: the question, the searches off
// the GUI thread under a progress box that can cancel them, the edit boxes
// they write, the run of all searches, the best fit and the sound.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "autopilot/ParameterSearch.h"
#include "chart/CChart.h"
#include "controlpanel/PanelSettings.h"
#include "controlpanel/SearchProgressBox.h"
#include "controlpanel/tests/AutoPilotPageTestSupport.h"
#include "dialogs/QCalcRanges.h"
#include "foundation/SettingsStore.h"
#include "platform/StrFormat.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "ui/MessageBoxDontAsk.h"
#include "ui/QuickButtons.h"

namespace {

// Writes one double under the key with the Doubles type tag and -1 as the last argument; the
// paired QCALC_1_n and QCALC_2_n keys bound the range a search walks, as the 39 tries of the stop
// test show.
void SetDouble(const char* key, double value) {
    WriteSetting(key, &value, sizeof value, SettingType::Doubles, -1);
}
void SetInt(const char* key, std::int32_t value) {
    WriteSetting(key, &value, sizeof value, SettingType::Ints, -1);
}

// Every test starts with the Q-Calc buttons shown, system 4 and the limit flag set; tests change
// the strategy through Strategy() before MakePage so the page reads their values when it is made.
class AutoPilotSearchesTest : public ap_page_test::AutoPilotPageFixture {
protected:
    AutoPilotSearchesTest() {
        kShowQCalcButtonsSetting.Write(true);
        Strategy().system = 4;
        Strategy().limit = true;
    }
    // Stores a remembered answer for the Q_CALC_BUTTONS question, so a press runs its search
    // without the Lengthy Process box; the test that answers No leaves it unset and so meets the
    // box.
    static void RememberYes() { WriteStringSetting("Q_CALC_BUTTONS", "01000006"); }
    // The page made and refreshed, then the panel hidden: a painted panel
    // would bring in the raster engine's own pooled threads, which the
    // thread checker cannot follow (the library is not built for it).
    void MakePage() {
        ShowPage();
        m_panel->hide();
        // Drains what the refresh posted, so the counts and refresh lists a test clears later hold
        // only what its own press causes.
        RunPosted();
    }
    // What a click on the button does.
    void Press(int id) { m_page->SendCommand(id); }
    // The outcome the page's search must reach, from the same snapshot.
    autopilot::SearchOutcome Expected(autopilot::QuickSearch which) {
        // Prepares the engine for the page's chart and runs the same search straight on that
        // snapshot; a test then checks the page wrote this outcome, whichever way found turns out.
        autopilot::Auto_Pilot_System::Prepared prepared;
        EXPECT_TRUE(Engine().Prepare(m_chart->GetChartId(), prepared));
        return autopilot::SearchSnapshot(prepared, Strategy(), which);
    }
};

TEST_F(AutoPilotSearchesTest, TheStopSearchWritesTheBestAmountIntoItsBoxAndSounds) {
    RememberYes();
    SetDouble("QCALC_1_5", 2.0);
    SetDouble("QCALC_2_5", 40.0);
    Strategy().stopAmount = 17.0;
    MakePage();
    RunPosted();
    m_frame.refreshes.clear();
    const autopilot::SearchOutcome expected = Expected(autopilot::QuickSearch::Stop);
    // From 2.0 to 40.0 the snapshot tries 39 stop amounts, which shows both range settings were
    // read as written.
    ASSERT_EQ(expected.tried, 39);
    Press(IDC_AP_QCALC_STOP);
    // A search that finds nothing leaves the amount set before the page was made, 17.0 here, in
    // both the strategy and the edit box.
    const double amount = expected.found ? expected.best.stopAmount : 17.0;
    EXPECT_EQ(Strategy().stopAmount, amount);
    EXPECT_EQ(m_page->GetDlgItemText(IDC_AP_STOP_AMOUNT), plat::StrFormat("%.0f", amount));
    EXPECT_EQ(m_frame.sounds, std::vector<int>{5}) << "Q Calc Done";
    // The refresh is posted rather than run during the press, so it shows up only after RunPosted,
    // and only once.
    RunPosted();
    EXPECT_EQ(m_frame.refreshes, std::vector<int>{0});
}

TEST_F(AutoPilotSearchesTest, AnIntegerSearchGoesThroughItsEditBoxRule) {
    RememberYes();
    SetInt("QCALC_1_3", 0);
    SetInt("QCALC_2_3", 0);  // one candidate: 0
    Strategy().marketOnSignal = false;
    Strategy().gapRule = true;
    Strategy().gapPoints = 6;
    MakePage();
    const autopilot::SearchOutcome expected = Expected(autopilot::QuickSearch::Gap);
    Press(IDC_AP_QCALC_GAP);
    // Both range settings at 0 leave one candidate, 0, and whether it wins depends on the chart's
    // data, so both outcomes are checked; the found branch shows the gap box's rule turning 0 into
    // 1.
    if (expected.found) {
        EXPECT_EQ(Strategy().gapPoints, 1) << "the box stores at least 1";
        EXPECT_EQ(m_page->GetDlgItemText(IDC_AP_GAP), "1");
    } else {
        EXPECT_EQ(Strategy().gapPoints, 6);
        EXPECT_EQ(m_page->GetDlgItemText(IDC_AP_GAP), "6");
    }
}

TEST_F(AutoPilotSearchesTest, AnsweringNoRunsNothingAndStaysSilent) {
    MakePage();
    std::string question;
    // Nothing was remembered, so the Lengthy Process box appears; the driver reads its caption and
    // text, then clicks No.
    gui_testing::ModalDriver<QDialog> driver([&](QDialog& box) {
        question = box.windowTitle().toStdString() + ": " +
                   dynamic_cast<plat::Dialog&>(box).GetDlgItemText(IDC_MSGBOX_TEXT);
        gui_testing::Click(dynamic_cast<plat::Dialog&>(box).Item<QAbstractButton>(IDNO));
    });
    const double before = Strategy().stopAmount;
    Press(IDC_AP_QCALC_STOP);
    EXPECT_EQ(
        question,
        "Lengthy Process: The process of caclulating the best fit number for\nthe stop value may take a "
        "considerable amount of time.\n\nContinue?");
    // Answering No leaves the stop amount as it was and plays no sound.
    EXPECT_EQ(Strategy().stopAmount, before);
    EXPECT_TRUE(m_frame.sounds.empty());
}

TEST_F(AutoPilotSearchesTest, TheRunOfAllSearchesOnlyRunsThoseThatApplyAndSoundsOnce) {
    RememberYes();
    SetDouble("QCALC_1_5", 5.0);
    SetDouble("QCALC_2_5", 6.0);
    SetDouble("QCALC_1_6", 5.0);
    SetDouble("QCALC_2_6", 6.0);
    SetInt("QCALC_1_2", 1);
    SetInt("QCALC_2_2", 2);
    SetInt("QCALC_1_3", 1);
    SetInt("QCALC_2_3", 2);
    Strategy().marketOnSignal = true;  // no entry offset, no gap
    MakePage();
    RunPosted();
    // Zeroing after the page's own back-tests leaves in the count only what the run does: one
    // back-test per search that applies.
    m_counting->backTests = 0;
    Press(IDC_AP_QCALC_ALL);
    EXPECT_EQ(m_counting->backTests, 2) << "the stop and the limit searches, one snapshot each";
    EXPECT_EQ(m_frame.sounds, std::vector<int>{5});
    m_frame.refreshes.clear();
    RunPosted();
    EXPECT_EQ(m_frame.refreshes, std::vector<int>{0}) << "one refresh for the whole run";
    // Running the posted refresh adds one back-test of its own, taking the count from 2 to 3.
    EXPECT_EQ(m_counting->backTests, 3);

    m_frame.sounds.clear();
    // The same run with market-on-signal off and the gap rule off again plays one sound.
    Strategy().marketOnSignal = false;
    Strategy().gapRule = false;
    m_counting->backTests = 0;
    Press(IDC_AP_QCALC_ALL);
    EXPECT_EQ(m_counting->backTests, 3) << "the entry offset too, not the gap";
    EXPECT_EQ(m_frame.sounds, std::vector<int>{5});
}

TEST_F(AutoPilotSearchesTest, TheBestFitSearchesTheOverlayOfTheSystem) {
    RememberYes();
    SetInt("QCALC_PSAR_1", 15);
    SetInt("QCALC_PSAR_2", 16);
    SetInt("QCALC_PSAR_3", 15);
    SetInt("QCALC_PSAR_4", 15);
    SetInt("QCALC_PSAR_5", 50);
    SetInt("QCALC_PSAR_6", 50);
    MakePage();
    // The system button takes its kind from the strategy's system, 4 from the fixture; the PSAR
    // range settings above bound its best fit.
    EXPECT_EQ(m_page->Item<QCalcBtn>(IDC_AP_QCALC_SYSTEM).Kind(), 4);
    RunPosted();
    m_frame.refreshes.clear();
    Press(IDC_AP_QCALC_SYSTEM);
    EXPECT_EQ(m_frame.sounds, std::vector<int>{5});
    RunPosted();
    EXPECT_EQ(m_frame.refreshes, std::vector<int>{0});

    // A pane-indicator system has no best fit: said, then the sound.
    m_frame.sounds.clear();
    Strategy().system = 5;
    // Queues OK for the message the page shows for system 5, so the press does not wait on it.
    m_services.Prompter().Answer(IDOK);
    Press(IDC_AP_QCALC_SYSTEM);
    ASSERT_FALSE(m_services.Prompter().Prompts().empty());
    EXPECT_EQ(m_services.Prompter().Prompts().back().text,
              "This system does not yet have Q-Calc functionality yet.");
    EXPECT_EQ(m_frame.sounds, std::vector<int>{5});
}

TEST_F(AutoPilotSearchesTest, RangeSettingsOpenTheRangesOfTheButtonsCode) {
    MakePage();
    int code = 0;
    gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
        auto& ranges = dynamic_cast<DLG_QCalc_Ranges&>(shown);
        code = ranges.RangeCode();
        ranges.EndDialog(IDCANCEL);
    });
    // Calls the Stop button's range handler directly; the driver reads the code the ranges dialog
    // opened with, -5 for this button, and cancels it.
    m_page->Item<QCalcBtn>(IDC_AP_QCALC_STOP).OnRangeSettings();
    EXPECT_EQ(code, -5);
}

TEST(SearchProgressBoxTest, CancelStopsTheWorkerAndTheBoxWaitsForIt) {
    bool reported = false;
    // As soon as the progress box shows modal, the driver clicks the first push button found in
    // it, its Cancel.
    gui_testing::ModalDriver<QProgressDialog> driver([&](QProgressDialog& box) {
        QPushButton* cancel = box.findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        gui_testing::Click(*cancel);
    });
    std::thread::id worker;
    bool stopped = false;
    // RunOnWorker runs the job on another thread under a progress box with no parent and returns
    // false here because the run was cancelled, not finished.
    const bool completed = SearchProgressBox::RunOnWorker(
        nullptr, "Q-Calc", [&](std::stop_token stop, const autopilot::SearchProgress& progress) {
            worker = std::this_thread::get_id();
            // Reports step 1 of 4 from the worker thread before blocking.
            progress(1, 4);
            reported = true;
            // Runs until asked to stop, as a search between back-tests.
            std::mutex lock;
            std::condition_variable_any wake;
            std::unique_lock held(lock);
            // The predicate is always false, so this C++20 wait returns only once stop is
            // requested on the token, which the Cancel click brings about.
            wake.wait(held, stop, [] { return false; });
            stopped = stop.stop_requested();
        });
    EXPECT_FALSE(completed);
    EXPECT_TRUE(reported);
    // stopped is set only after the wait, so its being true when RunOnWorker returns shows the box
    // waited for the worker to end.
    EXPECT_TRUE(stopped) << "the job ended before RunOnWorker returned";
    EXPECT_NE(worker, std::this_thread::get_id()) << "the search ran off the GUI thread";
}

}  // namespace
