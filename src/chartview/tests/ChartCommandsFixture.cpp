/*
 * Sets up the chart-command tests. The constructor opens, fills and lays out one daily chart,
 * makes it current and binds recording order dialogs, and the destructor restores the previous
 * binding. Run and State fill in the clicked chart when the click state holds none, so a test only
 * sets what differs. The helpers build indicator panes, draw line tools by simulated mouse drags,
 * report where tools stand, place drawn orders and mark the series auto-traded. The constructor
 * and DrawLine clear the hints, renders and modified flag they leave, so later checks see only the
 * command under test.
 */
#include "chartview/tests/ChartCommandsFixture.h"

#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "marketdata/DrawnData.h"
#include "platform/TextMetrics.h"
#include "trading/DrawnOrder.h"
#include "trading/Order_Local.h"

namespace chart_commands_test {

namespace {

// Passed to SetToolCommand so that the next drag draws a line tool.
constexpr int kLineToolCommand = 32836;

}  // namespace

// Records which order the entry dialog opened on and answers as if it were confirmed.
int RecordingOrderDialogs::EditOrder(const TRAPI::DrawnOrder& order) {
    edited.push_back(order.GetOrderId());
    return IDOK;
}

// BindChartOrderDialogs returns the binding it replaces, which the destructor puts back.
ChartCommandsFixture::ChartCommandsFixture(int connType)
    : document_test::DocumentFixture(connType),
      m_commands(*m_document, m_target),
      m_previousDialogs(BindChartOrderDialogs(&m_dialogs)) {
    m_chart = Open("EURUSD", CChart::kDailyMode);
    m_chartId = m_chart->GetChartId();
    Fill(*m_chart, 40);
    m_document->SetActiveChart(m_chartId, true);
    // An 800 by 600 layout gives the regions and pane rects that DrawLine takes its coordinates
    // from.
    m_chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
    // Setting up counts as no change, so tests start unmodified with empty view records.
    m_document->SetModifiedFlag(false);
    m_view.hints.clear();
    m_view.rendered.clear();
}

ChartCommandsFixture::~ChartCommandsFixture() {
    BindChartOrderDialogs(m_previousDialogs);
}

// A chart id of -1 means no chart is clicked. Filling it lets a test that sets only a pane or date
// act on the fixture chart.
bool ChartCommandsFixture::Run(int id) {
    if (m_commands.Click().chartId == -1) {
        m_commands.Click().chartId = m_chartId;
    }
    return m_commands.Execute(id);
}

ChartCommandState ChartCommandsFixture::State(int id) {
    if (m_commands.Click().chartId == -1) {
        m_commands.Click().chartId = m_chartId;
    }
    return m_commands.GetState(id);
}

// p is the pane index and j the position within it. Reading each indicator's setting through the
// series with the true flag caches it.
void ChartCommandsFixture::MakePanes(const std::vector<std::vector<int>>& panes) {
    for (int p = 0; p < static_cast<int>(panes.size()); ++p) {
        for (int j = 0; j < static_cast<int>(panes[p].size()); ++j) {
            auto entry = std::make_unique<PaneIndicator>();
            entry->type = panes[p][j];
            // ASSERT_TRUE in a void helper returns from the helper on failure, and the test
            // carries on.
            ASSERT_TRUE(m_chart->SetPaneIndicator(p, j, std::move(entry)));
            Series().IndicatorInt(Id(), panes[p][j], p, j, true, 0, 0);
        }
    }
    // The layout is redone so the new panes get rects before DrawLine uses them.
    m_chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
}

std::vector<int> ChartCommandsFixture::Types(int pane) const {
    std::vector<int> types;
    const IndicatorPane* indicators = m_chart->GetPane(pane);
    // A missing pane gives an empty list rather than a null dereference.
    for (int j = 0; indicators != nullptr && j < indicators->GetIndicatorCount(); ++j) {
        types.push_back(indicators->GetIndicator(j)->type);
    }
    return types;
}

// A negative pane draws at mid-height of the price area. Otherwise the entry and pane are made
// active first so the tool attaches to that indicator. The drag runs from x=100 to 140 at a fixed
// y.
DrawingTool* ChartCommandsFixture::DrawLine(int pane, int position) {
    int y = 0;
    if (pane < 0) {
        const RECT& price = m_chart->GetRect(kRegionPriceArea);
        y = (price.top + price.bottom) / 2;
    } else {
        const IndicatorPane::Rect& rect = m_chart->GetPane(pane)->GetRect();
        m_chart->GetPane(pane)->SetActiveEntry(position);
        m_chart->SetActivePane(pane);
        y = (rect.top + rect.bottom) / 2;
    }
    const std::size_t before = m_chart->GetTools().size();
    m_document->SetToolCommand(kLineToolCommand);
    m_chart->OnLButtonDown(0, 100, y);
    m_chart->OnMouseMove(0, 140, y);
    m_chart->OnLButtonUp(0, 140, y);
    // Back to the pointer so later clicks select rather than draw.
    m_document->SetToolCommand(kModePointer);
    // Drawing is part of the setting up: what it told and changed is not
    // the command's.
    m_view.hints.clear();
    m_view.rendered.clear();
    m_document->SetModifiedFlag(false);
    EXPECT_EQ(m_chart->GetTools().size(), before + 1);
    // The size check above only records a failure, so an empty tool list still returns nullptr.
    return m_chart->GetTools().empty() ? nullptr : m_chart->GetTools().back().get();
}

std::vector<std::pair<int, int>> ChartCommandsFixture::ToolPlaces() const {
    std::vector<std::pair<int, int>> places;
    for (const auto& tool : m_chart->GetTools()) {
        // Place code 0 is the price area. Otherwise the pane is a letter counted from 'A', so 'B'
        // gives pane 1.
        if (tool->GetPlaceCode() == 0) {
            places.emplace_back(-1, 0);
        } else {
            places.emplace_back(tool->GetPlacePane() - 'A', tool->GetPlacePosition());
        }
    }
    return places;
}

// Replaces the API's collected orders with fresh local orders of these ids, then syncs the chart's
// drawn orders from them.
void ChartCommandsFixture::PutOrders(const std::vector<std::string>& ids) {
    auto& orders = m_api->GetAnswers().collectedOrders;
    orders.clear();
    for (const std::string& id : ids) {
        auto order = std::make_shared<TRAPI::Order_Local>();
        order->SetId(id);
        orders[id] = order;
    }
    m_chart->SyncDrawnOrders(*m_api, false, 1);
}

void ChartCommandsFixture::AutoTrade(const marketdata::TradedSystems& traded) {
    // The reference dynamic_cast throws std::bad_cast unless the series' engine is a
    // DescribedEngine, which m_engines provides.
    dynamic_cast<trading_testing::DescribedEngine&>(*Series().GetAutoPilot()).traded = traded;
    Series().SetAutoTradedFlag(true);
}

std::vector<std::string> ChartCommandsFixture::PromptTexts() const {
    std::vector<std::string> texts;
    for (const auto& prompt : const_cast<ChartCommandsFixture*>(this)->m_services.Prompter().Prompts()) {
        texts.push_back(prompt.text);
    }
    return texts;
}

}  // namespace chart_commands_test
