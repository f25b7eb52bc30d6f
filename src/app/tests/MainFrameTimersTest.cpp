// The weekly trading break on the frame's timers 2301 and 2302, driven by a
// clock the test sets: what each tick does at each point of the week.
#include "app/MainFrameTimers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Records the schedule's acts as text, in order.
class BreakTimersTest : public ::testing::Test {
protected:
    BreakTimersTest()
        : m_timers(WeeklyBreakTimers::Frame{
                       [this](int id, std::int64_t ms) {
                           acts.push_back("set " + std::to_string(id) + " " + std::to_string(ms));
                       },
                       [this](int id) { acts.push_back("kill " + std::to_string(id)); },
                       [this] { acts.push_back("logout"); }, [this] { acts.push_back("login"); }},
                   [this] { return m_nowUtc; }) {}

    std::vector<std::string> Tick(int timerId, const plat::OleDate& nowUtc) {
        acts.clear();
        m_nowUtc = nowUtc;
        m_handled = m_timers.OnTimer(timerId);
        return acts;
    }

    std::vector<std::string> acts;
    bool m_handled = false;

private:
    plat::OleDate m_nowUtc;
    WeeklyBreakTimers m_timers;
};

using Acts = std::vector<std::string>;

struct CheckCase {
    const char* when;
    plat::OleDate utc;
    Acts acts;
};

// January 2026 is winter time in the zone: Mountain = UTC - 7. The 8th is a
// Thursday. In March 2026 daylight time starts on Sunday the 8th at 2:00.
const CheckCase kChecks[] = {
    {"Thursday 15:00: wait for Friday 14:15",
     plat::OleDate(2026, 1, 8, 22, 0, 0),
     {"kill 2301", "set 2301 83700000"}},
    {"Friday 14:14:30: half a minute to the break",
     plat::OleDate(2026, 1, 9, 21, 14, 30),
     {"kill 2301", "set 2301 30000"}},
    {"Friday 14:15: the break starts, ends Sunday 14:45",
     plat::OleDate(2026, 1, 9, 21, 15, 0),
     {"kill 2301", "logout", "set 2302 174600000"}},
    {"Saturday 10:00: in the break",
     plat::OleDate(2026, 1, 10, 17, 0, 0),
     {"kill 2301", "logout", "set 2302 103500000"}},
    {"Sunday 14:44: a minute of break left",
     plat::OleDate(2026, 1, 11, 21, 44, 0),
     {"kill 2301", "logout", "set 2302 60000"}},
    {"Sunday 14:45: the break is over, check again in a day",
     plat::OleDate(2026, 1, 11, 21, 45, 0),
     {"kill 2301", "set 2301 86400000"}},
    {"Monday 9:00", plat::OleDate(2026, 1, 12, 16, 0, 0), {"kill 2301", "set 2301 86400000"}},
    {"Wednesday 23:59", plat::OleDate(2026, 1, 15, 6, 59, 0), {"kill 2301", "set 2301 86400000"}},
    // Saturday 12:00 MST to Sunday 14:45 MDT is 25 h 45 min of real time,
    // not the 26 h 45 min the clock faces show.
    {"Saturday before the change to daylight time",
     plat::OleDate(2026, 3, 7, 19, 0, 0),
     {"kill 2301", "logout", "set 2302 92700000"}},
};

TEST_F(BreakTimersTest, TheCheckLogsOutInTheBreakAndArmsTheNextStepByTheWeekInMountainTime) {
    for (const CheckCase& c : kChecks) {
        EXPECT_EQ(Tick(WeeklyBreakTimers::kBreakCheckTimer, c.utc), c.acts) << c.when;
        EXPECT_TRUE(m_handled);
    }
}

TEST_F(BreakTimersTest, TheEndOfTheBreakLogsInAndChecksAgainAfterHalfAMinute) {
    EXPECT_EQ(Tick(WeeklyBreakTimers::kBreakEndTimer, plat::OleDate(2026, 1, 11, 21, 45, 0)),
              (Acts{"kill 2302", "login", "set 2301 30000"}));
}

TEST_F(BreakTimersTest, OtherTimersAreNotTheSchedules) {
    for (const int id : {2300, 2303, 1, 0}) {
        EXPECT_TRUE(Tick(id, plat::OleDate(2026, 1, 10, 17, 0, 0)).empty()) << id;
        EXPECT_FALSE(m_handled) << id;
    }
}

}  // namespace
