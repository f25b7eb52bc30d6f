#include "marketdata/SeriesNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "marketdata/DrawnData.h"

namespace {

using TRAPI::PriceSeries;

PriceRecord Bar(double date) {
    PriceRecord bar;
    bar.SetDate(date);
    bar.SetField(PriceField::kTradeClose, date * 2);
    return bar;
}

// Days first to first + count - 1, each bar closing at twice its day.
PriceSeries Days(double first, int count) {
    PriceSeries series;
    for (int day = 0; day < count; ++day) {
        series.emplace_hint(series.end(), first + day, Bar(first + day));
    }
    return series;
}

// Whether the series holds exactly those days, in order, with their closes.
bool HoldsDays(const PriceSeries& series, double first, int count) {
    if (series.size() != static_cast<std::size_t>(count)) {
        return false;
    }
    double day = first;
    for (const auto& [date, bar] : series) {
        if (date != day || bar.GetDate() != day || bar.GetField(PriceField::kTradeClose) != day * 2) {
            return false;
        }
        ++day;
    }
    return true;
}

// Whatever the container does with its nodes, each series keeps its own
// records: the blocks of one never end up freed, reused or written by another.
// The series run past several blocks, large ones included.
TEST(SeriesNodes, EverySeriesKeepsItsOwnRecordsThroughCopiesMovesAndErasures) {
    constexpr int kBars = 20000;
    struct Case {
        const char* name;
        std::function<void(PriceSeries& a, PriceSeries& b)> act;
        int aFirst, aCount, bFirst, bCount;  // what each series holds after
    };
    const Case cases[] = {
        {"copy, then the original changes",
         [](PriceSeries& a, PriceSeries& b) {
             b = a;
             a.clear();
         },
         0, 0, 1, kBars},
        {"copy constructed, original gone",
         [](PriceSeries& a, PriceSeries& b) {
             auto copy = std::make_unique<PriceSeries>(a);
             a = PriceSeries();
             b = *copy;
             copy.reset();
         },
         0, 0, 1, kBars},
        {"moved, then the one moved from takes records again",
         [](PriceSeries& a, PriceSeries& b) {
             b = std::move(a);
             a = Days(100000, 10);
         },
         100000, 10, 1, kBars},
        {"swapped", [](PriceSeries& a, PriceSeries& b) { std::swap(a, b); }, 50000, 5, 1, kBars},
        {"erased and refilled, reusing the erased nodes",
         [](PriceSeries& a, PriceSeries&) {
             a.erase(a.begin(), a.find(1 + kBars / 2));
             for (int day = 1; day <= kBars / 2; ++day) {
                 a.emplace(day, Bar(day));
             }
         },
         1, kBars, 50000, 5},
    };
    for (const Case& c : cases) {
        PriceSeries a = Days(1, kBars);
        PriceSeries b = Days(50000, 5);
        c.act(a, b);
        EXPECT_TRUE(HoldsDays(a, c.aFirst, c.aCount)) << c.name;
        EXPECT_TRUE(HoldsDays(b, c.bFirst, c.bCount)) << c.name;
    }
}

// A series moved from shares its pool with the series it was moved into;
// both may then take records on threads of their own.
TEST(SeriesNodes, SeriesSharingAPoolGrowOnTwoThreads) {
    PriceSeries first = Days(1, 10);
    PriceSeries second = std::move(first);
    first.clear();
    std::thread other([&first] {
        for (int day = 0; day < 5000; ++day) {
            first.emplace_hint(first.end(), 1000 + day, Bar(1000 + day));
        }
    });
    for (int day = 10; day < 5000; ++day) {
        second.emplace_hint(second.end(), 1 + day, Bar(1 + day));
    }
    other.join();
    EXPECT_TRUE(HoldsDays(first, 1000, 5000));
    EXPECT_TRUE(HoldsDays(second, 1, 5000));
}

}  // namespace
