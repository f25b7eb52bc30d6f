/*
 * Computes red-light green-light states with parabolic stops, and zigzag swings. RLGL recomputes
 * the stops through ParabolicSAR and one or two simple averages through MovingAverage. It then
 * grades each completed bar against the averages, turns unfiltered light changes into buy and sell
 * marks in the overlay cell, and prunes stops on the wrong side of the close. ZigZag follows
 * swings beyond a percent threshold, records each confirmed turn in turns, and resumes from the
 * row before the forming bar when the last turn allows. direction is reset on a run from row 0,
 * and turns with lastTurn is reset whenever ZigZag starts over.
 */
#include "indicators/kernels/RedLightGreenLight.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "indicators/kernels/MovingAverages.h"

namespace indicators {

namespace {

// The nearest earlier light mark before row i; a cell with the bit in both
// masks counts as a buy.
Signal NearestLightMark(Signals signals, std::size_t i) {
    // Scans back from row i - 1, capped at the size of signals, and returns at the first cell with
    // a nonzero side.
    for (std::size_t j = std::min(i, signals.size()); j-- > 0;) {
        const int side = signals.GetSignal(j, SignalBit::kRlgl, kOverlayCell);
        if (side != 0) {
            return side > 0 ? Signal::kBuy : Signal::kSell;
        }
    }
    return Signal::kNone;
}

// A move in percent of a price; against a price of 0 any move is beyond every
// threshold, in its own direction, and no move is none.
double PercentOf(double move, double price) {
    // Example: a move of 5 on a price of 100 is 5 percent.
    if (price == 0) {
        return move == 0 ? 0.0 : std::copysign(std::numeric_limits<double>::infinity(), move);
    }
    return move / price * 100;
}

}  // namespace

int LightStopCeiling(int formula, int period) {
    // Truncating each quotient on its own changes the result. Period 20 gives 178 + 59 - 105 =
    // 132, where the single quotient 20000 / 84 would give 133. With formula 2, period 10 gives
    // 116 + 20 - 10 = 126.
    const int a = AtLeastOne(period);
    // Integer quotients, each truncated by itself.
    return formula == 2 ? 2900 / (a + 15) + 500 / (a + 15) - 10 : 15000 / (a + 64) + 5000 / (a + 64) - 105;
}

void RLGL(const IndicatorCalc& calc, Bars bars, std::vector<LightState>& states, std::vector<double>& stops,
          int formula, int period, bool keepAllStops, bool filter1, bool filter2, bool filter3, bool filter4,
          ParabolicSarState& stopState, LightDirection& direction, Signals signals,
          std::vector<double>& average1, std::vector<double>& average2) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    // The bar left out by ExcludeLastBar gets no state, no mark and no stop pruning.
    const std::size_t completed = calc.ExcludeLastBar && count > 0 ? count - 1 : count;
    const int a = AtLeastOne(period);
    const bool closesOnly = formula == 2;
    const int ceiling = LightStopCeiling(formula, a);

    const std::size_t start = states.size();
    // cut is the period once at least that many states exist, otherwise 0.
    const std::size_t cut = start >= static_cast<std::size_t>(a) ? static_cast<std::size_t>(a) : 0;
    states.resize(completed, LightState::kDown);
    // Starts and steps at 20 thousandths up to the ceiling; marksOff keeps it from writing marks.
    ParabolicSAR(calc, bars, stops, 20, 20, ceiling, stopState, signals, true);
    // Keeps at most start - cut entries of each average before MovingAverage runs; with 50 states
    // and period 10, at most 40 remain.
    average1.resize(std::min(average1.size(), start - cut));
    average2.resize(std::min(average2.size(), start - cut));
    if (closesOnly) {
        MovingAverage(calc, bars, average1, a, MovingAverageType::kSimple, PriceSource::kClose);
    } else {
        MovingAverage(calc, bars, average1, a, MovingAverageType::kSimple, PriceSource::kHigh);
        MovingAverage(calc, bars, average2, a, MovingAverageType::kSimple, PriceSource::kLow);
    }
    // A run from row 0 forgets the direction of earlier runs.
    if (start == 0) {
        direction = LightDirection::kNone;
    }

    // The latest light that is not neutral, for the stop filter.
    LightState latest = LightState::kNeutral;
    // Seeds latest from the states before start, so the stop filter of a resumed run matches that
    // of a run from row 0.
    for (std::size_t j = std::min(start, completed); j-- > 0;) {
        if (states[j] != LightState::kNeutral) {
            latest = states[j];
            break;
        }
    }

    for (std::size_t i = start; i < completed; ++i) {
        const double high = px.high[i];
        const double low = px.low[i];
        const double close = px.close[i];
        LightState state = LightState::kNeutral;
        // Closes only: a close above the average is up, anything else down, so this formula never
        // gives neutral.
        if (closesOnly) {
            state = average1[i] < close ? LightState::kUp : LightState::kDown;
        } else {
            // Formula 1 compares the close with both averages. Other formulas need the whole bar
            // above both (its low) or below both (its high); a bar that touches or straddles
            // either average is neutral.
            const double above = formula == 1 ? close : low;
            const double below = formula == 1 ? close : high;
            if (average1[i] < above && average2[i] < above) {
                state = LightState::kUp;
            } else if (average1[i] > below && average2[i] > below) {
                state = LightState::kDown;
            }
        }
        states[i] = state;

        Signal signal = Signal::kNone;
        if (i >= 1) {
            const LightState previous = states[i - 1];
            const double open = px.open[i];
            const double previousHigh = px.high[i - 1];
            const double previousLow = px.low[i - 1];
            // filter1 filters a bar whose range lies within the previous bar's range.
            const bool inside = filter1 && previousHigh >= high && previousLow <= low;
            const bool turnDown = state == LightState::kDown && previous != LightState::kDown;
            const bool turnUp = state == LightState::kUp && previous != LightState::kUp;
            if (turnDown || turnUp) {
                // For a turn down, filter2 filters a bar that closed at or above its open, and
                // filter3 filters a close at or above the previous low. A turn up mirrors both
                // tests.
                const bool filtered =
                    turnDown ? inside || (filter2 && open <= close) || (filter3 && previousLow <= close)
                             : inside || (filter2 && open >= close) || (filter3 && previousHigh >= close);
                const LightDirection side = turnDown ? LightDirection::kDown : LightDirection::kUp;
                const LightDirection other = turnDown ? LightDirection::kUp : LightDirection::kDown;
                const Signal mark = turnDown ? Signal::kSell : Signal::kBuy;
                // A filtered turn is taken back in states: closes-only reverts to the opposite
                // light and the other formulas go neutral, so the next bar's turn test compares
                // against that. direction flips to the other side only once a direction exists.
                if (filtered) {
                    if (direction != LightDirection::kNone) {
                        direction = other;
                    }
                    states[i] =
                        closesOnly ? (turnDown ? LightState::kUp : LightState::kDown) : LightState::kNeutral;
                } else if (filter4 || direction != side) {
                    direction = side;
                    if (filter4 || NearestLightMark(signals, i) != mark) {
                        signal = mark;
                    }
                }
            }
        }
        // Written for every row, kNone included, so a recomputed row loses any stale mark.
        MarkSignal(signals, i, SignalBit::kRlgl, kOverlayCell, signal);

        if (states[i] != LightState::kNeutral) {
            latest = states[i];
        }
        // latest includes this bar's own light. With an up light a stop is kept at or below the
        // close; with a down light, at or above it. Before the first non-neutral light, every stop
        // is dropped.
        if (!keepAllStops && stops[i] != kNoStop) {
            const bool keep = (latest == LightState::kUp && stops[i] <= close) ||
                              (latest == LightState::kDown && stops[i] >= close);
            if (!keep) {
                stops[i] = kNoStop;
            }
        }
    }
}

void ZigZag(const IndicatorCalc& calc, Bars bars, std::vector<ZigZagRow>& rows,
            std::vector<ZigZagTurn>& turns, double thresholdPercent, int& lastTurn, Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const std::size_t count = bars.size();
    const std::size_t filled = rows.size();
    rows.resize(count);
    if (count == 0) {
        return;
    }
    auto mark = [&](std::size_t k, Signal signal) {
        MarkSignal(signals, k, SignalBit::kZz, kOverlayCell, signal);
    };

    // The forming bar (the last filled row) is computed again from the state
    // after the bar before it; a turn confirmed on it may not stand, so that
    // case starts over.
    const std::size_t resumeRow = filled - 1;
    // filled >= 2 makes resumeRow at least 1, so the row before it exists; resumeRow < count
    // covers a run with fewer bars than before.
    const bool canResume = filled >= 2 && resumeRow < count;
    bool swinging = false;
    std::size_t extreme = 0;
    double level = 0.0;
    bool up = false;
    std::size_t from = 1;
    // Resumes a leg only when the last turn lies before the forming bar, so the restored leg does
    // not depend on a turn that bar may undo.
    if (canResume && !turns.empty() && lastTurn >= 1 && static_cast<std::size_t>(lastTurn) < resumeRow) {
        swinging = true;
        // Every row stores the leg's level and direction, so the row before the forming bar
        // restores both.
        level = rows[resumeRow - 1].level;
        up = rows[resumeRow - 1].direction != 0;
        extreme = resumeRow - 1;
        // Rows carry a nonzero index only at a new extreme or a turn, so walking back finds the
        // bar of the current extreme.
        while (rows[extreme].index == 0) {
            --extreme;  // stops at lastTurn at the latest, whose index is itself
        }
        from = resumeRow;
    } else if (canResume && turns.empty()) {
        from = resumeRow;  // still looking for the first swing
    } else {
        // Starting over clears every turn, and the rows from bar 1 are rewritten below.
        turns.clear();
        lastTurn = 0;
        rows[0] = ZigZagRow{};
        mark(0, Signal::kNone);
    }

    if (!swinging) {
        const double first = px.close[0];
        // Compares each close with bar 0's close, in percent of the current close. Example: 100
        // then 106 gives 6 / 106 = 5.66 percent, beyond a threshold of 5. On a swing the loop's
        // increment still runs, so the main loop begins at the bar after it.
        for (; from < count && !swinging; ++from) {
            const double close = px.close[from];
            const double change = PercentOf(close - first, close);
            if (std::fabs(change) > thresholdPercent) {
                swinging = true;
                extreme = from;
                lastTurn = static_cast<int>(from);
                up = change > 0;
                // An upward first swing starts its leg at that bar's high and marks a sell; a
                // downward swing starts at the low and marks a buy.
                level = up ? px.high[from] : px.low[from];
                rows[from] = ZigZagRow{static_cast<double>(from), level, static_cast<std::uint8_t>(up)};
                // The {0, 0} entry makes turns nonempty from the first swing on, which lets later
                // calls resume.
                turns.push_back(ZigZagTurn{0, 0});
                mark(from, up ? Signal::kSell : Signal::kBuy);
            } else {
                rows[from] = ZigZagRow{};
                mark(from, Signal::kNone);
            }
        }
        if (!swinging) {
            return;
        }
    }

    // Each bar either extends the leg (a new high when up or a new low when down, with ties
    // counting) or reverses it when the retreat from the leg's extreme passes the threshold, in
    // percent of the current low or high. Example: an up leg at 100 with a low of 94 retreats 6 /
    // 94 = 6.38 percent, a turn for threshold 5.
    for (std::size_t k = from; k < count; ++k) {
        const double high = px.high[k];
        const double low = px.low[k];
        double index = 0.0;
        Signal signal = Signal::kNone;
        if (up) {
            if (high >= level) {
                extreme = k;
                level = high;
                index = static_cast<double>(k);
            } else if (PercentOf(std::fabs(low - level), low) > thresholdPercent) {
                // Records the confirmed top with 1 before extreme moves to the new leg; the down
                // branch records a bottom with 0.
                turns.push_back(ZigZagTurn{static_cast<std::int32_t>(extreme), 1});
                level = low;
                up = false;
                extreme = k;
                lastTurn = static_cast<int>(k);
                index = static_cast<double>(k);
                signal = Signal::kSell;
            }
        } else {
            if (low <= level) {
                extreme = k;
                level = low;
                index = static_cast<double>(k);
            } else if (PercentOf(std::fabs(high - level), high) > thresholdPercent) {
                turns.push_back(ZigZagTurn{static_cast<std::int32_t>(extreme), 0});
                level = high;
                up = true;
                extreme = k;
                lastTurn = static_cast<int>(k);
                index = static_cast<double>(k);
                signal = Signal::kBuy;
            }
        }
        // index is k only at a new extreme or a turn, and 0 otherwise. Level and direction are
        // written on every row, and a resumed run reads them back.
        rows[k] = ZigZagRow{index, level, static_cast<std::uint8_t>(up)};
        mark(k, signal);
    }
}

}  // namespace indicators
