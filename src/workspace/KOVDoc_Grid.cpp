// Where the charts of the workspace lie in the chart window's grid.
#include <cmath>

#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"

// Snapshots each non-null chart's cell by id, including cells of -1 for charts outside the grid.
// Edits to the copy reach the charts only through ApplyCells.
GridCells KOVDoc::CollectCells() const {
    GridCells cells;
    for (const auto& [id, chart] : m_charts) {
        if (chart) {
            const auto [column, row] = chart->GetGridCell();
            cells[id] = GridCell{column, row};
        }
    }
    return cells;
}

// Writes cells back; ids that no longer name a chart are skipped.
void KOVDoc::ApplyCells(const GridCells& cells) {
    for (const auto& [id, cell] : cells) {
        if (const auto chart = GetChart(id)) {
            chart->SetGridCell(cell.column, cell.row);
        }
    }
}

std::shared_ptr<CChart> KOVDoc::ChartAtCell(int column, int row) const {
    return GetChart(ChartGrid::ChartAt(CollectCells(), GridCell{column, row}));
}

// An unknown id counts as not in the grid.
bool KOVDoc::IsChartInGrid(int id) const {
    const auto chart = GetChart(id);
    if (!chart) {
        return false;
    }
    const auto [column, row] = chart->GetGridCell();
    return GridCell{column, row}.InGrid();
}

// Returns null when there are no charts, no frame or client rect, or the point lies in no cell. In
// single-chart mode, any point inside a cell yields the single chart.
std::shared_ptr<CChart> KOVDoc::ChartAtPoint(int x, int y) const {
    if (m_charts.empty()) {
        return nullptr;
    }
    DocumentFrame* frame = m_session.frame;
    const std::optional<RECT> client = frame ? frame->GetMainViewClientRect() : std::nullopt;
    if (!client) {
        return nullptr;
    }
    const std::optional<GridCell> cell = m_grid.CellAtPoint(*client, x, y);
    if (!cell) {
        return nullptr;
    }
    return IsGridMode() ? ChartAtCell(cell->column, cell->row) : GetChart(m_singleChartId);
}

// Place picks the cell from the occupied cells. The first chart into an empty grid becomes the
// single chart, and becomes active unless loading. When a column was added, the chart's right edge
// is kept before its cell is set. The resize hint is sent only when placement resized the grid.
bool KOVDoc::PlaceChartInGrid(int id, bool loading) {
    const auto chart = GetChart(id);
    if (!chart) {
        return false;
    }
    const bool wasEmpty = m_grid.IsEmpty();
    const ChartGrid::Placement placement = m_grid.Place(CollectCells());
    if (wasEmpty) {
        chart->SetGridCell(placement.cell.column, placement.cell.row);
        m_singleChartId = id;
        if (!loading) {
            SetActiveChart(id, false);
        }
    } else {
        if (placement.addedColumn) {
            KeepRightEdge(*chart);
        }
        chart->SetGridCell(placement.cell.column, placement.cell.row);
    }
    if (placement.resized) {
        UpdateAllViews(kHintGridResized);
    }
    return true;
}

// The right margin is the plot width times margin percent [2] over 100, truncated. It is measured
// before and after the refresh, and the difference is added to the scroll. For example, a margin
// of 40 px that shrinks to 30 px raises scroll by 10. Does nothing outside grid mode or for
// unregistered charts.
void KOVDoc::KeepRightEdge(CChart& chart) {
    if (!GetChart(chart.GetChartId()) || !IsGridMode()) {
        return;
    }
    const auto rightMargin = [&chart] {
        const RECT& plot = chart.GetRect(kRegionPriceArea);
        return static_cast<int>(
            std::trunc((plot.right - plot.left) * chart.GetPreferences().FLT_CHART_MARGINS[2] / 100.0));
    };
    const int before = rightMargin();
    chart.RefreshViews();
    chart.SetScrollX(chart.GetScrollX() + before - rightMargin());
}

// A cell of -1,-1 takes the chart out of the grid. If compaction leaves a 1 by 1 grid, the chart
// at 0,0 becomes the single and active chart.
bool KOVDoc::RemoveChartFromGrid(int id) {
    const auto chart = GetChart(id);
    if (!chart) {
        return false;
    }
    chart->SetGridCell(-1, -1);
    CompactGrid();
    if (m_grid.Rows() == 1 && m_grid.Columns() == 1) {
        if (const auto remaining = ChartAtCell(0, 0)) {
            m_singleChartId = remaining->GetChartId();
            SetActiveChart(remaining->GetChartId(), false);
            remaining->RefreshViews();
        }
    }
    return true;
}

// Compact edits the copied cells and reports whether anything changed; only then are cells written
// back and views told. Grid mode refreshes with -1, single mode with the single chart's id.
void KOVDoc::CompactGrid() {
    GridCells cells = CollectCells();
    if (!m_grid.Compact(cells)) {
        return;
    }
    ApplyCells(cells);
    UpdateAllViews(kHintGridResized);
    RefreshChartViews(IsGridMode() ? -1 : m_singleChartId);
}
