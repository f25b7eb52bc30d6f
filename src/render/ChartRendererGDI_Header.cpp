// The tile's chrome: the title strip, the three window buttons, the corner
// mark below the price ruler and the splitter bar above the panes.
#include <array>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CanvasStateScope.h"
#include "render/ChartHeaderText.h"
#include "render/ChartRendererGDI.h"
#include "render/FrameBitmaps.h"

namespace {

// The header strip is indented this far from the tile's left edge.
constexpr int kHeaderIndent = 2;

}  // namespace

void ChartRendererGDI::DrawHeader(bool active) {
    if (!m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    RECT strip = m_chart->GetRect(kRegionHeader);
    // The fill colour depends on whether the tile is active.
    m_target.FillSolidRect(strip, render::TitleColor(active));
    // The indent is applied after the fill, so the whole strip is coloured but the text starts 2
    // px in.
    strip.left += kHeaderIndent;
    m_target.SetTextColor(RGB(255, 255, 255));
    m_target.SetBkMode(TRANSPARENT);

    render::HeaderInput input;
    input.strip = strip;
    input.symbol = m_header.symbol;
    input.timeFrame =
        render::TimeFrameLabel(m_chart->GetTimeFrameMode(), m_chart->GetCustomTimeFrameMinutes());
    input.description = m_header.description;
    input.netChange = m_header.netChange;
    input.percentChange = m_header.percentChange;
    input.hasBars = m_chart->HasBars();
    // The layout measures its texts through this callback, using the font currently selected on
    // the canvas.
    const render::HeaderLayout layout = render::LayoutHeader(
        input, [this](const std::string& text) { return m_target.GetTextExtent(text).cx; });

    // Symbol and description are data: an "&" in them is shown, never taken
    // as a mnemonic prefix.
    RECT title = layout.titleRect;
    m_target.DrawText(layout.title, title, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    if (layout.drawDescription) {
        RECT description = layout.descriptionRect;
        m_target.DrawText(layout.description, description,
                          DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (layout.drawChange) {
        RECT change = layout.changeRect;
        m_target.DrawText(layout.change, change, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

void ChartRendererGDI::DrawMinimizeButton(bool active) {
    if (m_chart) {
        DrawWindowButton(render::kMinimizeButtonBitmap, m_chart->GetRect(kRegionHideButton), active);
    }
}

void ChartRendererGDI::DrawMaximizeButton(bool active) {
    if (!m_chart) {
        return;
    }
    // A single-chart id of zero or more means one chart is shown alone, so the button shows the
    // restore image.
    const bool alone = m_document.GetSingleChartId() >= 0;
    DrawWindowButton(alone ? render::kRestoreButtonBitmap : render::kMaximizeButtonBitmap,
                     m_chart->GetRect(kRegionMaximizeButton), active);
}

void ChartRendererGDI::DrawCloseButton(bool active) {
    if (m_chart) {
        DrawWindowButton(render::kCloseButtonBitmap, m_chart->GetRect(kRegionCloseButton), active);
    }
}

void ChartRendererGDI::DrawWindowButton(int bitmapId, const RECT& rect, bool active) {
    plat::GdiBitmap bitmap = render::WindowButtonBitmap(bitmapId);
    // If the bitmap for the id is empty, the button is not drawn.
    if (bitmap.IsEmpty()) {
        return;
    }
    // The glyph's white background takes the title colour and its black strokes become white,
    // matching the title text.
    const std::array<COLORMAP, 2> map{
        {{RGB(255, 255, 255), render::TitleColor(active)}, {RGB(0, 0, 0), RGB(255, 255, 255)}}};
    bitmap.MapColors(map);
    const render::CanvasStateScope state(m_target);
    // The bitmap is copied at its own size at the rect's top-left corner and is not stretched to
    // the rect.
    m_target.BitBlt(rect.left, rect.top, bitmap.Width(), bitmap.Height(), bitmap, 0, 0, SRCCOPY);
}

void ChartRendererGDI::DrawCornerMark() {
    if (!m_chart) {
        return;
    }
    const RECT corner = m_chart->GetRect(kRegionCorner);
    const render::CanvasStateScope state(m_target);
    const plat::GdiRegion clip = plat::CreateRectRgn(corner.left, corner.top, corner.right, corner.bottom);
    m_target.SelectClipRgn(&clip);
    const COLORREF background = m_chart->GetPreferences().COLOR_RULER_BG;
    m_target.FillSolidRect(corner, background);
    // The corner is cleared to the ruler background even without bars; the mark itself appears
    // only when there are bars.
    if (!m_chart->HasBars()) {
        return;
    }
    plat::GdiBitmap sheet = render::CornerMarkSheet();
    // Flood-filling from the sheet's corner gives the mark the ruler's background before a cell at
    // kMarkLeft/kMarkTop is copied out.
    sheet.FloodFillSurface(0, 0, background);
    m_target.BitBlt(corner.left, corner.top, render::kMarkWidth, render::kMarkHeight, sheet,
                    render::kMarkLeft, render::kMarkTop, SRCCOPY);
}

void ChartRendererGDI::DrawButtonFace() {
    // The splitter is drawn only when the chart has at least one pane.
    if (!m_chart || m_chart->GetPaneCount() <= 0) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const RECT splitter = m_chart->GetRect(kRegionSplitter);
    m_target.FillSolidRect(splitter, render::kButtonFaceColor);
    m_target.DrawEdge(splitter, EDGE_RAISED, BF_RECT);
}
