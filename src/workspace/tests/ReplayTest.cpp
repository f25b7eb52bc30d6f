/*
 * Checks the replay controls of a document with one active chart of ten daily bars. The tests
 * cover setting a play date, the step, jump and timer-driven play commands, Autofollow, playing to
 * a picked date, and the reset on a new workspace. PlayDay maps the stored play date back to a bar
 * index by comparing it with TradingDay, so results are checked as day numbers, with -1 meaning no
 * bar matched. Timer play is observed through the period the document gives the frame, 0 meaning
 * stopped, and each call to OnReplayTimer acts as one tick.
 */
#include <gtest/gtest.h>

#include "workspace/KOVDoc.h"
#include "workspace/tests/DocumentTestSupport.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QmdClient.h"

namespace document_test {
namespace {

// An active daily chart of ten bars, days 0 to 9.
class ReplayTest : public DocumentFixture {
protected:
    ReplayTest() {
        m_chart = Open("EURUSD");
        m_series = Fill(*m_chart, 10);
    }

    // Returns a double so it compares directly with StepCase::toDay. Dates are compared exactly by
    // their raw values.
    double PlayDay() const {
        const double date = m_document->GetStoredPlayDate().Raw();
        for (int day = 0; day < 10; ++day) {
            if (date == TradingDay(day).Raw()) {
                return day;
            }
        }
        return -1;
    }

    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

// The document starts in Autofollow, where GetPlayDate answers the server time with its seconds
// cut (10:20:35 becomes 10:20:00) while the date that was set stays stored. After Stop,
// GetPlayDate answers that stored date.
TEST_F(ReplayTest, AutofollowPlaysToTheServerTimeToTheMinute) {
    m_api->GetQmdClient().SetServerTime(plat::OleDate(2024, 3, 4, 10, 20, 35));
    m_document->SetPlayDate(TradingDay(3));
    EXPECT_EQ(m_document->GetPlayDate().Raw(), plat::OleDate(2024, 3, 4, 10, 20, 0).Raw());
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    EXPECT_EQ(m_document->GetPlayDate().Raw(), TradingDay(3).Raw());
}

TEST_F(ReplayTest, InvalidPlayDateChangesNothing) {
    m_document->SetPlayDate(TradingDay(3));
    m_view.hints.clear();
    // 30 February is not a valid date, so the stored play day stays 3 and no hint is sent.
    m_document->SetPlayDate(plat::OleDate(2024, 2, 30));
    EXPECT_EQ(PlayDay(), 3);
    EXPECT_TRUE(m_view.hints.empty());
}

// Bar 0 has nothing before it: the date stays where it is and the play command becomes Stop.
TEST_F(ReplayTest, StepBackOnTheFirstBarStaysThereAndStops) {
    m_document->SetPlayDate(TradingDay(0));
    m_document->OnPlayCommand(KOVDoc::kPlayStepBack);
    EXPECT_EQ(PlayDay(), 0);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayStop);
}

// toDay is a double to match PlayDay's result; playCommand is the command the document must report
// afterwards.
struct StepCase {
    std::string name;
    int fromDay;
    int command;
    double toDay;
    int playCommand;
};

class ReplayStepTest : public ReplayTest, public testing::WithParamInterface<StepCase> {};

TEST_P(ReplayStepTest, MovesThePlayDate) {
    const StepCase& c = GetParam();
    // Stop first leaves Autofollow, so the step starts from the date that was set.
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    m_document->SetPlayDate(TradingDay(c.fromDay));
    m_document->OnPlayCommand(c.command);
    EXPECT_EQ(PlayDay(), c.toDay);
    EXPECT_EQ(m_document->GetPlayCommand(), c.playCommand);
    // No step or jump command starts the timer.
    EXPECT_EQ(m_frame.timerPeriod, 0);
}

// Past the last bar both play to the end; Step Forward then ends in
// Autofollow (it stopped before it stepped), Jump Forward in Stop (it stops
// after the step).
INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayStepTest,
    testing::Values(StepCase{"StepForward", 3, KOVDoc::kPlayStepForward, 4, KOVDoc::kPlayStop},
                    StepCase{"StepBack", 3, KOVDoc::kPlayStepBack, 2, KOVDoc::kPlayStop},
                    StepCase{"JumpBackBeforeTheFirstBar", 5, KOVDoc::kPlayJumpBack, 0, KOVDoc::kPlayStop},
                    StepCase{"StepForwardPastTheLastBar", 8, KOVDoc::kPlayStepForward, 9,
                             KOVDoc::kPlayAutofollow},
                    StepCase{"JumpForwardPastTheLastBar", 5, KOVDoc::kPlayJumpForward, 9, KOVDoc::kPlayStop},
                    StepCase{"PlayToEnd", 2, KOVDoc::kPlayToEnd, 9, KOVDoc::kPlayAutofollow},
                    StepCase{"Beginning", 6, KOVDoc::kPlayBeginning, 0, KOVDoc::kPlayStop}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// Forward starts the timer at the normal period with direction 1. The first tick moves from day 7
// to day 8 and keeps playing; the second, into the last bar, stops the timer and switches to
// Autofollow.
TEST_F(ReplayTest, PlayingIntoTheLastBarStopsTheTimerAndFollows) {
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    m_document->SetPlayDate(TradingDay(7));
    m_document->OnPlayCommand(KOVDoc::kPlayForward);
    EXPECT_EQ(m_frame.timerPeriod, DocumentFrame::kReplayPeriodMs);
    EXPECT_EQ(m_document->GetPlayDirection(), 1);
    m_document->OnReplayTimer();
    EXPECT_EQ(PlayDay(), 8);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayForward);
    m_document->OnReplayTimer();
    EXPECT_EQ(m_frame.timerPeriod, 0);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
}

// Rewind from day 1 runs the fast timer. Two ticks end at day 0 with Stop, the timer off, and the
// frame's Autofollow button set to Stop.
TEST_F(ReplayTest, PlayingBackwardPastTheFirstBarStops) {
    m_document->SetPlayDate(TradingDay(1));
    m_document->OnPlayCommand(KOVDoc::kPlayRewind);
    EXPECT_EQ(m_frame.timerPeriod, DocumentFrame::kFastReplayPeriodMs);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayRewind);
    m_document->OnReplayTimer();
    m_document->OnReplayTimer();
    EXPECT_EQ(PlayDay(), 0);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayStop);
    EXPECT_EQ(m_frame.timerPeriod, 0);
    EXPECT_EQ(m_frame.autofollowButtons.back(), KOVDoc::kPlayStop);
}

// Forward and Reverse get period 500 and the fast commands 142, with direction 1 or -1. Stop sets
// both the direction and the period to zero.
TEST_F(ReplayTest, TimerCommandsSetDirectionAndSpeed) {
    const struct {
        int command;
        int direction;
        int period;
    } cases[] = {{KOVDoc::kPlayForward, 1, 500},
                 {KOVDoc::kPlayFastForward, 1, 142},
                 {KOVDoc::kPlayReverse, -1, 500},
                 {KOVDoc::kPlayRewind, -1, 142}};
    for (const auto& c : cases) {
        m_document->OnPlayCommand(c.command);
        EXPECT_EQ(m_document->GetPlayDirection(), c.direction) << c.command;
        EXPECT_EQ(m_frame.timerPeriod, c.period) << c.command;
        EXPECT_EQ(m_document->GetPlayCommand(), c.command);
    }
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    EXPECT_EQ(m_document->GetPlayDirection(), 0);
    EXPECT_EQ(m_frame.timerPeriod, 0);
}

// From the starting Autofollow the command first toggles to Stop, then back to Autofollow, which
// moves the play date to the last bar, day 9.
TEST_F(ReplayTest, AutofollowToggles) {
    m_document->OnPlayCommand(KOVDoc::kPlayAutofollow);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayStop);
    EXPECT_EQ(m_frame.autofollowButtons.back(), KOVDoc::kPlayStop);
    m_document->OnPlayCommand(KOVDoc::kPlayAutofollow);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
    EXPECT_EQ(m_frame.autofollowButtons.back(), KOVDoc::kPlayAutofollow);
    EXPECT_EQ(PlayDay(), 9);
}

TEST_F(ReplayTest, PlayToDateTakesThePickedDateOrNothing) {
    m_document->SetPlayDate(TradingDay(2));
    m_view.rendered.clear();
    // With no picked date the command offers the picker one preset and changes neither the date
    // nor the view.
    m_document->OnPlayCommand(KOVDoc::kPlayToDate);
    EXPECT_EQ(m_frame.pickerPresets.size(), 1u);
    EXPECT_EQ(PlayDay(), 2);
    EXPECT_TRUE(m_view.rendered.empty());
    // Day 6 plus 30 seconds: the play date becomes day 6 with the seconds dropped, and the charts
    // are redrawn.
    m_frame.pickedDate = TradingDay(6) + plat::OleDateSpan(0, 0, 0, 30);
    m_document->OnPlayCommand(KOVDoc::kPlayToDate);
    EXPECT_EQ(PlayDay(), 6);  // seconds dropped
    EXPECT_FALSE(m_view.rendered.empty());
}

// A new workspace stops the timer, sets the direction to zero and returns to Autofollow.
TEST_F(ReplayTest, NewWorkspaceStopsARunningReplay) {
    m_document->OnPlayCommand(KOVDoc::kPlayForward);
    ASSERT_NE(m_frame.timerPeriod, 0);
    m_document->OnNewDocument();
    EXPECT_EQ(m_frame.timerPeriod, 0);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
    EXPECT_EQ(m_document->GetPlayDirection(), 0);
}

TEST_F(DocumentFixture, BeginningWithoutBarsPlaysFromTheYear3000) {
    // The plain fixture opens no chart here, so there are no bars and Beginning stores 1 January
    // 3000.
    m_document->OnPlayCommand(KOVDoc::kPlayBeginning);
    EXPECT_EQ(m_document->GetStoredPlayDate().Raw(), plat::OleDate(3000, 1, 1).Raw());
}

}  // namespace
}  // namespace document_test
