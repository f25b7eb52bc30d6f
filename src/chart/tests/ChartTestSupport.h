#pragma once

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/tools/DrawingTool.h"
#include "indicators/IndicatorChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorServices.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/SeriesOwner.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/tests/FakeBackEnd.h"

namespace chart_test {

inline constexpr char kSymbol[] = "ES";
inline constexpr int kFuturesConn = 0x00004;  // futures market, futures broker
inline constexpr int kForexConn = 0x10001;

// A back-end whose price step and money values a test sets.
class ChartBackEnd : public trading_testing::FakeBackEnd {
public:
    explicit ChartBackEnd(int connType);

    double pipSize = 0.25;
    double initialMargin = 0.0;
    double pipCost = 0.0;
    double pointsPerMoney = 1.0;

    // The time frames whose series were opened, in order.
    std::vector<int> openedMinutes;

    std::shared_ptr<TRAPI::DrawnData> OpenBarSeries(const std::string& symbol, int minutes) override {
        openedMinutes.push_back(minutes);
        return FakeBackEnd::OpenBarSeries(symbol, minutes);
    }
    double GetPipSize(const std::string&) override { return pipSize; }
    double GetInitialMargin(const std::string&, int) override { return initialMargin; }
    double GetPipCost(const std::string&) override { return pipCost; }
    double MoneyToPoints(const std::string&, double money) override { return money * pointsPerMoney; }
};

// An open document with one chart view: it records the hints and renders.
class RecordingDocument : public ChartDocument, public ChartViewSink {
public:
    static constexpr int kNoValue = INT_MIN;

    std::vector<ChartViewSink*> GetChartViews() override { return {this}; }
    int GetCurrentChartId() const override { return currentChartId; }
    void UpdateAllViews(int hint, const int* value) override {
        hints.emplace_back(hint, value ? *value : kNoValue);
    }
    int GetMaximizedChartId() const override { return maximizedChartId; }
    void SetMaximizedChartId(int chartId) override { maximizedChartId = chartId; }
    void SetActiveChart(int chartId) override { activeChartId = chartId; }
    bool IsAutofollowPlay() const override { return autofollow; }
    void ApplyPlayDateAgain() override { ++playDatesApplied; }
    void RenderChart(int chartId) override { rendered.push_back(chartId); }
    int GetMouseMode() const override { return mouseMode; }
    void SetMouseMode(int mode) override { mouseMode = mode; }
    void SetHighlightedBar(int index) override { highlightedBar = index; }
    void SetModified() override { modified = true; }
    std::unique_ptr<DrawingTool> TakePendingTool() override { return nullptr; }
    plat::OleDate GetPlayDate() const override { return playDate; }
    TextKeyState GetKeyState() const override { return keyState; }
    void SetRedrawSuspended(bool suspended) override { redrawSuspended.push_back(suspended); }
    QuickOrderSettings GetQuickOrderSettings() const override { return quickOrders; }
    std::vector<std::shared_ptr<CChart>> GetCharts() const override { return charts; }
    int GetGridRows() const override { return gridRows; }
    int GetGridColumns() const override { return gridColumns; }
    void DeleteChart(int chartId) override { deletedCharts.push_back(chartId); }
    bool RemoveChartFromGrid(int chartId) override {
        removedFromGrid.push_back(chartId);
        return true;
    }
    void ShowChartWindow() override { ++chartWindowShown; }
    void RefreshChartViews(int chartId) override { refreshedCharts.push_back(chartId); }
    // The values of the hints sent with this number, in order.
    std::vector<int> HintValues(int hint) const {
        std::vector<int> values;
        for (const auto& [number, value] : hints) {
            if (number == hint) {
                values.push_back(value);
            }
        }
        return values;
    }

    int currentChartId = -1;
    int maximizedChartId = -1;
    int activeChartId = -1;
    bool autofollow = false;
    int playDatesApplied = 0;
    std::vector<std::pair<int, int>> hints;
    std::vector<int> rendered;
    int mouseMode = 32833;
    // A replay standing after every bar.
    plat::OleDate playDate{9999, 12, 31};
    TextKeyState keyState;
    int highlightedBar = 0;
    bool modified = false;
    std::vector<bool> redrawSuspended;
    QuickOrderSettings quickOrders;
    std::vector<std::shared_ptr<CChart>> charts;
    int gridRows = 1;
    int gridColumns = 1;
    std::vector<int> deletedCharts;
    std::vector<int> removedFromGrid;
    int chartWindowShown = 0;
    std::vector<int> refreshedCharts;
};

// A bar of trading day `day` (0 is Monday 5 January 2009; weekends skipped)
// with trade prices only.
PriceRecord DailyBar(int day, double open, double high, double low, double close);
plat::OleDate TradingDay(int day);

// Settings in a temporary folder, recording services, a back-end that the
// charts are made with and that is bound as the series owner, the indicator
// factory and a lookup of the indicators' charts, and an open document.
class ChartFixture : public ::testing::Test {
protected:
    explicit ChartFixture(int connType = kFuturesConn);
    ~ChartFixture() override;

    // The chart's series at its time frame, filled with the bars.
    std::shared_ptr<TRAPI::DrawnData> Fill(CChart& chart, const std::vector<PriceRecord>& bars);
    // A chart of the symbol held by the document and shown by the lookup of
    // the indicators' charts; the document's records start after it.
    std::unique_ptr<CChart> MakeChart(const std::string& symbol = kSymbol, int mode = CChart::kDailyMode);

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    std::shared_ptr<ChartBackEnd> m_api;
    // The trading interface MakeChart gives its charts: the back-end, unless
    // a fixture brings its own.
    std::shared_ptr<TRAPI::TradingApi> m_sessionApi = m_api;
    RecordingDocument m_document;
    CChart* m_shown = nullptr;

private:
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    marketdata::IndicatorFactory m_previousFactory;
    indicators::IndicatorChartLookup m_previousLookup;
};

}  // namespace chart_test
