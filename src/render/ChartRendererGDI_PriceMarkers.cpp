// The moving parts of the price axis: the ruler labels on the price step,
// the live bid and ask markers, the last-price line and box with the margin
// guides, the cursor line with its readout and the ruler's border line, as
// laid out for both views (LayOutPriceMarkers).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/PriceMarkerPlaces.h"
#include "render/RulerPens.h"

namespace {

// Text drawn in a marker's box: 5 pixels in from its left edge, one line,
// centred between its top and bottom.
void BoxText(plat::GdiCanvas& canvas, const RECT& box, const std::string& text) {
    RECT inside{box.left + 5, box.top, box.right, box.bottom};
    canvas.DrawText(text, inside, DT_SINGLELINE | DT_VCENTER);
}

// The 4-pixel tick from the ruler's left edge into it.
void RulerTick(plat::GdiCanvas& canvas, int rulerLeft, int y) {
    canvas.MoveTo(rulerLeft, y);
    canvas.LineTo(rulerLeft + 4, y);
}

// The pen of the bid, ask, last-price and cursor lines, from its preference.
plat::GdiPen MarkerLinePen(const LOGPEN& pen) {
    return render::GeometricPen(pen.lopnStyle, pen.lopnWidth.x, pen.lopnColor);
}

}  // namespace

void ChartRendererGDI::DrawPriceMarkers(int mouseX, int mouseY) {
    if (!m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const auto& prefs = m_chart->GetPreferences();
    const RECT ruler = m_chart->GetRect(kRegionPriceRuler);
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const RECT strip = m_chart->GetRect(kRegionTimeAxis);
    const plat::GdiRegion clip = plat::CreateRectRgn(area.left, ruler.top, ruler.right, strip.top);
    m_target.SelectClipRgn(&clip);
    const plat::GdiPen rulerPen = render::FlatPen(PS_SOLID, 1, prefs.COLOR_RULER_FG);
    m_target.SelectPen(rulerPen);
    m_target.SelectFont(prefs.FONT_RULER_FG);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    const render::PriceMarkerLayout layout =
        render::LayOutPriceMarkers(*m_chart, m_document, m_api.get(), mouseX, mouseY, false,
                                   [this](std::string_view text) { return m_target.GetTextExtent(text); });

    for (const render::RulerLabel& label : layout.labels) {
        RECT box{label.box.left, label.box.top, label.box.left, label.box.bottom};
        m_target.DrawText(label.text, box, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        box.top = label.box.top;
        box.bottom = label.box.bottom;
        m_target.DrawText(label.text, box, DT_SINGLELINE | DT_VCENTER);
        m_target.MoveTo(ruler.left + 4, label.y);
        m_target.LineTo(ruler.left, label.y);
    }

    if (!layout.quotes.empty()) {
        const COLORREF colour = prefs.PEN_CHART_BIDASK_LINE.lopnColor;
        const plat::GdiPen bidAskPen = MarkerLinePen(prefs.PEN_CHART_BIDASK_LINE);
        m_target.SelectPen(bidAskPen);
        for (const render::QuoteMarker& quote : layout.quotes) {
            if (layout.quoteLines) {
                m_target.TextOut(quote.wordBox.left, quote.wordBox.top, quote.word);
                m_target.MoveTo(area.left, quote.y);
                m_target.LineTo(quote.wordBox.left - 1, quote.y);
                m_target.MoveTo(quote.wordBox.right, quote.y);
                m_target.LineTo(ruler.left, quote.y);
            }
            m_target.FillSolidRect(quote.box, colour);
            // The tick in the ruler's pen, as on the other boxes: in the
            // line's own colour it would vanish into the box.
            m_target.SelectPen(rulerPen);
            RulerTick(m_target, ruler.left, quote.y);
            m_target.SelectPen(bidAskPen);
            BoxText(m_target, quote.box, quote.text);
        }
    }

    if (layout.last) {
        const std::optional<render::RowMarker>& marker = layout.last->marker;
        if (marker) {
            if (marker->lineFrom) {
                m_target.SelectPen(MarkerLinePen(prefs.PEN_CHART_LAST_LINE));
                m_target.MoveTo(*marker->lineFrom, marker->y);
                m_target.LineTo(ruler.left, marker->y);
            }
            m_target.FillSolidRect(marker->box, prefs.PEN_CHART_LAST_LINE.lopnColor);
            m_target.SelectPen(rulerPen);
            RulerTick(m_target, ruler.left, marker->y);
        }
        const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);
        m_target.SelectPen(plat::CreatePen(PS_DOT, 1, shade));
        for (const render::MarginGuide& guide : layout.last->guides) {
            m_target.MoveTo(guide.dragged ? area.left : ruler.left, guide.y);
            m_target.LineTo(ruler.right, guide.y);
        }
        m_target.SelectPen(render::SolidPen(shade));
        m_target.SelectBrush(plat::CreateSolidBrush(shade));
        for (const render::MarginGuide& guide : layout.last->guides) {
            const std::array<POINT, 4> triangle{{{ruler.left, guide.y},
                                                 {ruler.left + 4, guide.y - 4},
                                                 {ruler.left + 4, guide.y + 4},
                                                 {ruler.left, guide.y}}};
            m_target.Polygon(triangle);
        }
        if (marker) {
            BoxText(m_target, marker->box, marker->text);
        }
    }

    if (layout.cursor) {
        const render::RowMarker& cursor = *layout.cursor;
        if (cursor.lineFrom) {
            m_target.SelectPen(MarkerLinePen(prefs.PEN_CHART_CURSOR_LINE));
            m_target.MoveTo(*cursor.lineFrom, cursor.y);
            m_target.LineTo(ruler.left, cursor.y);
        }
        m_target.FillSolidRect(cursor.box, prefs.PEN_CHART_CURSOR_LINE.lopnColor);
        m_target.SelectPen(rulerPen);
        RulerTick(m_target, ruler.left, cursor.y);
        BoxText(m_target, cursor.box, cursor.text);
    }

    if (layout.border) {
        m_target.SelectPen(rulerPen);
        m_target.MoveTo(ruler.left, ruler.top);
        m_target.LineTo(ruler.left, ruler.bottom);
    }
}
