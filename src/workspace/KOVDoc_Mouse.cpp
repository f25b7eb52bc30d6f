// The chart views' mouse events handed to the chart of their grid cell, the
// dragging of chart tiles by their header, and the drawing tool the mouse
// builds.
#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/ToolCommands.h"

namespace {

// Half-open test: a point on the header's right or bottom edge is outside.
bool InHeader(const CChart& chart, int x, int y) {
    const RECT& header = chart.GetRect(kRegionHeader);
    return x >= header.left && x < header.right && y >= header.top && y < header.bottom;
}

// Routes one event code to the chart's handler and returns its result; unknown codes return 0.
int HandToChart(CChart& chart, int event, UINT flags, int x, int y, int wheelDelta) {
    const int keys = static_cast<int>(flags);
    switch (event) {
        case KOVDoc::kLButtonDown:
            return chart.OnLButtonDown(keys, x, y);
        case KOVDoc::kLButtonUp:
            return chart.OnLButtonUp(keys, x, y);
        case KOVDoc::kRButtonDown:
            return chart.OnRButtonDown(keys, x, y);
        case KOVDoc::kRButtonUp:
            return chart.OnRButtonUp(keys, x, y);
        case KOVDoc::kMButtonDown:
            return chart.OnMButtonDown(keys, x, y);
        case KOVDoc::kMButtonUp:
            return chart.OnMButtonUp(keys, x, y);
        // For example, 0xFF88 gives a delta of -120.
        case KOVDoc::kMouseWheel:
            // The wheel delta is the signed low 16 bits.
            return chart.OnMouseWheel(keys, static_cast<std::int16_t>(wheelDelta & 0xFFFF), x, y);
        case KOVDoc::kMouseMove:
            return chart.OnMouseMove(keys, x, y);
        default:
            return 0;
    }
}

}  // namespace

// Grid mode targets the chart at the cell; single mode targets the single chart wherever the cell
// is. A left press on a header starts a tile drag. While dragging, only a left release acts, as a
// drop, and other events are swallowed. Returns 1 when the chart was not yet the current view or a
// drop moved tiles.
int KOVDoc::OnChartMouse(int column, int row, int event, UINT flags, int x, int y, int wheelDelta) {
    const GridCell cell{column, row};
    int answer = 0;
    const std::shared_ptr<CChart> chart = IsGridMode() ? ChartAtCell(column, row) : GetChart(m_singleChartId);

    if (event == kLButtonDown && chart && InHeader(*chart, x, y)) {
        m_tileDragActive = true;
        m_dragSourceCell = cell;
    } else if (!m_tileDragActive) {
        // Entering a new cell in grid mode redraws the charts of both the new and the previous
        // cell.
        if (event == kMouseMove && IsGridMode() && !(cell == m_lastMouseCell)) {
            for (const auto& other : GetCharts()) {
                const auto [otherColumn, otherRow] = other->GetGridCell();
                const GridCell otherCell{otherColumn, otherRow};
                if (otherCell == cell || otherCell == m_lastMouseCell) {
                    RefreshChartViews(other->GetChartId());
                }
            }
        }
        if (chart) {
            const int taken = HandToChart(*chart, event, flags, x, y, wheelDelta);
            // When the chart closed itself on release, this returns at once without touching it or
            // m_lastMouseCell.
            if (event == kLButtonUp && taken == kChartClosedItself) {
                return 0;
            }
            // The source cell is kept only when the chart took the event.
            m_dragSourceCell = taken != 0 ? cell : GridCell{};
            if (!chart->IsViewCurrent()) {
                answer = 1;
            }
            chart->SetViewCurrent(true);
        }
    } else if (event == kLButtonUp) {
        answer = DropTile(chart, cell, flags, x, y);
    }
    m_lastMouseCell = cell;
    return answer;
}

// Both lookups happen before either move, so the second lookup cannot find the chart just moved.
// The two charts swap cells, and an empty target just receives the moved chart. A release on the
// source cell goes to the chart's body as a plain left release, or cycles charts in single mode
// when it lands on the header. Drag state is cleared in every case.
int KOVDoc::DropTile(const std::shared_ptr<CChart>& chart, GridCell target, UINT flags, int x, int y) {
    int answer = 0;
    if (!(target == m_dragSourceCell)) {
        // A drop outside the grid's cells would leave the chart beyond the grid.
        if (target.column >= 0 && target.column < m_grid.Columns() && target.row >= 0 &&
            target.row < m_grid.Rows()) {
            const auto moved = ChartAtCell(m_dragSourceCell.column, m_dragSourceCell.row);
            const auto displaced = ChartAtCell(target.column, target.row);
            if (moved) {
                moved->SetGridCell(target.column, target.row);
                RefreshChartViews(moved->GetChartId());
            }
            if (displaced) {
                displaced->SetGridCell(m_dragSourceCell.column, m_dragSourceCell.row);
                RefreshChartViews(displaced->GetChartId());
            }
            CompactGrid();
            answer = 1;
        }
    } else if (chart) {
        if (!InHeader(*chart, x, y)) {
            chart->OnLButtonUp(static_cast<int>(flags), x, y);
        } else if (!IsGridMode()) {
            ShowNextChart();
            UpdateAllViews(kHintChartDataChanged);
        }
    }
    m_dragSourceCell = GridCell{};
    m_tileDragActive = false;
    return answer;
}

// Any half-built tool is dropped first. A negative kind means the command builds no tool, and the
// selection hint then carries -1.
void KOVDoc::SelectTool() {
    DiscardToolInProgress();
    // Magnify drags a zoom box of the chart's own; it makes no tool here.
    const int kind = ToolKindOfCommand(m_toolCommand);
    if (kind >= 0 && m_toolCommand != kMagnifyCommand) {
        m_toolInProgress = CreateDrawingTool(kind, nullptr);
    }
    UpdateAllViews(kHintSelection, m_toolInProgress ? m_toolInProgress->GetType() : -1);
}

// Hands ownership to the caller; the moved-from member is left empty.
std::unique_ptr<DrawingTool> KOVDoc::TakeToolInProgress() {
    return std::move(m_toolInProgress);
}

void KOVDoc::DiscardToolInProgress() {
    m_toolInProgress.reset();
}
