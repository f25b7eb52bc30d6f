/*
 * Runs the weekly break as a chain of one-shot steps, where each tick first kills its own timer
 * and then arms at most one next timer. OnBreakCheck reads the UTC clock and converts it to the
 * zone's local time. It then either logs out and arms the end timer for Sunday 14:45, arms itself
 * for Friday 14:15, or rechecks a day later. OnBreakEnd logs back in and arms a check 30 seconds
 * on. Every delay is measured from a zone-local target converted back to UTC.
 */
#include "app/MainFrameTimers.h"

#include <cmath>
#include <utility>

#include "foundation/TimeZones.h"

namespace {

constexpr const char* kBreakZone = "MOUNTAIN STANDARD TIME";
constexpr int kSunday = 1;
constexpr int kThursday = 5;
constexpr int kFriday = 6;
constexpr int kSaturday = 7;
// Minutes after midnight: 14 * 60 + 15 = 855 is 14:15, and 875 is 14:45.
constexpr int kBreakStartMinute = 14 * 60 + 15;
constexpr int kBreakEndMinute = 14 * 60 + 45;
constexpr std::int64_t kDayMs = 86'400'000;

int MinuteOfDay(const plat::OleDate& time) {
    return time.GetHour() * 60 + time.GetMinute();
}

// The date of the moment at the minute of the day, days later.
plat::OleDate AtMinute(const plat::OleDate& time, int minuteOfDay, int daysLater) {
    const plat::OleDate day(time.GetYear(), time.GetMonth(), time.GetDay(), minuteOfDay / 60,
                            minuteOfDay % 60);
    return day + plat::OleDateSpan(daysLater, 0, 0, 0);
}

}  // namespace

WeeklyBreakTimers::WeeklyBreakTimers(Frame frame, Clock nowUtc)
    : m_frame(std::move(frame)), m_nowUtc(std::move(nowUtc)) {}

bool WeeklyBreakTimers::OnTimer(int timerId) {
    if (timerId == kBreakCheckTimer) {
        OnBreakCheck();
        return true;
    }
    if (timerId == kBreakEndTimer) {
        OnBreakEnd();
        return true;
    }
    return false;
}

bool WeeklyBreakTimers::IsInBreak(const plat::OleDate& zoneTime) {
    const int weekday = zoneTime.GetDayOfWeek();
    const int minute = MinuteOfDay(zoneTime);
    return (weekday == kFriday && minute >= kBreakStartMinute) || weekday == kSaturday ||
           (weekday == kSunday && minute < kBreakEndMinute);
}

void WeeklyBreakTimers::OnBreakCheck() {
    m_frame.killTimer(kBreakCheckTimer);
    const plat::OleDate nowUtc = m_nowUtc();
    const plat::OleDate now = UtcToZoneTime(nowUtc, kBreakZone);
    // The timer is already killed, so a failed conversion arms nothing and the schedule stops
    // until 2301 is armed again.
    if (!now.IsValid()) {
        return;
    }
    const int weekday = now.GetDayOfWeek();
    if (IsInBreak(now)) {
        m_frame.logout();
        // Days ahead to Sunday: 2 from Friday, 1 from Saturday, and 0 on Sunday itself before
        // 14:45.
        const int daysToSunday = weekday == kFriday ? 2 : weekday == kSaturday ? 1 : 0;
        m_frame.setTimer(kBreakEndTimer, DelayUntil(AtMinute(now, kBreakEndMinute, daysToSunday), nowUtc));
        return;
    }
    // Thursday, or Friday before 14:15, arms the check for Friday 14:15, kFriday - weekday days
    // ahead (1 or 0). Every other day outside the break polls once a day.
    if (weekday == kThursday || (weekday == kFriday && MinuteOfDay(now) < kBreakStartMinute)) {
        m_frame.setTimer(kBreakCheckTimer,
                         DelayUntil(AtMinute(now, kBreakStartMinute, kFriday - weekday), nowUtc));
        return;
    }
    m_frame.setTimer(kBreakCheckTimer, kDayMs);
}

void WeeklyBreakTimers::OnBreakEnd() {
    m_frame.killTimer(kBreakEndTimer);
    m_frame.login();
    m_frame.setTimer(kBreakCheckTimer, kCheckAfterBreakMs);
}

std::int64_t WeeklyBreakTimers::DelayUntil(const plat::OleDate& zoneTarget,
                                           const plat::OleDate& nowUtc) const {
    // Measured in UTC, so a daylight-saving change inside the break does not
    // move its end by an hour.
    const plat::OleDate targetUtc = ZoneTimeToUtc(zoneTarget, kBreakZone);
    const double seconds = std::round((targetUtc - nowUtc).GetTotalSeconds());
    // A target at or before now gives 0 rather than a negative delay.
    return seconds > 0 ? static_cast<std::int64_t>(seconds) * 1000 : 0;
}
