#pragma once

// What the indicator targets share: indicators made by the program's
// factory, computed over a series of daily bars that every chart shows, with
// the settings file in the process's private folder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "PrivateFolder.h"
#include "foundation/Edition.h"
#include "indicators/IndicatorChart.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorCache.h"
#include "marketdata/SeriesOwner.h"
#include "platform/Archive.h"

namespace fuzzing {

inline constexpr std::uint32_t kChart = 7;
inline constexpr int kPane = 1;
inline constexpr int kSlot = 0;
inline constexpr int kDailyMinutes = 1440;
inline constexpr std::uint8_t kFileVersion = 17;
// Indicator codes with a class: 0 to 42, and the moving-average maximum.
inline constexpr int kHighestCode = 42;
inline constexpr int kMovingAverageMaximum = 101;

// Sixty daily bars of a walk; every chart shows them while it lives.
class IndicatorSeries {
public:
    IndicatorSeries() {
        static const bool bound = [] {
            UsePrivateFolders();
            SetEdition(foundation::kEditionFutures);
            marketdata::BindSeriesOwner(std::make_shared<Owner>());
            indicators::BindIndicatorFactory();
            indicators::BindIndicatorChartLookup([](std::uint32_t, int) {
                return indicators::IndicatorChart{Shown(), 0, 5};
            });
            return true;
        }();
        static_cast<void>(bound);
        TRAPI::PriceSeries bars;
        double close = 50.0;
        for (int day = 0; day < 60; ++day) {
            const double open = close + (day % 7 - 3) * 0.25;
            close = open + (day % 5 - 2) * 0.4;
            PriceRecord bar;
            bar.Reset();
            bar.SetDate(plat::OleDate(2009, 1, 2).Raw() + day);
            bar.SetField(PriceField::kTradeOpen, open)
                .SetField(PriceField::kTradeHigh, std::max(open, close) + 1);
            bar.SetField(PriceField::kTradeLow, std::min(open, close) - 1)
                .SetField(PriceField::kTradeClose, close);
            bars[bar.GetDate()] = bar;
        }
        series.InsertBar(kDailyMinutes, kDailyMinutes, bars, "X", plat::OleDate(2000, 1, 1));
        Shown() = &series;
    }
    ~IndicatorSeries() { Shown() = nullptr; }
    IndicatorSeries(const IndicatorSeries&) = delete;
    IndicatorSeries& operator=(const IndicatorSeries&) = delete;

    // Every value of every line of the indicator at the place, computed.
    void Compute(int code) {
        constexpr int kHighestSeriesCode = 200;
        for (int seriesCode = 0; seriesCode <= kHighestSeriesCode; ++seriesCode) {
            if (marketdata::IndicatorTypeForSeries(seriesCode, kPane) != code) {
                continue;
            }
            for (int bar = 0; bar < series.GetBarCount(); ++bar) {
                series.IndicatorValue(kChart, seriesCode, kPane, kSlot, bar);
            }
        }
    }

    TRAPI::DrawnData series;

private:
    class Owner : public marketdata::SeriesOwner {
    public:
        double GetPipSize(const std::string&) override { return 0.01; }
        void ToExchangeTime(const std::string&, plat::OleDate&) override {}
        bool DynamicIndicatorUpdates() override { return false; }
        const foundation::MarketTraits& Traits() const override { return m_traits; }

    private:
        foundation::MarketTraits m_traits;
    };

    static TRAPI::DrawnData*& Shown() {
        static TRAPI::DrawnData* shown = nullptr;
        return shown;
    }
};

// The workspace block of the series' indicator at the place, without the
// presence byte before it.
inline std::string WrittenBlock(TRAPI::DrawnData& series, int code) {
    plat::ArchiveWriter out;
    if (!series.SerializeIndicator(out, kChart, code, kPane, kSlot, kDailyMinutes, kFileVersion)) {
        std::abort();
    }
    const std::string written = out.Take();
    if (written.empty() || written[0] != 1) {
        std::abort();
    }
    return written.substr(1);
}

// A block written reads back, into a series of its own, and writes again
// unchanged.
inline void ExpectBlockRoundTrip(TRAPI::DrawnData& series, int code) {
    const std::string written = WrittenBlock(series, code);
    TRAPI::DrawnData again;
    plat::ArchiveReader in(written);
    if (!again.SerializeIndicator(in, kChart, code, kPane, kSlot, kDailyMinutes, kFileVersion) ||
        !in.AtEnd() || WrittenBlock(again, code) != written) {
        std::abort();
    }
}

}  // namespace fuzzing
