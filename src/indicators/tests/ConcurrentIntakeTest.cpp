// Quotes and merged history bars arriving on one thread while the chart's
// indicators compute on another and the GUI reads the bars on a third.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "indicators/Indicator_Data.h"
#include "indicators/tests/IndicatorEngineTestSupport.h"
#include "marketdata/QuoteTick.h"
#include "platform/OleDate.h"

namespace indicators::test {
namespace {

constexpr int kSeedDays = 60;
constexpr int kLiveDays = 40;
constexpr int kQuotesPerDay = 6;
constexpr int kMergeEvery = 5;  // every fifth live day a history reply re-delivers it
constexpr int kIndicatorRounds = 30;
constexpr int kReaderRounds = 200;

// Moving average line 1 on the price pane and RSI in pane 1, as a chart
// shows them. The RSI resumes its running averages from single precision,
// so resumed rows agree with fresh ones to that precision only.
struct Line {
    int seriesCode;
    int pane;
    int slot;
    double resumeTolerance;
};
constexpr Line kLines[] = {{95, Indicator_Data::kPricePane, Indicator_Data::kOverlaySlot, 0.0},
                           {16, 1, 0, 1e-6}};

// Live quote k of a day: its prices rise through the day, so a bar of n
// quotes opens and has its low at the first, and closes at its high, the
// n-th, with volume n.
double QuotePrice(int day, int k) {
    return 40.0 + day * 0.25 + k * 0.01;
}

double DayDate(int day) {
    return DailyBar(day, 1, 1, 1, 1).GetDate();
}

QuoteTick LiveQuote(int day, int k) {
    QuoteTick quote;
    quote.time = plat::OleDate(DayDate(day) + (9 * 60 + k) / 1440.0);
    quote.last = QuotePrice(day, k);
    quote.volumeIncrement = 1;
    return quote;
}

// The whole day as a history reply carries it.
PriceRecord MergedBar(int day) {
    PriceRecord bar = DailyBar(day, QuotePrice(day, 0), QuotePrice(day, kQuotesPerDay - 1),
                               QuotePrice(day, 0), QuotePrice(day, kQuotesPerDay - 1));
    bar.SetVolume(kQuotesPerDay);
    return bar;
}

// An empty text when the live bar is whole: its fields all belong to one
// moment of its day's quotes.
std::string TornFields(const PriceRecord& bar) {
    const int day = static_cast<int>(std::lround(bar.GetDate() - DayDate(0)));
    if (day < kSeedDays) {
        return {};
    }
    const std::int64_t quotes = bar.GetVolume();
    if (quotes < 1 || quotes > kQuotesPerDay) {
        return "day " + std::to_string(day) + " volume " + std::to_string(quotes);
    }
    const double open = bar.GetField(PriceField::kTradeOpen);
    const double high = bar.GetField(PriceField::kTradeHigh);
    const double low = bar.GetField(PriceField::kTradeLow);
    const double close = bar.GetField(PriceField::kTradeClose);
    const double first = QuotePrice(day, 0);
    const double latest = QuotePrice(day, static_cast<int>(quotes) - 1);
    if (open != first || low != first || high != latest || close != latest) {
        return "day " + std::to_string(day) + " after " + std::to_string(quotes) +
               " quotes: " + std::to_string(open) + " " + std::to_string(high) + " " + std::to_string(low) +
               " " + std::to_string(close);
    }
    return {};
}

std::vector<double> LineValues(TRAPI::DrawnData& series, std::uint32_t chartId, const Line& line) {
    std::vector<double> values;
    const int count = series.GetBarCount();
    for (int bar = 0; bar < count; ++bar) {
        values.push_back(series.IndicatorValue(chartId, line.seriesCode, line.pane, line.slot, bar));
    }
    return values;
}

TEST(ConcurrentIntakeTest, IndicatorsAndReadersMeetOnlyWholeBarsAndEndOnTheFinalOnes) {
    EngineFixture fixture;
    fixture.Fill(DailyWalk(kSeedDays));
    for (const Line& line : kLines) {
        LineValues(fixture.series, EngineFixture::kChart, line);  // cached as an open chart has them
    }

    std::latch start(3);
    std::thread intake([&] {
        start.arrive_and_wait();
        for (int day = kSeedDays; day < kSeedDays + kLiveDays; ++day) {
            for (int k = 0; k < kQuotesPerDay; ++k) {
                fixture.series.AddQuote(LiveQuote(day, k), "X");
            }
            if ((day - kSeedDays) % kMergeEvery == kMergeEvery - 1) {
                const PriceRecord bar = MergedBar(day);
                TRAPI::PriceSeries history{{bar.GetDate(), bar}};
                fixture.series.InsertBar(1440, 1440, history, "X", plat::OleDate(bar.GetDate()));
            }
        }
    });
    std::thread indicators([&] {
        start.arrive_and_wait();
        for (int round = 0; round < kIndicatorRounds; ++round) {
            for (const Line& line : kLines) {
                for (const double value : LineValues(fixture.series, EngineFixture::kChart, line)) {
                    ASSERT_FALSE(std::isnan(value));
                }
            }
        }
    });
    std::vector<std::string> torn;
    std::thread reader([&] {
        start.arrive_and_wait();
        std::size_t seen = 0;
        for (int round = 0; round < kReaderRounds; ++round) {
            const TRAPI::LockedBars bars = fixture.series.LockBars();
            if (bars.size() < seen) {
                torn.push_back("the series shrank to " + std::to_string(bars.size()) + " bars");
            }
            seen = bars.size();
            for (std::size_t i = 0; i < bars.size(); ++i) {
                if (i > 0 && !(bars[i - 1].GetDate() < bars[i].GetDate())) {
                    torn.push_back("bar " + std::to_string(i) + " out of order");
                }
                if (std::string fault = TornFields(bars[i]); !fault.empty()) {
                    torn.push_back(std::move(fault));
                }
            }
        }
    });
    intake.join();
    indicators.join();
    reader.join();

    EXPECT_TRUE(torn.empty()) << torn.front();
    ASSERT_EQ(fixture.series.GetBarCount(), kSeedDays + kLiveDays);
    for (const PriceRecord& bar : fixture.series.LockBars()) {
        ASSERT_EQ(TornFields(bar), "");
    }
    PriceRecord last;
    fixture.series.MoveLast(last);
    EXPECT_EQ(last.GetVolume(), kQuotesPerDay);

    // Quotes folded into the last bar do not reset the indicators, so the
    // chart's step asks for them again as the next new bar would; the
    // resumed rows must equal a fresh computation on the final bars.
    fixture.series.ResetIndicator(0xFFFFFFFFu, -1, -1, 0, false);
    for (const Line& line : kLines) {
        const std::vector<double> resumed = LineValues(fixture.series, EngineFixture::kChart, line);
        const std::vector<double> fresh = LineValues(fixture.series, EngineFixture::kOtherChart, line);
        ASSERT_EQ(resumed.size(), fresh.size());
        for (std::size_t bar = 0; bar < fresh.size(); ++bar) {
            EXPECT_NEAR(resumed[bar], fresh[bar], line.resumeTolerance)
                << "series code " << line.seriesCode << " bar " << bar;
        }
        EXPECT_NE(fresh[kSeedDays], -1.0) << "series code " << line.seriesCode;
    }
}

}  // namespace
}  // namespace indicators::test
