#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "indicators/kernels/IndicatorCalc.h"

// Bars and checks the kernel tests share.
namespace indicators::test {

inline PriceRecord Bar(double open, double high, double low, double close) {
    PriceRecord bar;
    bar.SetField(PriceField::kTradeOpen, open)
        .SetField(PriceField::kTradeHigh, high)
        .SetField(PriceField::kTradeLow, low)
        .SetField(PriceField::kTradeClose, close);
    return bar;
}

inline double CloseOf(const PriceRecord& bar) {
    return bar.GetField(PriceField::kTradeClose);
}

// Bars whose four prices all equal the close.
inline std::vector<PriceRecord> Closes(std::initializer_list<double> closes) {
    std::vector<PriceRecord> bars;
    for (double close : closes) {
        bars.push_back(Bar(close, close, close, close));
    }
    return bars;
}

// A deterministic walk of bars with distinct open, high, low and close, on a
// grid of cents so hand formulas and kernels see the same inputs.
inline std::vector<PriceRecord> Walk(std::size_t count, std::uint32_t seed = 7) {
    std::vector<PriceRecord> bars;
    double close = 100.0;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 16) % 201) - 100;  // -100 .. 100
    };
    for (std::size_t i = 0; i < count; ++i) {
        const double open = close + next() / 100.0;
        close = open + next() / 50.0;
        const double high = std::max(open, close) + (next() + 100) / 100.0;
        const double low = std::min(open, close) - (next() + 100) / 100.0;
        bars.push_back(Bar(open, high, low, close));
    }
    return bars;
}

// Values equal to the expected ones within rounding, row by row.
inline void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "row " << i;
    }
}

// The state of a kernel as its indicator object keeps it: result and scratch
// vectors plus the series' signal columns.
template <class State>
struct Run {
    State state{};
    SignalColumns signals;

    template <class Compute>
    void Over(Bars bars, Compute compute) {
        if (signals.size() < bars.size()) {
            signals.Resize(bars.size());
        }
        compute(bars, state, Signals(signals));
    }
};

// A computation over all bars equals one over the first bars (with the last
// of them still forming at another price) resumed over all bars: results and
// marks alike, bit for bit.
template <class State, class Compute>
void ExpectResumeMatchesFull(const std::vector<PriceRecord>& bars, std::size_t firstCount, Compute compute) {
    std::vector<PriceRecord> forming(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(firstCount));
    PriceRecord& last = forming.back();
    last.SetField(PriceField::kTradeClose, last.GetField(PriceField::kTradeClose) + 0.37)
        .SetField(PriceField::kTradeHigh, last.GetField(PriceField::kTradeHigh) + 0.5);

    Run<State> resumed;
    resumed.Over(forming, compute);
    resumed.Over(bars, compute);
    Run<State> fresh;
    fresh.Over(bars, compute);

    EXPECT_TRUE(resumed.state == fresh.state);
    ASSERT_EQ(resumed.signals.size(), fresh.signals.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        for (int pane = 0; pane < SignalColumns::kPanes; ++pane) {
            for (int slot = 0; slot < SignalColumns::kSlots; ++slot) {
                EXPECT_TRUE(resumed.signals.At(i, pane, slot) == fresh.signals.At(i, pane, slot))
                    << "signals of bar " << i << " at " << pane << "," << slot;
            }
        }
    }
}

// A computation over fewer bars than its rows hold (a series cut short)
// leaves them as a computation over those bars alone makes them.
template <class State, class Compute>
void ExpectShorterSeriesKeepsItsRows(const std::vector<PriceRecord>& bars, std::size_t fewer,
                                     Compute compute) {
    const std::vector<PriceRecord> first(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(fewer));
    Run<State> cut;
    cut.Over(bars, compute);
    cut.Over(first, compute);
    Run<State> fresh;
    fresh.Over(first, compute);
    EXPECT_TRUE(cut.state == fresh.state);
}

}  // namespace indicators::test
