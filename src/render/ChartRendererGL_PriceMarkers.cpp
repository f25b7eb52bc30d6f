// The OpenGL price markers: the ruler labels, the bid and ask markers, the
// last price with the margin guides, the cursor readout and the ruler's
// border, laid out as the GDI view lays them out (LayOutPriceMarkers). The
// lines across the price area lie at the layer's own depth; on the ruler
// each element lies a step in front of what it covers, in the GDI view's
// painting order.

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "chart/CChart.h"
#include "gl/BitmapFont.h"
#include "gl/Color.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "render/ChartRendererGL.h"
#include "render/PriceMarkerPlaces.h"
#include "render/RulerPens.h"

namespace {

// The cursor readout lies this many steps in front: over a pane it reads
// above the pane legend's ruler column, which the panes, drawn after this
// layer and stepping towards the viewer as they go, paint there; the GDI
// view paints the readout after them.
constexpr int kReadoutSteps = 60;

// Draws at the layer's depth plus the steps, leaving the depth as it was.
// Text lies one step in front of where it is drawn.
template <typename Draw>
void AtStep(int steps, Draw draw) {
    const GL::MatrixScope matrix;
    glTranslated(0.0, 0.0, kLayerStep * steps);
    draw();
}

// The pen of the bid, ask, last-price and cursor lines, from its preference.
LOGPEN MarkerLineLogPen(const LOGPEN& pen) {
    return MakeLogPen((pen.lopnStyle & PS_STYLE_MASK) | PS_GEOMETRIC,
                      std::max(1, static_cast<int>(pen.lopnWidth.x)), pen.lopnColor);
}

constexpr unsigned kBoxText = GL::kDtSingleLine | GL::kDtVCenter;

}  // namespace

void ChartRendererGL::DrawPriceMarkers(int mouseX, int mouseY) {
    if (!m_chart) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectFont(prefs.FONT_RULER_FG);
    dc.SetTextAttrA(prefs.COLOR_RULER_FG);
    dc.SetTextAttrB(1);
    const LOGPEN rulerPen = MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, prefs.COLOR_RULER_FG);
    dc.SelectPen(rulerPen);
    const render::PriceMarkerLayout layout =
        render::LayOutPriceMarkers(*m_chart, m_document, m_api.get(), mouseX, mouseY, true,
                                   [&dc](std::string_view text) { return dc.GetTextExtent(text); });
    const RECT& ruler = layout.ruler;
    const RECT& area = layout.area;

    const auto rulerTick = [&](int y) {
        dc.SelectPen(rulerPen);
        dc.MoveTo(ruler.left, y);
        dc.LineTo(ruler.left + 4, y);
    };
    // Text 5 pixels inside a box, one line, centred between its top and
    // bottom.
    const auto boxText = [&](const RECT& box, const std::string& text) {
        dc.DrawText(text, RECT{box.left + 5, box.top, box.right, box.bottom}, kBoxText);
    };
    const auto fill = [&](const RECT& box, COLORREF colour) {
        dc.FillRect(&box, GL::Color::FromColorRef(colour));
    };

    AtStep(0, [&] {
        for (const render::RulerLabel& label : layout.labels) {
            dc.MoveTo(ruler.left + 4, label.y);
            dc.LineTo(ruler.left, label.y);
        }
    });
    AtStep(1, [&] {
        for (const render::RulerLabel& label : layout.labels) {
            const GL::MatrixScope text;
            dc.DrawText(label.text, label.box, kBoxText);
        }
    });
    // The next element on the ruler lies in front of the labels' texts.
    int step = 2;

    const LOGPEN& bidAsk = prefs.PEN_CHART_BIDASK_LINE;
    for (const render::QuoteMarker& quote : layout.quotes) {
        if (layout.quoteLines) {
            AtStep(0, [&] {
                dc.SelectPen(MarkerLineLogPen(bidAsk));
                dc.MoveTo(area.left, quote.y);
                dc.LineTo(quote.wordBox.left - 1, quote.y);
                dc.MoveTo(quote.wordBox.right, quote.y);
                dc.LineTo(ruler.left, quote.y);
                dc.DrawText(quote.word, quote.wordBox, kBoxText);
            });
        }
        AtStep(++step, [&] { fill(quote.box, bidAsk.lopnColor); });
        AtStep(++step, [&] {
            rulerTick(quote.y);
            boxText(quote.box, quote.text);
        });
        ++step;
    }

    if (layout.last) {
        const std::optional<render::RowMarker>& marker = layout.last->marker;
        const LOGPEN& lastPen = prefs.PEN_CHART_LAST_LINE;
        if (marker) {
            if (marker->lineFrom) {
                AtStep(0, [&] {
                    dc.SelectPen(MarkerLineLogPen(lastPen));
                    dc.MoveTo(*marker->lineFrom, marker->y);
                    dc.LineTo(ruler.left, marker->y);
                });
            }
            AtStep(++step, [&] { fill(marker->box, lastPen.lopnColor); });
        }
        AtStep(++step, [&] {
            if (marker) {
                rulerTick(marker->y);
            }
            const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);
            dc.SelectPen(MakeLogPen(PS_DOT, 1, shade));
            for (const render::MarginGuide& guide : layout.last->guides) {
                dc.MoveTo(guide.dragged ? area.left : ruler.left, guide.y);
                dc.LineTo(ruler.right, guide.y);
            }
            dc.SelectPen(MakeLogPen(PS_SOLID, 1, shade));
            dc.SelectBrush(shade);
            for (const render::MarginGuide& guide : layout.last->guides) {
                const std::array<POINT, 4> triangle{{{ruler.left, guide.y},
                                                     {ruler.left + 4, guide.y - 4},
                                                     {ruler.left + 4, guide.y + 4},
                                                     {ruler.left, guide.y}}};
                dc.Polygon(triangle.data(), static_cast<int>(triangle.size()));
            }
            if (marker) {
                boxText(marker->box, marker->text);
            }
        });
        ++step;
    }

    if (layout.border) {
        AtStep(++step, [&] {
            dc.SelectPen(rulerPen);
            dc.MoveTo(ruler.left, ruler.top);
            dc.LineTo(ruler.left, ruler.bottom);
        });
    }

    if (layout.cursor) {
        const render::RowMarker& cursor = *layout.cursor;
        const LOGPEN& cursorPen = prefs.PEN_CHART_CURSOR_LINE;
        if (cursor.lineFrom) {
            AtStep(0, [&] {
                dc.SelectPen(MarkerLineLogPen(cursorPen));
                dc.MoveTo(*cursor.lineFrom, cursor.y);
                dc.LineTo(ruler.left, cursor.y);
            });
        }
        AtStep(kReadoutSteps, [&] { fill(cursor.box, cursorPen.lopnColor); });
        AtStep(kReadoutSteps + 1, [&] {
            rulerTick(cursor.y);
            boxText(cursor.box, cursor.text);
        });
    }
}
