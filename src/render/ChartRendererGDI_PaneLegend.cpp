// The legend of an indicator pane: one entry row per indicator in the pane,
// and beside the pane, in the price-ruler column, the active indicator's
// scale labels and one label row per indicator that the mouse can press and
// drag.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/GdiCanvas.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneLegendRows.h"
#include "render/PaneLegendSource.h"

// Entries go inside the pane, then the price-ruler column beside it; the mouse position and
// highlight flag only reach LabelRowStateOf. No chart, or no pane at the index, draws nothing.
void ChartRendererGDI::DrawPaneLegend(int lastBar, int paneIndex, int mouseX, int mouseY, bool highlight) {
    if (!m_chart) {
        return;
    }
    const IndicatorPane* pane = m_chart->GetPane(paneIndex);
    if (pane == nullptr) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    const IndicatorPane::Rect& bounds = pane->GetRect();
    const RECT& ruler = m_chart->GetRect(kRegionPriceRuler);
    // The label-row colours are derived once from the ruler background and reused for every row.
    const render::LabelRowColors rowColors = render::MakeLabelRowColors(prefs.COLOR_RULER_BG);

    // The column covers what the price ruler drew beside the pane.
    m_target.FillSolidRect(RECT{ruler.left, bounds.top, ruler.right, bounds.bottom}, prefs.COLOR_RULER_BG);

    // Entries never reach outside the pane: long ones are cut, not wrapped.
    const plat::GdiRegion paneClip =
        plat::CreateRectRgn(bounds.left, bounds.top, bounds.right, bounds.bottom);
    m_target.SelectClipRgn(&paneClip);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SelectFont(prefs.FONT_OVERLAY_HUD);
    // The row height comes from the overlay HUD font selected just above; it is taken again after
    // the ruler font replaces it.
    int textHeight = m_target.GetTextMetrics().tmHeight;

    // BuildPaneLegendEntries measures text through the canvas, so the HUD font must already be
    // selected; it also returns the scale-label pair that the column shows.
    const render::PaneLegendEntries entries = render::BuildPaneLegendEntries(
        *m_chart, m_api.get(), *pane, paneIndex, lastBar, [this](int type) { return ScaleLabels(type); },
        [this](std::string_view text) { return m_target.GetTextExtent(text).cx; });
    for (int row = 0; row < static_cast<int>(entries.rows.size()); ++row) {
        // LegendRowTop places the row from its index, the text height, the pane's top and bottom
        // and the HUD-position preference.
        const int y =
            render::LegendRowTop(bounds.top, bounds.bottom, row, textHeight, prefs.BOOL_CHART_HUD_POS);
        for (const render::PlacedLegendPiece& piece : entries.rows[static_cast<std::size_t>(row)]) {
            // Each piece sets its own colour, so the ruler foreground is set again before the
            // column is drawn.
            m_target.SetTextColor(piece.color);
            m_target.TextOut(bounds.left + piece.x, y, piece.text);
        }
    }
    const render::ScaleLabelPair& shownLabels = entries.shownLabels;

    // The ruler column, drawn whether or not the entries are.
    m_target.SelectFont(prefs.FONT_RULER_FG);
    textHeight = m_target.GetTextMetrics().tmHeight;
    const int count = pane->GetIndicatorCount();
    const render::RulerColumnLayout column =
        render::LayoutRulerColumn(ruler.left, ruler.right, bounds.top, bounds.bottom, textHeight, count);
    const plat::GdiRegion columnClip =
        plat::CreateRectRgn(column.column.left, column.column.top, column.column.right, column.column.bottom);
    m_target.SelectClipRgn(&columnClip);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    // The column's lines take the ruler's text colour.
    m_target.SelectPen(plat::CreatePen(PS_SOLID, 1, prefs.COLOR_RULER_FG));

    RECT topCell = column.topCell;
    // The layout's cells are passed as copies, leaving the column rectangles as laid out whatever
    // DrawText does with its rectangle.
    m_target.DrawText(shownLabels.top, topCell, DT_RIGHT);
    RECT bottomCell = column.bottomCell;
    m_target.DrawText(shownLabels.bottom, bottomCell, DT_RIGHT);
    m_target.MoveTo(column.bottomCell.left, column.bottomCell.top);
    m_target.LineTo(column.bottomCell.right, column.bottomCell.top);

    for (int i = 0; i < static_cast<int>(column.labelRows.size()); ++i) {
        // A position with no indicator still gets its row, filled and ruled, with type -1 given to
        // LabelRowText.
        const PaneIndicator* indicator = pane->GetIndicator(i);
        RECT cell = column.labelRows[static_cast<std::size_t>(i)];
        const render::LabelRowState rowState =
            render::LabelRowStateOf(*m_chart, *pane, paneIndex, i, cell, mouseX, mouseY, highlight);
        // Fills are painted in list order over the same cell, so the last one is what shows; an
        // empty list leaves the column background.
        for (const COLORREF fill : render::LabelRowFills(rowState, rowColors)) {
            m_target.FillSolidRect(cell, fill);
        }
        m_target.DrawText(render::LabelRowText(indicator != nullptr ? indicator->type : -1), cell, DT_CENTER);
        m_target.MoveTo(cell.left, cell.top);
        m_target.LineTo(cell.right, cell.top);
    }

    // As with the pane separator, the top-most pane, the last index, gets no line; here it runs
    // across the ruler column at the pane's top.
    if (paneIndex != m_chart->GetPaneCount() - 1) {
        m_target.SelectPen(PaneSeparatorPen());
        m_target.MoveTo(ruler.left, bounds.top);
        m_target.LineTo(ruler.right, bounds.top);
    }
}
