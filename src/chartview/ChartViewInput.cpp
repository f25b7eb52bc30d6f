// The chart views' mouse and keyboard input: which chart an event belongs
// to, its hand-off to the document's router, the capture of a left press and
// the replay keys.
#include <QWidget>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartViewCore.h"
#include "chartview/ChartViewKeys.h"
#include "foundation/UpdateHints.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

namespace chart_views {
namespace {

// True only with a trading interface whose traits report an open replay; with no interface the
// replay keys need Ctrl.
bool ReplayOpen(const Session& session) {
    const std::shared_ptr<TRAPI::TradingApi> api = session.TradingInterface();
    return api && api->Traits().openReplay;
}

}  // namespace

// Uses the widget's current size and the document's grid size at each call, so it follows resizes
// and grid changes without cached state.
std::optional<std::pair<int, int>> ChartViewCore::TileAt(QPoint point) const {
    return TileAtPoint(m_surface.Widget().size(), m_document.GetGridColumns(), m_document.GetGridRows(),
                       point);
}

// Every input handler goes through here; the handlers repaint the whole view only when the router
// answers non-zero.
int ChartViewCore::Route(int column, int row, int event, int flags, QPoint point, int extra) {
    return m_document.OnChartMouse(column, row, event, static_cast<UINT>(flags), point.x(), point.y(), extra);
}

void ChartViewCore::OnLButtonDown(int flags, QPoint point) {
    // Capture starts with any left press, even outside every chart; the press tile is reset so a
    // press on empty space leaves it at -1,-1.
    m_captured = true;
    m_pressColumn = -1;
    m_pressRow = -1;
    if (const std::shared_ptr<CChart> chart = m_document.ChartAtPoint(point.x(), point.y())) {
        const int id = chart->GetChartId();
        // Activating another chart tells every view to select it in the list and that chart data
        // changed; pressing the current chart sends neither hint.
        if (m_document.GetActiveChartId() != id) {
            m_document.SetActiveChart(id, false);
            m_document.UpdateAllViews(kHintSelectChartInList, id);
            m_document.UpdateAllViews(kHintChartDataChanged);
        }
        const auto [column, row] = chart->GetGridCell();
        m_pressColumn = column;
        m_pressRow = row;
        int overlay = -1;
        if (chart->HitTestOverlayLegend(point.x(), point.y(), overlay)) {
            // The overlay's preference page opens; the chart does not get the press.
            chart->SetSelectedOverlay(overlay);
            m_document.UpdateAllViews(kHintShowOverlayPage, overlay);
        } else {
            Route(m_pressColumn, m_pressRow, KOVDoc::kLButtonDown, flags, point);
        }
    }
    // The view repaints after every left press, whether or not a chart took it.
    Repaint();
}

void ChartViewCore::OnLButtonUp(int flags, QPoint point) {
    m_captured = false;
    // In single-chart mode the release goes to the tile of the press, wherever the mouse is now.
    if (IsSingleChartMode()) {
        if (Route(m_pressColumn, m_pressRow, KOVDoc::kLButtonUp, flags, point) != 0) {
            Repaint();
        }
        return;
    }
    const int columns = m_document.GetGridColumns();
    const int rows = m_document.GetGridRows();
    if (columns < 1 || rows < 1) {
        return;
    }
    // While tiles are dragged, the release goes to the tile under the mouse, the drop target, not
    // the pressed one. Example: an 800x600 client with a 2x2 grid gives 400x300 tiles, so a
    // release at (500,100) outside any chart routes to column 1, row 0.
    if (m_document.IsTileDragActive()) {
        int column = -1;
        int row = -1;
        if (const std::shared_ptr<CChart> chart = m_document.ChartAtPoint(point.x(), point.y())) {
            std::tie(column, row) = chart->GetGridCell();
        } else {
            const QSize client = m_surface.Widget().size();
            const int width = client.width() / columns;
            const int height = client.height() / rows;
            // A window narrower than the grid has no tile to drop on.
            if (width > 0 && height > 0) {
                column = point.x() / width;
                row = point.y() / height;
            }
        }
        if (Route(column, row, KOVDoc::kLButtonUp, flags, point) != 0) {
            Repaint();
        }
        return;
    }
    // A press outside every chart left nothing to release to.
    if (m_pressColumn == -1 && m_pressRow == -1) {
        return;
    }
    if (Route(m_pressColumn, m_pressRow, KOVDoc::kLButtonUp, flags, point) != 0) {
        Repaint();
    }
}

void ChartViewCore::OnMButtonDown(int flags, QPoint point) {
    if (const auto tile = TileAt(point)) {
        if (Route(tile->first, tile->second, KOVDoc::kMButtonDown, flags, point) != 0) {
            Repaint();
        }
    }
}

void ChartViewCore::OnMButtonUp(int flags, QPoint point) {
    if (const auto tile = TileAt(point)) {
        if (Route(tile->first, tile->second, KOVDoc::kMButtonUp, flags, point) != 0) {
            Repaint();
        }
    }
}

void ChartViewCore::OnMouseWheel(int flags, int delta, QPoint point) {
    // The wheel acts on the current chart wherever the mouse is.
    if (const std::shared_ptr<CChart> chart = m_document.GetActiveChart()) {
        const auto [column, row] = chart->GetGridCell();
        if (Route(column, row, KOVDoc::kMouseWheel, flags, point, delta) != 0) {
            Repaint();
        }
    }
}

void ChartViewCore::OnMouseMove(int flags, QPoint point) {
    m_trackingMouse = true;
    m_mousePos = POINT{point.x(), point.y()};
    // A move repaints nothing itself: a chart a drag changes redraws itself.
    if (m_captured || IsSingleChartMode()) {
        Route(m_pressColumn, m_pressRow, KOVDoc::kMouseMove, flags, point);
    } else if (const auto tile = TileAt(point)) {
        Route(tile->first, tile->second, KOVDoc::kMouseMove, flags, point);
    }
}

void ChartViewCore::OnMouseLeave() {
    // The chart is looked up at the last known position before that is reset to -1,-1, which the
    // key handling reads as no mouse in the view.
    const std::shared_ptr<CChart> chart = m_document.ChartAtPoint(m_mousePos.x, m_mousePos.y);
    m_mousePos = POINT{-1, -1};
    if (chart) {
        // The hover marks go with the mouse.
        m_document.RefreshChartViews(chart->GetChartId());
    }
    m_trackingMouse = false;
}

// Only ends the capture; the right press is handled by OnRButtonDown.
void ChartViewCore::OnRButtonUp(int /*flags*/, QPoint /*point*/) {
    m_captured = false;
}

void ChartViewCore::OnKeyDown(int key, int repeat, int flags) {
    const std::shared_ptr<CChart> chart = m_document.GetActiveChart();
    if (!chart) {
        return;
    }
    // While a tool is being created or is selected, every key goes to the chart's text tool
    // handling and no replay key is acted on.
    if (chart->GetCreatingTool() || chart->GetSelectedTool()) {
        chart->OnTextToolKey(key, repeat, flags);
        return;
    }
    // Replay keys work with Ctrl held, or without it while a replay is open; End plays to the end,
    // Left and Right step, and other keys are ignored.
    if (!(flags & kKeyCtrlHeld) && !ReplayOpen(m_document.GetSession())) {
        return;
    }
    switch (key) {
        case kVkEnd:
            m_document.OnPlayCommand(KOVDoc::kPlayToEnd);
            break;
        case kVkLeft:
            m_document.OnPlayCommand(KOVDoc::kPlayStepBack);
            break;
        case kVkRight:
            m_document.OnPlayCommand(KOVDoc::kPlayStepForward);
            break;
        default:
            break;
    }
}

// Key releases always go to the active chart's tools, whatever the modifiers.
void ChartViewCore::OnKeyUp(int key, int /*repeat*/, int /*flags*/) {
    if (const std::shared_ptr<CChart> chart = m_document.GetActiveChart()) {
        chart->OnToolKeyUp(key);
    }
}

}  // namespace chart_views
