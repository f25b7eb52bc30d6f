// The OpenGL legend of an indicator pane: the entries of the pane's
// indicators and, in the ruler column beside the pane, the active
// indicator's scale labels and the label rows, the same texts, colours and
// cells as the GDI legend's (PaneLegendRows, PaneLegendSource). Texts stand
// on their baselines: a row's baseline lies one text height below the top of
// its GDI band when the rows stack from the top, on the band's top when they
// stack from the bottom.

#include <GL/gl.h>

#include <string_view>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "gl/BitmapFont.h"
#include "gl/Color.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "render/ChartRendererGL.h"
#include "render/PaneLegendRows.h"
#include "render/PaneLegendSource.h"

void ChartRendererGL::DrawPaneLegend(int lastBar, int paneIndex, int mouseX, int mouseY, bool highlight) {
    if (!m_chart) {
        return;
    }
    const IndicatorPane* pane = m_chart->GetPane(paneIndex);
    if (pane == nullptr) {
        return;
    }
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    const IndicatorPane::Rect& bounds = pane->GetRect();
    const RECT paneRect{bounds.left, bounds.top, bounds.right, bounds.bottom};
    const RECT& ruler = m_chart->GetRect(kRegionPriceRuler);
    const render::LabelRowColors rowColors = render::MakeLabelRowColors(prefs.COLOR_RULER_BG);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::MatrixScope matrix;

    // The column covers what the price ruler drew beside the pane.
    const RECT column{ruler.left, bounds.top, ruler.right, bounds.bottom};
    dc.FillRect(&column, GL::Color::FromColorRef(prefs.COLOR_RULER_BG));
    glTranslated(0.0, 0.0, kLayerStep);

    dc.SelectFont(prefs.FONT_OVERLAY_HUD);
    int textHeight = 0;
    dc.GetFontMetric(textHeight);
    const render::PaneLegendEntries entries = render::BuildPaneLegendEntries(
        *m_chart, m_api.get(), *pane, paneIndex, lastBar, [this](int type) { return ScaleLabels(type); },
        [&dc](std::string_view text) { return static_cast<int>(dc.GetTextExtent(text).cx); });
    {
        // Entries never reach outside the pane: long ones are cut.
        const GL::ScissorScope paneClip(paneRect, m_target.GetViewport());
        for (int row = 0; row < static_cast<int>(entries.rows.size()); ++row) {
            const int bandTop =
                render::LegendRowTop(bounds.top, bounds.bottom, row, textHeight, prefs.BOOL_CHART_HUD_POS);
            const int baseline = prefs.BOOL_CHART_HUD_POS ? bandTop + textHeight : bandTop;
            for (const render::PlacedLegendPiece& piece : entries.rows[static_cast<std::size_t>(row)]) {
                dc.SetTextAttrA(piece.color);
                dc.TextOut(bounds.left + piece.x, baseline, piece.text);
            }
        }
    }
    {
        // The ruler column, drawn whether or not the entries are.
        dc.SelectFont(prefs.FONT_RULER_FG);
        dc.GetFontMetric(textHeight);
        const render::RulerColumnLayout layout = render::LayoutRulerColumn(
            ruler.left, ruler.right, bounds.top, bounds.bottom, textHeight, pane->GetIndicatorCount());
        const GL::ScissorScope columnClip(layout.column, m_target.GetViewport());
        dc.SetTextAttrA(prefs.COLOR_RULER_FG);
        // The column's lines take the ruler's text colour.
        dc.SelectPen(MakeLogPen(PS_SOLID, 1, prefs.COLOR_RULER_FG));
        dc.DrawText(entries.shownLabels.top, layout.topCell, GL::kDtRight);
        dc.DrawText(entries.shownLabels.bottom, layout.bottomCell, GL::kDtRight);
        dc.MoveTo(layout.bottomCell.left, layout.bottomCell.top);
        dc.LineTo(layout.bottomCell.right, layout.bottomCell.top);
        for (int i = 0; i < static_cast<int>(layout.labelRows.size()); ++i) {
            const PaneIndicator* indicator = pane->GetIndicator(i);
            const RECT& cell = layout.labelRows[static_cast<std::size_t>(i)];
            const render::LabelRowState state =
                render::LabelRowStateOf(*m_chart, *pane, paneIndex, i, cell, mouseX, mouseY, highlight);
            for (const COLORREF fill : render::LabelRowFills(state, rowColors)) {
                glTranslated(0.0, 0.0, kLayerStep);
                dc.FillRect(&cell, GL::Color::FromColorRef(fill));
            }
            glTranslated(0.0, 0.0, kLayerStep);
            dc.DrawText(render::LabelRowText(indicator != nullptr ? indicator->type : -1), cell,
                        GL::kDtCenter);
            dc.MoveTo(cell.left, cell.top);
            dc.LineTo(cell.right, cell.top);
        }
    }

    if (paneIndex != m_chart->GetPaneCount() - 1) {
        dc.SelectPen(MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, prefs.COLOR_RULER_FG));
        dc.MoveTo(ruler.left, bounds.top);
        dc.LineTo(ruler.right, bounds.top);
    }
}
