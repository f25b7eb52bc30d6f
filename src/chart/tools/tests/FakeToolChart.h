#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/ToolChart.h"
#include "foundation/Edition.h"
#include "testing/TestEnvironment.h"

namespace tools_test {

// A chart of daily bars 10 pixels apart: bar i (from 5 January 2026) has
// its slot centre at column 100 + 10 i; price p lies on row 1000 - 10 p.
class FakeToolChart final : public ToolChart {
public:
    static constexpr int kSpacing = 10;
    static constexpr int kFirstColumn = 100;

    // Shared so a test can change the chart after handing it to a tool.
    struct State {
        int spacing = kSpacing;
        std::map<int, ToolPaneScale> panes;
        // Bars that snapping sees: index -> high, low, close, open.
        std::map<int, std::array<double, 4>> bars;
        int firstBar = 0;
        int currentBar = -1;
    };

    explicit FakeToolChart(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    static plat::OleDate BarDate(int i) { return plat::OleDate(2026, 1, 5) + plat::OleDateSpan(i, 0, 0, 0); }
    static int BarIndex(const plat::OleDate& date) {
        return static_cast<int>(std::floor(date.Raw() - BarDate(0).Raw() + 0.5));
    }
    static int Column(int bar) { return kFirstColumn + kSpacing * bar; }
    static int Row(double price) { return static_cast<int>(std::trunc(1000 - 10 * price)); }

    plat::OleDate XToBar(int x) const override {
        return BarDate(static_cast<int>(std::floor((x - kFirstColumn + kSpacing / 2.0) / kSpacing)));
    }
    int TimeToX(const plat::OleDate& date) const override { return Column(BarIndex(date)); }
    int PriceToY(double price) const override { return Row(price); }
    double YToPrice(int /*x*/, int y) const override { return (1000 - y) / 10.0; }
    int GetBarSpacingValue() const override { return m_state->spacing; }
    RECT GetPriceArea() const override { return RECT{0, 0, 800, 600}; }
    ToolPaneScale GetPaneScale(int pane, int /*position*/) const override {
        const auto found = m_state->panes.find(pane);
        return found != m_state->panes.end() ? found->second : ToolPaneScale{};
    }
    ToolSnapBar GetSnapBar(const plat::OleDate& bar) const override {
        const int i = BarIndex(bar);
        ToolSnapBar snap;
        snap.inRange = i >= m_state->firstBar && i <= m_state->currentBar;
        const auto found = m_state->bars.find(i);
        if (snap.inRange && found != m_state->bars.end()) {
            snap.prices = found->second;
        }
        return snap;
    }

private:
    std::shared_ptr<State> m_state;
};

// Settings in a scratch folder, and a chart state tools are made on.
class ToolTest : public ::testing::Test {
protected:
    ToolTest() { SetEdition(foundation::kEditionFutures); }

    std::unique_ptr<DrawingTool> Make(int kind) {
        return CreateDrawingTool(kind, std::make_unique<FakeToolChart>(m_chart));
    }
    template <class Tool>
    std::unique_ptr<Tool> MakeAs(int kind) {
        return std::unique_ptr<Tool>(static_cast<Tool*>(Make(kind).release()));
    }

    // Screen points as the renderer would produce them for tools whose
    // screen points are their points.
    static void Draw(DrawingTool& tool) {
        tool.ScreenPoints().clear();
        for (const DrawingToolPoint& point : tool.Points()) {
            const int x = FakeToolChart::Column(FakeToolChart::BarIndex(point.barDate)) +
                          static_cast<int>(std::trunc(point.offset * FakeToolChart::kSpacing / 2));
            tool.ScreenPoints().push_back(POINT{x, FakeToolChart::Row(point.price)});
        }
    }
    // A tool of the kind with snapping off.
    std::unique_ptr<DrawingTool> MakeUnsnapped(int kind) {
        std::unique_ptr<DrawingTool> tool = Make(kind);
        tool->SetFlag(ToolFlag::kSnap, false);
        return tool;
    }

    testing_support::TestEnvironment m_environment;
    std::shared_ptr<FakeToolChart::State> m_chart = std::make_shared<FakeToolChart::State>();
    const plat::OleDate m_time = plat::OleDate(2026, 2, 1, 12, 0, 0);
};

}  // namespace tools_test
