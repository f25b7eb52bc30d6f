// The OpenGL view's chrome: the title strip, the window buttons, the corner
// picture, the splitter bar, the pane fills, the time-frame tabs and the
// overlay tags. Texts, colours and places come from the code the GDI view
// draws them with, except where this view has rules of its own (the ninth
// mode's title, the buttons' grey pictures, the tags).
#include <array>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "platform/GdiObjects.h"
#include "platform/ShellColors.h"
#include "render/ChartHeaderText.h"
#include "render/ChartRendererGL.h"
#include "render/CornerPicture.h"
#include "render/FrameBitmaps.h"
#include "render/OverlayLabelBox.h"
#include "render/TimeFrameTabs.h"
#include "workspace/KOVDoc.h"

#include <GL/gl.h>

// Fills the header strip in the title colour for the active or inactive state, then lays out and
// draws white text. Before the description and change it steps forward one more layer, but only
// when the chart has bars.
void ChartRendererGL::DrawHeader(bool active) {
    if (!m_chart) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    RECT strip = m_chart->GetRect(kRegionHeader);
    dc.FillRect(&strip, GL::Color::FromColorRef(render::TitleColor(active)));
    // The text starts two pixels in from the filled strip's left edge.
    strip.left += 2;
    dc.SetTextAttrA(RGB(255, 255, 255));

    render::HeaderInput input;
    input.strip = strip;
    input.symbol = m_header.symbol;
    input.timeFrame =
        render::OpenGlTimeFrameLabel(m_chart->GetTimeFrameMode(), m_chart->GetCustomTimeFrameMinutes());
    input.description = m_header.description;
    input.netChange = m_header.netChange;
    input.percentChange = m_header.percentChange;
    input.hasBars = m_chart->HasBars();
    // The layout measures text with the font selected in this context, so its rectangles match
    // what DrawText draws below.
    const render::HeaderLayout layout =
        render::LayoutHeader(input, [&dc](const std::string& text) { return dc.GetTextExtent(text).cx; });
    // One layer step puts the title in front of the strip's fill.
    StepLayers(1);
    dc.DrawText(layout.title, layout.titleRect, GL::kDtVCenter | GL::kDtSingleLine);
    if (input.hasBars) {
        StepLayers(1);
    }
    if (layout.drawDescription) {
        dc.DrawText(layout.description, layout.descriptionRect,
                    GL::kDtEndEllipsis | GL::kDtVCenter | GL::kDtSingleLine);
    }
    if (layout.drawChange) {
        dc.DrawText(layout.change, layout.changeRect, GL::kDtRight | GL::kDtVCenter | GL::kDtSingleLine);
    }
}

void ChartRendererGL::DrawButtonFace() {
    // The splitter is filled only when the chart has at least one pane.
    if (!m_chart || m_chart->GetPaneCount() <= 0) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const RECT splitter = m_chart->GetRect(kRegionSplitter);
    dc.FillRect(&splitter, GL::Color::FromColorRef(render::kButtonFaceColor));
}

void ChartRendererGL::DrawPaneBackgrounds() {
    if (!m_chart || !m_chart->HasBars()) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::Color background = GL::Color::FromColorRef(m_chart->GetPreferences().COLOR_CHART_BACKGROUND);
    for (int i = 0; i < m_chart->GetPaneCount(); ++i) {
        // Panes that come back null are skipped; the others get the chart background colour.
        if (const IndicatorPane* pane = m_chart->GetPane(i)) {
            const IndicatorPane::Rect& r = pane->GetRect();
            const RECT rect{r.left, r.top, r.right, r.bottom};
            dc.FillRect(&rect, background);
        }
    }
}

void ChartRendererGL::DrawTimeFrameTabs() {
    if (!m_chart) {
        return;
    }
    const RECT strip = m_chart->GetRect(kRegionButtonStrip);
    // A zero-height strip means there are no tabs, so the method returns before the scissor is set
    // up.
    if (strip.top == strip.bottom) {
        return;
    }
    const GL::ScissorScope scissor(strip, m_target.GetViewport());
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const auto& prefs = m_chart->GetPreferences();
    const render::TimeFrameTabsFigure figure = render::PrepareTimeFrameTabs(*m_chart, strip);
    dc.FillRect(&strip, GL::Color::FromColorRef(figure.shade));
    const LOGPEN outlinePen = MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, prefs.COLOR_RULER_FG);
    dc.SelectFont(MakeLogFont("Arial", render::kTabFontHeight));
    dc.SetTextAttrA(prefs.COLOR_RULER_FG);
    for (const render::DrawnTab& tab : figure.tabs) {
        // The first corner is repeated so the four-point outline closes as a five-point polygon.
        const std::array<POINT, 5> closed{
            {tab.outline[0], tab.outline[1], tab.outline[2], tab.outline[3], tab.outline[0]}};
        StepLayers(1);
        // With NULL_PEN the polygon is filled without an edge. The outline is drawn a layer in
        // front as an open path 0-1-2-3, so the edge from corner 3 back to 0 is not drawn.
        dc.SelectStockObject(NULL_PEN);
        dc.SelectBrush(tab.fill);
        dc.Polygon(closed.data(), static_cast<int>(closed.size()));
        StepLayers(1);
        dc.SelectPen(outlinePen);
        dc.MoveToPoint(tab.outline[0]);
        for (int i = 1; i < 4; ++i) {
            dc.LineToPoint(tab.outline[i]);
        }
        dc.DrawText(tab.label, tab.labelBox, GL::kDtCenter | GL::kDtVCenter | GL::kDtSingleLine);
    }
}

void ChartRendererGL::DrawPsarHistLabels() {
    if (!m_chart) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectFont(prefs.FONT_RULER_FG);
    dc.SetTextAttrA(prefs.COLOR_RULER_FG);
    int rowHeight = 0;
    // The row height comes from the selected ruler font and sets both the row layout and the text
    // line in each row.
    dc.GetFontMetric(rowHeight);
    const RECT box = m_chart->GetRect(kRegionOverlayLegend);
    const std::vector<int> tags = render::OpenGlTagCodes(m_chart->OverlayLegendCodes());
    // True if any of the four pivot settings is on; it goes into the choice of fitting rows for
    // the tags.
    const bool pivots = prefs.showIntradayPivots || prefs.BOOL_OVERLAY_SHOW_PVT_DAILY ||
                        prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY || prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY;
    const auto rows = render::LabelBoxRows(
        box, m_chart->GetRect(kRegionPriceArea).top, rowHeight, tags, m_chart->GetSelectedOverlay(),
        render::OpenGlTagFitRows(tags, pivots, m_chart->GetTimeFrameMode()));
    // When no row fits, nothing is drawn, not even the border.
    if (rows.empty()) {
        return;
    }
    // The row of the selected overlay gets a colour set off from the ruler background.
    const COLORREF highlight = plat::ContrastColor(prefs.COLOR_RULER_BG, render::kLabelBoxShadeStep);
    dc.SelectPen(MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, prefs.COLOR_RULER_FG));
    for (const render::LabelBoxRow& row : rows) {
        dc.FillRect(&row.rect, GL::Color::FromColorRef(row.highlighted ? highlight : prefs.COLOR_RULER_BG));
        StepLayers(1);
        // A single line placed at the top of its row.
        RECT text = row.rect;
        text.bottom = text.top + rowHeight;
        dc.DrawText(row.label, text, GL::kDtCenter | GL::kDtSingleLine);
        // Each row's separator runs along its top edge, from the row's left to the box's right.
        dc.MoveTo(row.rect.left, row.rect.top);
        dc.LineTo(box.right, row.rect.top);
    }
    if (prefs.BOOL_CHART_SHOW_BOARDER) {
        dc.MoveTo(box.left, box.top);
        dc.LineTo(box.left, box.bottom);
    }
}

void ChartRendererGL::DrawDataPicture() {
    if (!m_chart) {
        return;
    }
    const RECT corner = m_chart->GetRect(kRegionCorner);
    const GL::MatrixScope matrix;
    const GL::ScissorScope scissor(corner, m_target.GetViewport());
    CChart::HeaderBitmap& held = m_chart->GetHeaderBitmap();
    // Without bars, the data-folder picture, when there is one, is copied into the chart's held
    // header bitmap, and the corner is only filled with the ruler background. The held picture is
    // drawn only on a call with bars.
    if (!m_chart->HasBars()) {
        if (const auto& picture = render::DataFolderCornerPicture()) {
            held.pixels = picture->pixels;
            held.width = picture->width;
            held.height = picture->height;
        }
        GL::DrawContext dc;
        dc.Attach(&m_target);
        dc.FillRect(&corner, GL::Color::FromColorRef(m_chart->GetPreferences().COLOR_RULER_BG));
        return;
    }
    const auto width = static_cast<int>(held.width);
    const auto height = static_cast<int>(held.height);
    // The picture the chart holds came checked from the reader; anything
    // else is not drawn.
    if (width < 1 || height < 1 ||
        held.pixels.size() < render::CornerPicture::RowBytes(width) * static_cast<std::size_t>(height)) {
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The picture's right edge lines up with the corner's right edge.
    glRasterPos2d(corner.right - width, corner.bottom + 2);
    glDrawPixels(width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE, held.pixels.data());
}

void ChartRendererGL::DrawMinimizeButton(bool active) {
    if (m_chart) {
        DrawWindowButton(render::kMinimizeButtonBitmap, m_chart->GetRect(kRegionHideButton), active);
    }
}

void ChartRendererGL::DrawMaximizeButton(bool active) {
    if (!m_chart) {
        return;
    }
    // A single chart id of zero or more selects the restore picture; otherwise the maximize
    // picture is used.
    const bool alone = m_document.GetSingleChartId() >= 0;
    DrawWindowButton(alone ? render::kRestoreButtonBitmap : render::kMaximizeButtonBitmap,
                     m_chart->GetRect(kRegionMaximizeButton), active);
}

void ChartRendererGL::DrawCloseButton(bool active) {
    if (m_chart) {
        DrawWindowButton(render::kCloseButtonBitmap, m_chart->GetRect(kRegionCloseButton), active);
    }
}

// The active flag is ignored, so active and inactive buttons look the same.
void ChartRendererGL::DrawWindowButton(int bitmapId, const RECT& rect, bool /*active*/) {
    const plat::GdiBitmap glyph = render::WindowButtonBitmap(bitmapId);
    if (glyph.IsEmpty()) {
        return;
    }
    // The picture's grey levels, rising from the button's bottom left corner
    // at its own size: the picture fills the button (drawn twice as large,
    // only a quarter of it would show).
    const GL::MatrixScope matrix;
    const GL::ScissorScope scissor(rect, m_target.GetViewport());
    const int width = glyph.Width();
    const int height = glyph.Height();
    const std::size_t stride = render::CornerPicture::RowBytes(width);
    // The buffer is zero-filled, so any row bytes past the width stay black.
    std::vector<unsigned char> grey(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The rows are filled in reverse, with buffer row 0 taking the glyph's bottom row,
            // because glDrawPixels places its first row at the bottom.
            const COLORREF c = glyph.GetPixel(x, height - 1 - y);
            // Integer luminance with weights 30, 59 and 11 out of 100. For example, pure red gives
            // 255*30/100 = 76, and white gives 255.
            grey[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] =
                static_cast<unsigned char>((GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100);
        }
    }
    // GL reads each row from a 4-byte boundary; the rows here are RowBytes(width) apart.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos2d(rect.right - width, rect.bottom);
    glDrawPixels(width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE, grey.data());
}
