// The commands on the drawing tool or the drawn order under the last
// right-click.
#include <memory>
#include <mutex>
#include <optional>

#include "chart/CChart.h"
#include "chart/ChartOrderDialogs.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/ChartCommands.h"
#include "chartview/ChartCommandsTables.h"
#include "foundation/UpdateHints.h"
#include "trading/DrawnOrder.h"
#include "trading/DrawnOrderDisplay.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

using namespace chart_commands;

namespace {

// Help topics of the tool kinds: 102 + kind; the zoom box has none.
constexpr int kFirstToolHelpTopic = 102;

}  // namespace

// Deletes the tool under the last right-click. All tools are deselected first, and the clicked
// tool is passed to DeleteSelectedTool. The click's tool pointer is then dropped, since it would
// name a deleted object.
void ChartCommands::OnToolDelete() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        if (DrawingTool* tool = ClickedTool(*chart)) {
            chart->DeselectAllTools();
            chart->DeleteSelectedTool(tool);
            m_document.SetModifiedFlag(true);
            Render();
        }
    }
    m_click.tool = nullptr;
    ResetChart();
}

// Selects the clicked tool and flips its locked flag, or shows the Chart page when no tool was
// under the click. The flag change sends no hint and does not mark the document modified.
void ChartCommands::OnToolLock() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        if (DrawingTool* tool = ClickedTool(*chart)) {
            chart->SetSelectedTool(tool);
            tool->SetFlag(ToolFlag::kLocked, !tool->HasFlag(ToolFlag::kLocked));
        } else {
            m_document.UpdateAllViews(kHintShowPage, kSelectNothing);
        }
    }
    m_click.tool = nullptr;
    ResetChart();
}

// Acts only while the chart has a selected tool; the result of SendToolToBack decides whether the
// document is marked modified and redrawn.
void ChartCommands::OnToolSendToBack() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        const DrawingTool* tool = ClickedTool(*chart);
        if (tool != nullptr && chart->GetSelectedTool() != nullptr && chart->SendToolToBack(tool)) {
            m_document.SetModifiedFlag(true);
            Render();
        }
    }
    m_click.tool = nullptr;
    ResetChart();
}

// Adds a Schiff median to the clicked pitchfork at the part recorded in toolHit. ToolMenu stores
// -1 there when it removed the item, so then nothing happens. The time stamp comes from the
// trading server when there is an interface, else from the local UTC clock.
void ChartCommands::OnAddSchiffMedian() {
    if (m_click.toolHit < 0) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        if (const DrawingTool* fork = ClickedTool(*chart)) {
            if (DrawingTool* selected = chart->GetSelectedTool()) {
                // The previously selected tool loses its selection before the new tool is added.
                selected->SetSelected(false);
            }
            if (fork->GetType() == kToolPitchFork) {
                const std::shared_ptr<TRAPI::TradingApi> api = m_document.GetSession().TradingInterface();
                const plat::OleDate now = api ? api->GetServerTime() : plat::OleDate::NowUtc();
                if (chart->AddSchiffMedian(*fork, m_click.toolHit, now) != nullptr) {
                    // A new tool is a change to keep, and shows at once.
                    m_document.SetModifiedFlag(true);
                    m_document.UpdateAllViews(kHintShowPage, kToolPitchFork);
                    Render();
                }
            }
        }
    }
    m_click.tool = nullptr;
    ResetChart();
}

// ToolOrderState applies the same zoom test, so the item is greyed wherever this handler would do
// nothing.
void ChartCommands::OnToolHelp() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        if (const DrawingTool* tool = ClickedTool(*chart); tool != nullptr && tool->GetType() != kToolZoom) {
            m_document.ShowHelpTopic(kFirstToolHelpTopic + tool->GetType());
        }
    }
    m_click.tool = nullptr;
    ResetChart();
}

// A leg other than the order itself strips only that stop or limit and leaves the order; leg 0
// deletes the whole order. The hints, the modified flag and the click reset follow even without a
// chart or an interface.
void ChartCommands::OnOrderDelete() {
    if (m_click.orderId.empty()) {
        return;
    }
    const std::shared_ptr<CChart> chart = ClickedChart();
    const std::shared_ptr<TRAPI::TradingApi> api = m_document.GetSession().TradingInterface();
    if (chart && api) {
        // The leg the right-click hit: 0 the order itself, 1 its stop, 2 its limit.
        if (const int leg = chart->GetGrabbedPart(); leg != 0) {
            api->RemoveStopLimit(m_click.orderId, leg);
        } else {
            api->DeleteOrder(m_click.orderId, 0);
        }
    }
    m_document.UpdateAllViews(kHintSelection, kSelectNothing);
    m_document.SetModifiedFlag(true);
    ResetChart();
    m_click.orderId.clear();
}

// Copies the selected drawn order under the chart's order lock and releases the lock before the
// dialog opens, so the dialog never runs while the orders are locked.
void ChartCommands::OnOrderEdit() {
    if (m_click.orderId.empty()) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        std::optional<TRAPI::DrawnOrder> order;
        {
            const auto lock = chart->LockOrders();
            if (const auto found = chart->FindSelectedDrawnOrder(); found != chart->DrawnOrdersEnd()) {
                order.emplace(*found);
            }
        }
        // The dialog works on its own copy and makes the change itself.
        if (order) {
            GetChartOrderDialogs().EditOrder(*order);
        }
    }
    ResetChart();
    m_click.orderId.clear();
}

// Works on the document's active chart rather than ClickedChart. It finds the clicked order there
// and flips its show-text bit: the bit is set when it was clear and cleared when it was set.
void ChartCommands::OnOrderShowText() {
    if (m_click.orderId.empty()) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = m_document.GetActiveChart()) {
        const auto lock = chart->LockOrders();
        for (auto it = chart->DrawnOrdersBegin(); it != chart->DrawnOrdersEnd(); ++it) {
            if (it->GetOrderId() == m_click.orderId) {
                it->SetOrClearFlagBits(TRAPI::kShowText, (it->GetDisplay().showText & TRAPI::kShowText) == 0);
                break;
            }
        }
    }
    m_document.UpdateAllViews(kHintSelection, kSelectOrder);
    ResetChart();
    m_click.orderId.clear();
}

// Sends the chart's selected orders back; it neither resets the chart nor clears the clicked order
// id.
void ChartCommands::OnOrderSendToBack() {
    if (m_click.orderId.empty()) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        chart->SendSelectedOrdersToBack();
    }
}

// Only begins the chart's bracket attachment for the clicked order; nothing is sent to the trading
// interface here.
void ChartCommands::OnAddOco() {
    if (m_click.orderId.empty()) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        chart->BeginBracketAttach(m_click.orderId);
    }
    ResetChart();
    m_click.orderId.clear();
}

// reverse chooses between reversing and closing the position named by the clicked id; without an
// interface only the hint and the reset follow.
void ChartCommands::OnPosition(bool reverse) {
    if (m_click.orderId.empty()) {
        return;
    }
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_document.GetSession().TradingInterface()) {
        if (reverse) {
            api->ReversePosition(m_click.orderId);
        } else {
            api->ClosePosition(m_click.orderId);
        }
    }
    m_document.UpdateAllViews(kHintSelection, kSelectOrder);
    ResetChart();
    m_click.orderId.clear();
}

// States for the tool and order items. Any id not named here counts as an order item and is
// enabled while a drawn order id is recorded.
ChartCommandState ChartCommands::ToolOrderState(int id) const {
    const std::shared_ptr<CChart> chart = ClickedChart();
    if (!chart) {
        return {};
    }
    switch (id) {
        case ID_TOOL_DELETE:
            return {ClickedTool(*chart) != nullptr, false, false};
        case ID_TOOL_LOCK: {
            const DrawingTool* tool = ClickedTool(*chart);
            return {tool != nullptr, true, tool != nullptr && tool->HasFlag(ToolFlag::kLocked)};
        }
        case ID_TOOL_SEND_TO_BACK:
            return {ClickedTool(*chart) != nullptr && chart->GetSelectedTool() != nullptr, false, false};
        case ID_ADD_SCHIFF_MEDIAN: {
            const DrawingTool* tool = ClickedTool(*chart);
            return {tool != nullptr && tool->GetType() == kToolPitchFork && m_click.toolHit >= 0, false,
                    false};
        }
        case ID_TOOL_HELP: {
            const DrawingTool* tool = ClickedTool(*chart);
            return {tool != nullptr && tool->GetType() != kToolZoom, false, false};
        }
        default:
            return {!m_click.orderId.empty(), false, false};
    }
}
