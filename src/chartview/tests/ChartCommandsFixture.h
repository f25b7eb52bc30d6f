#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/ChartOrderDialogs.h"
#include "chartview/ChartCommands.h"
#include "marketdata/DrawnData.h"
#include "trading/tests/DescribedAutoPilotEngine.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace chart_commands_test {

using document_test::kNoValue;

// The view the commands serve: records what they ask it to draw.
class RecordingTarget : public ChartCommandTarget {
public:
    void RenderChart(int chartId) override { rendered.push_back(chartId); }
    void RedrawNow() override { ++redraws; }
    void InvalidateView() override { ++invalidations; }
    void BeginWaitCursor() override { events.push_back("wait"); }
    void EndWaitCursor() override { events.push_back("done"); }

    std::vector<int> rendered;
    // The wait cursor's turns, and what the tests note between them.
    std::vector<std::string> events;
    int redraws = 0;
    int invalidations = 0;
};

// The order dialogs: records the orders the entry dialog was opened on.
class RecordingOrderDialogs : public ChartOrderDialogs {
public:
    int AskDontAsk(const std::string&, const std::string&, UINT, int, const std::string&) override {
        return IDYES;
    }
    int ConfirmOrder(const OrderConfirmation&, bool&) override { return IDOK; }
    int EditOrder(const TRAPI::DrawnOrder& order) override;

    std::vector<std::string> edited;
};

// A document with a recording view and one daily chart of "EURUSD" with 40
// bars, made current and clicked, and the chart commands of a recording
// target on it. Drawn orders, tools and panes come from the helpers.
class ChartCommandsFixture : public document_test::DocumentFixture {
protected:
    explicit ChartCommandsFixture(int connType = document_test::kForexConn);
    ~ChartCommandsFixture() override;

    // The command, with the click state set as a right-click on the chart
    // leaves it.
    bool Run(int id);
    // The command's state for a right-click on the chart.
    ChartCommandState State(int id);
    ChartClickState& Click() { return m_commands.Click(); }

    // Panes of these indicator types (pane 0 the lowest), each indicator
    // cached in the series.
    void MakePanes(const std::vector<std::vector<int>>& panes);
    std::vector<int> Types(int pane) const;
    std::uint32_t Id() const { return static_cast<std::uint32_t>(m_chartId); }
    TRAPI::DrawnData& Series() { return *m_chart->GetChartData(); }
    bool Cached(int type, int pane, int slot) {
        return Series().SaveIndicatorDefaults(Id(), type, pane, slot);
    }
    // A line tool drawn in the pane on its indicator at the position, or in
    // the price area for pane -1; the new tool.
    DrawingTool* DrawLine(int pane, int position);
    // Where each tool stands (pane, position; -1, 0 the price area), in order.
    std::vector<std::pair<int, int>> ToolPlaces() const;
    // Drawn orders of these ids on the chart.
    void PutOrders(const std::vector<std::string>& ids);
    // The series of the chart auto-traded by a strategy trading that.
    void AutoTrade(const marketdata::TradedSystems& traded);
    std::vector<std::string> PromptTexts() const;
    std::vector<int> HintValues(int hint) const { return m_view.ValuesOf(hint); }

    // Bound before the chart is opened, so that its series has an engine.
    trading_testing::ScopedDescribedEngines m_engines;
    std::shared_ptr<CChart> m_chart;
    int m_chartId = -1;
    RecordingTarget m_target;
    ChartCommands m_commands;
    RecordingOrderDialogs m_dialogs;

private:
    ChartOrderDialogs* m_previousDialogs = nullptr;
};

}  // namespace chart_commands_test
