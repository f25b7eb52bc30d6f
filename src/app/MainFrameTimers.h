#pragma once

#include <cstdint>
#include <functional>

#include "platform/OleDate.h"

// The weekly trading break the main frame's timer handler keeps on timers 2301
// and 2302: from Friday 14:15 to Sunday 14:45 in the zone "MOUNTAIN STANDARD
// TIME" the broker is logged out, and logged in again when the break ends.
// Timer 2301 checks where in the week it is and arms the next step; timer 2302
// ends the break. Nothing in the program arms 2301, so the schedule stays
// idle until a 2301 tick reaches the frame. GUI thread only.
class WeeklyBreakTimers {
public:
    static constexpr int kBreakCheckTimer = 2301;
    static constexpr int kBreakEndTimer = 2302;
    // The delay of the check after a break ends.
    static constexpr std::int64_t kCheckAfterBreakMs = 30'000;

    // What the schedule acts on: the frame's timers and the trading interface.
    struct Frame {
        std::function<void(int timerId, std::int64_t milliseconds)> setTimer;
        std::function<void(int timerId)> killTimer;
        std::function<void()> logout;
        std::function<void()> login;
    };
    // The moment now, in UTC.
    using Clock = std::function<plat::OleDate()>;

    WeeklyBreakTimers(Frame frame, Clock nowUtc);

    // Handles 2301 and 2302 and answers true; any other id is not the
    // schedule's and is left alone.
    bool OnTimer(int timerId);

    // Whether a moment of the zone's local time falls in the break.
    static bool IsInBreak(const plat::OleDate& zoneTime);

private:
    void OnBreakCheck();
    void OnBreakEnd();
    // Milliseconds from now to a moment of the zone's local time, whole seconds.
    std::int64_t DelayUntil(const plat::OleDate& zoneTarget, const plat::OleDate& nowUtc) const;

    Frame m_frame;
    Clock m_nowUtc;
};
