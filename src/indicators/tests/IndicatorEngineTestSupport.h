#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "indicators/IndicatorChart.h"
#include "indicators/Indicator_Data.h"
#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorServices.h"
#include "marketdata/SeriesOwner.h"
#include "testing/TestEnvironment.h"

namespace indicators::test {

// A daily bar of the walk used by the engine tests, dated day 0 = 2 Jan 2009.
PriceRecord DailyBar(int day, double open, double high, double low, double close);

// A deterministic walk of n daily bars with distinct prices.
std::vector<PriceRecord> DailyWalk(int count);

// The same walk with distinct daily volumes and intraday counts, so reading
// the wrong one shows.
std::vector<PriceRecord> WalkWithVolume(int count);

// One series shown on every chart (while chartExists), with a temporary settings file, the
// indicator factory and chart lookup bound, and a trading interface that
// lets the series take bars and quotes. Everything is put back afterwards.
class EngineFixture {
public:
    static constexpr std::uint32_t kChart = 7;
    static constexpr std::uint32_t kOtherChart = 8;

    EngineFixture();
    ~EngineFixture();
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    // Rebuilds the series from these daily bars.
    void Fill(const std::vector<PriceRecord>& bars);
    // A trade quote on a day after the last bar, which opens a new bar and
    // resets the series' indicators keeping their rows.
    void QuoteNewDay(int day, double price);

    TRAPI::DrawnData series;
    int priceRow = 0;
    int timeFrameMode = 5;  // daily
    bool chartExists = true;
    std::vector<int> lookedUpMinutes;

private:
    testing_support::TestEnvironment m_environment;
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    marketdata::IndicatorFactory m_previousFactory;
    IndicatorChartLookup m_previousLookup;
};

// The chart the engine tests show their series on.
inline constexpr std::uint32_t kChart = EngineFixture::kChart;
// Where an overlay sits: the price pane's overlay slot.
inline constexpr int kOverlayPane = Indicator_Data::kPricePane;
inline constexpr int kOverlaySlot = Indicator_Data::kOverlaySlot;

}  // namespace indicators::test
