/*
 * Checks SearchWorker, which runs one job on a thread of its own and hands it a stop token and a
 * progress callback whose latest (done, total) pair it exposes through Done and Total. Finished
 * turns true once the job returns, and Join waits for that. RequestStop reaches the job through
 * its token, and destroying the worker also requests a stop and waits for the job to end.
 * WaitForStop stands in for a search blocked between back-tests, so the stop tests can show that
 * only a stop request lets the job return.
 */
#include "autopilot/SearchWorker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "autopilot/tests/AutoPilotTestSupport.h"
#include "chart/tests/ChartTestSupport.h"
#include "testing/Eventually.h"

namespace {

using autopilot::SearchWorker;

// Runs until asked to stop, as a search between back-tests; then says so.
void WaitForStop(std::stop_token stop, bool& stopped) {
    // The mutex and condition variable are local, so nothing ever notifies them. The predicate is
    // always false, so the stop-token wait returns only when a stop is requested.
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock held(lock);
    wake.wait(held, stop, [] { return false; });
    // stopped is written on the worker thread. The tests read it only after Join or after the
    // worker is destroyed, both of which wait for the job to end.
    stopped = stop.stop_requested();
}

class SearchWorkerTest : public autopilot_test::EngineFixture {
protected:
    // Same bars as the parameter search fixture without the third wave, and with no overlay or
    // indicator settings.
    SearchWorkerTest() {
        m_api->pipSize = 0.0001;
        std::vector<PriceRecord> bars;
        for (int i = 0; i < 120; ++i) {
            const double mid = 1.1000 + 0.0060 * std::sin(i / 4.0) + 0.0015 * std::sin(i * 2.7);
            bars.push_back(autopilot_test::Bar(chart_test::TradingDay(i).Raw(), mid, mid + 0.0012,
                                               mid - 0.0012, mid + 0.0003, 0.0001));
        }
        m_chart = AddChart();
        Fill(*m_chart, bars);
        Engine().Strategy().system = 4;
        Engine().initialBalance = 10000.0;
    }
    autopilot::Auto_Pilot_System& Engine() { return EngineOf(*m_chart); }

    std::shared_ptr<CChart> m_chart;
};

// The search of a snapshot runs on the worker while this thread watches its
// progress, and finds what the same search finds here.
TEST_F(SearchWorkerTest, ASnapshotSearchOnTheWorkerReportsItsProgressAndFindsWhatItFindsHere) {
    autopilot::Auto_Pilot_System::Prepared prepared;
    ASSERT_TRUE(Engine().Prepare(m_chart->GetChartId(), prepared));
    const autopilot::Auto_Pilot_Strategy current = Engine().Strategy();
    const autopilot::SearchOutcome here =
        autopilot::SearchSnapshot(prepared, current, autopilot::QuickSearch::Stop);

    autopilot::SearchOutcome there;
    std::thread::id worker;
    // The job records which thread runs it and passes the worker's progress callback and stop
    // token into the same search done above, so the two outcomes can be compared.
    SearchWorker search([&](std::stop_token stop, const autopilot::SearchProgress& progress) {
        worker = std::this_thread::get_id();
        there = autopilot::SearchSnapshot(prepared, current, autopilot::QuickSearch::Stop, progress,
                                          std::move(stop));
    });
    // Eventually polls until Finished is true. Join is still called before reading there, which
    // the job writes on the worker thread.
    ASSERT_TRUE(testing_support::Eventually([&] { return search.Finished(); }));
    search.Join();
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_GT(search.Total(), 0);
    EXPECT_EQ(search.Done(), search.Total());
    EXPECT_EQ(there.tried, here.tried);
    EXPECT_EQ(there.found, here.found);
    EXPECT_DOUBLE_EQ(there.bestBalance, here.bestBalance);
}

TEST(SearchWorkerStopTest, AStopRequestReachesTheJobAndJoinWaitsForItsEnd) {
    bool stopped = false;
    // The job reports 1 of 4 and then blocks, so the test can observe progress and an unfinished
    // job before it asks for a stop.
    SearchWorker search([&](std::stop_token stop, const autopilot::SearchProgress& progress) {
        progress(1, 4);
        WaitForStop(std::move(stop), stopped);
    });
    ASSERT_TRUE(testing_support::Eventually([&] { return search.Done() == 1; }));
    EXPECT_EQ(search.Total(), 4);
    EXPECT_FALSE(search.Finished());
    search.RequestStop();
    search.Join();
    EXPECT_TRUE(search.Finished());
    EXPECT_TRUE(stopped);
}

TEST(SearchWorkerStopTest, AWorkerGoingAwayStopsItsJobAndWaitsForIt) {
    bool stopped = false;
    {
        // Leaving the block destroys the worker while its job is still waiting. If stopped is true
        // afterwards, the destructor requested a stop and waited for the job to return.
        SearchWorker search(
            [&](std::stop_token stop, const autopilot::SearchProgress&) { WaitForStop(std::move(stop), stopped); });
    }
    EXPECT_TRUE(stopped) << "the job was still running when its worker went away";
}

}  // namespace
