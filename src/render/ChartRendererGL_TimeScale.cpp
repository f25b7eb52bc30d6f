// The OpenGL time strip: its background, the divider between its rows, the
// right-margin marker, and at every bar where a grid period starts a
// separator through the price area with a tick and a short label, at every
// change of day, month or year a tick and a long label. The marks come from
// the chart's bar builder (render::CollectPeriodMarks) and are kept in the
// chart's vertical-ruling display list.
//
// The list is drawn in pixels relative to the right edge of the last drawn
// bar's slot (the price bars' anchor), so scrolling replays it under a new
// translation. It is compiled again when anything it was drawn from has
// changed: the bars (a new bar, history in front, another last drawn bar in
// replay), the spacing, the ruling, the session, the strip's rows, colours
// and font.
#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "chart/BarBuilders.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/ChartLayerCaches.h"
#include "gl/Color.h"
#include "gl/DisplayList.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartPriceScale.h"
#include "render/ChartRendererGL.h"
#include "render/CursorDateText.h"
#include "render/PeriodMarks.h"
#include "render/RulerPens.h"
#include "trading/TradingApi.h"

namespace {

// Separators lie this many steps behind the layer, behind the price bars.
constexpr int kSeparatorBehindSteps = 5;
// Labels start this many pixels right of their tick.
constexpr int kTickLabelGap = 2;

// Everything a compiled list depends on, besides the anchor it is drawn at.
struct ListBasis {
    int barCount = 0;
    int lastBar = -1;
    double firstDate = 0.0;
    double lastDate = 0.0;
    int spacing = 0;
    int mode = 0;
    int rulingKind = 0;
    int rulingValue = 0;
    bool overnight = false;
    std::array<LONG, 4> rows{};  // price area top and bottom, strip top and bottom
    COLORREF grid = 0;
    COLORREF foreground = 0;
    LOGFONT font{};

    bool operator==(const ListBasis& o) const {
        return barCount == o.barCount && lastBar == o.lastBar && firstDate == o.firstDate &&
               lastDate == o.lastDate && spacing == o.spacing && mode == o.mode &&
               rulingKind == o.rulingKind && rulingValue == o.rulingValue && overnight == o.overnight &&
               rows == o.rows && grid == o.grid && foreground == o.foreground &&
               std::memcmp(&font, &o.font, sizeof font) == 0;
    }
};

// The basis of each live list, by the list. The chart's cache keeps only a
// valid flag; this keeps what the flag cannot say. GUI thread only, like
// every draw.
std::map<std::weak_ptr<GL::DisplayList>, ListBasis, std::owner_less<>>& ListBases() {
    static std::map<std::weak_ptr<GL::DisplayList>, ListBasis, std::owner_less<>> bases;
    return bases;
}

void RecordBasis(const std::shared_ptr<GL::DisplayList>& list, const ListBasis& basis) {
    auto& bases = ListBases();
    std::erase_if(bases, [](const auto& entry) { return entry.first.expired(); });
    bases[list] = basis;
}

bool HasBasis(const std::shared_ptr<GL::DisplayList>& list, const ListBasis& basis) {
    const auto& bases = ListBases();
    const auto found = bases.find(list);
    return found != bases.end() && found->second == basis;
}

}  // namespace

void ChartRendererGL::DrawTimeScale(int lastBar) {
    if (!m_chart) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const auto& prefs = m_chart->GetPreferences();
    const RECT strip = m_chart->GetRect(kRegionTimeAxis);
    const RECT priceArea = m_chart->GetRect(kRegionPriceArea);
    const RECT lower = m_chart->GetRect(kRegionTimeAxisLower);
    StepLayers(1);
    dc.FillRect(&strip, GL::Color::FromColorRef(prefs.COLOR_RULER_BG));

    const GL::ScissorScope scissor(RECT{strip.left, priceArea.top, strip.right, strip.bottom},
                                   m_target.GetViewport());
    const auto series = m_chart->GetChartData();
    if (!series || !m_chart->HasBars()) {
        return;
    }
    const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);
    dc.SelectPen(MakeLogPen(PS_DOT, 1, shade));
    StepLayers(1);
    dc.MoveTo(lower.left, lower.top);
    dc.LineTo(lower.right, lower.top);

    const int xm =
        render::RightMarginX(strip.left, priceArea.right - priceArea.left, prefs.FLT_CHART_MARGINS[2]);
    StepLayers(1);
    dc.MoveTo(xm, strip.top);
    dc.LineTo(xm, strip.bottom);
    dc.SelectPen(MakeLogPen(PS_SOLID, 1, shade));
    dc.SelectBrush(shade);
    const std::array<POINT, 4> triangle{
        {{xm, strip.top}, {xm - 4, strip.top + 4}, {xm + 4, strip.top + 4}, {xm, strip.top}}};
    dc.Polygon(triangle.data(), static_cast<int>(triangle.size()));

    const int count = series->GetBarCount();
    if (lastBar < 1 || lastBar >= count) {
        return;
    }
    const auto mode = static_cast<std::size_t>(render::ModeIndexOf(*m_chart));
    ListBasis basis;
    basis.barCount = count;
    basis.lastBar = lastBar;
    basis.firstDate = series->GetBarDate(0).Raw();
    basis.lastDate = series->GetBarDate(lastBar).Raw();
    basis.spacing = m_chart->GetBarSpacingValue();
    basis.mode = m_chart->GetTimeFrameMode();
    basis.rulingKind = prefs.VAL_CHART_HORZ_RULING_MODE[mode];
    basis.rulingValue = prefs.VAL_CHART_HORZ_RULING[mode];
    if (m_api) {
        basis.overnight = render::IsOvernightSession(*m_api, m_chart->GetSymbol());
    }
    basis.rows = {priceArea.top, priceArea.bottom, strip.top, strip.bottom};
    basis.grid = prefs.COLOR_CHART_GRID_LINES;
    basis.foreground = prefs.COLOR_RULER_FG;
    basis.font = prefs.FONT_RULER_FG;

    // The right edge of the last drawn bar's slot, where the price bars
    // anchor their list too.
    const double spacing = basis.spacing;
    const double x0 =
        priceArea.right + static_cast<double>(m_chart->GetScrollX()) - (count - 1.0 - lastBar) * spacing;
    const GL::MatrixScope matrix;
    glTranslated(x0, 0, 0);
    StepLayers(1);

    ChartLayerCaches& caches = m_chart->GetLayerCaches();
    std::shared_ptr<GL::DisplayList> list = caches.GetGLList_VertRuling();
    if (!list) {
        list = GL::DisplayList::Create();
        caches.SetGLList_VertRuling(list);
    }
    if (!caches.IsGLListValid_VertRuling() || !HasBasis(list, basis)) {
        const std::vector<render::PeriodMark> marks = render::CollectPeriodMarks(
            lastBar, [&series](int i) { return series->GetBarDate(i); },
            [this](int start, const plat::OleDate& newest) {
                return CreateBarBuilder(start, newest, *m_chart);
            },
            basis.overnight);
        dc.SelectFont(prefs.FONT_RULER_FG);
        dc.SetTextAttrA(prefs.COLOR_RULER_FG);
        dc.SetTextAttrB(1);
        const LOGPEN gridPen = MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, prefs.COLOR_CHART_GRID_LINES);
        const LOGPEN tickPen = MakeLogPen(PS_SOLID, 1, prefs.COLOR_RULER_FG);
        const int mid = strip.top + (strip.bottom - strip.top) / 2;
        const int lowerTop = strip.bottom - (strip.bottom - strip.top) / 2;
        {
            // The font checks the raster position it starts text from when
            // the text is drawn, which for a list is now: a valid one makes
            // every label of the list place itself from the anchor, wherever
            // the anchor lies when the list is replayed.
            const GL::MatrixScope identity;
            glLoadIdentity();
            const RECT viewport = m_target.GetViewport();
            glRasterPos2i((viewport.left + viewport.right) / 2, (viewport.top + viewport.bottom) / 2);
        }
        {
            const GL::ListCompileScope compile(*list);
            for (const render::PeriodMark& mark : marks) {
                // The middle of the bar's slot, where the GDI view rules.
                const double xs = -(lastBar - mark.bar) * spacing - spacing / 2;
                const int labelX = static_cast<int>(std::trunc(xs)) + kTickLabelGap;
                if (mark.start) {
                    StepLayers(-kSeparatorBehindSteps);
                    dc.SelectPen(gridPen);
                    dc.MoveTo(xs, priceArea.top);
                    dc.LineTo(xs, priceArea.bottom);
                    StepLayers(kSeparatorBehindSteps);
                    dc.SelectPen(tickPen);
                    dc.MoveTo(xs, strip.top);
                    dc.LineTo(xs, mid);
                    dc.TextOut(labelX, mid, mark.shortLabel);
                }
                if (mark.change) {
                    dc.SelectPen(tickPen);
                    dc.MoveTo(xs, lowerTop);
                    dc.LineTo(xs, strip.bottom);
                    dc.TextOut(labelX, strip.bottom, mark.longLabel);
                }
            }
        }
        caches.ValidateGLList_VertRuling();
        RecordBasis(list, basis);
    }
    if (list->Live()) {
        list->Call();
    }
}
