// The OpenGL price bars: every bar of the series in the shape of the mode's
// bar type and the colour of one of three rules, the older bars replayed
// from the chart's display list, and the highlight of the bar under the
// pointer.
//
// Bars are laid out in list units: one bar is five units wide, bar a (the
// last drawn bar) ends at x = 0, bar i at -5 (a - i); y is the price itself
// (its base-2 logarithm on a logarithmic scale). One transform maps these to
// pixels, so a list compiled once serves every scroll, spacing and scale.

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/ChartLayerCaches.h"
#include "gl/Color.h"
#include "gl/DisplayList.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "indicators/Indicator_RLGL.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/OleDate.h"
#include "render/ChartRendererGL.h"
#include "render/HeldKeys.h"
#include "render/OverlayLegendLayout.h"
#include "render/PixelGuard.h"
#include "trading/TradingApi.h"

namespace {

using indicators::Indicator_RLGL;

constexpr UINT kBarPenStyle = PS_GEOMETRIC | PS_ENDCAP_FLAT;
// One bar is this many list units wide.
constexpr double kBarUnits = 5.0;
// Once this many bars are drawn directly, the list is compiled again.
constexpr int kRebuildAfterBars = 10;
// The style in which the red/green lights colour the price bars.
constexpr int kLightsColourBars = 4;
constexpr int kLightRed = 0;
constexpr int kLightGreen = 1;
constexpr int kNinthMode = 8;
// Highlight modes: colour the bar under the pointer, or its whole column.
constexpr int kHighlightBar = 0;
constexpr int kHighlightColumn = 1;

enum PenIndex : int { kNeutral, kUp, kDown, kAlternate1, kAlternate2, kHighlight, kPenCount };

// The price codes of the row the bars are read from.
struct PriceRow {
    std::uint32_t open;
    std::uint32_t high;
    std::uint32_t low;
    std::uint32_t close;
};

// The row the bar line of the legend reads as well.
PriceRow RowOf(bool heikinAshi, int displayAs) {
    const std::array<std::uint32_t, 4> fields = render::BarLineFields(heikinAshi, displayAs);
    return {fields[0], fields[1], fields[2], fields[3]};
}

// Everything that decides how a bar looks. The chart records the look a list
// was compiled with; the list is compiled again when the look has changed.
struct BarLook {
    int type = 0;
    PriceRow row{};
    bool logScale = false;
    bool fillCandles = false;
    bool byClose = true;
    int mode = 0;
    int width = 1;
    bool lights = false;
    bool lightsHistory = true;
    int lightsBars = 0;
    std::array<COLORREF, kPenCount> colours{};
    // The server's day while bars are coloured by period (its bar is
    // coloured by close); none otherwise.
    std::optional<double> serverDay;
};

// The look spelt out for the chart's record of its compiled list.
std::vector<double> LookKey(const BarLook& look) {
    std::vector<double> key{
        static_cast<double>(look.type),        static_cast<double>(look.row.open),
        static_cast<double>(look.row.high),    static_cast<double>(look.row.low),
        static_cast<double>(look.row.close),   static_cast<double>(look.logScale),
        static_cast<double>(look.fillCandles), static_cast<double>(look.byClose),
        static_cast<double>(look.mode),        static_cast<double>(look.width),
        static_cast<double>(look.lights),      static_cast<double>(look.lightsHistory),
        static_cast<double>(look.lightsBars),  static_cast<double>(look.serverDay.has_value()),
        look.serverDay.value_or(0.0)};
    for (const COLORREF colour : look.colours) {
        key.push_back(static_cast<double>(colour));
    }
    return key;
}

// One bar's values in the row, and its predecessor's open and close (0
// without one); logarithms on a logarithmic scale.
struct BarValues {
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    double previousOpen = 0.0;
    double previousClose = 0.0;
    bool hasPrevious = false;
    double date = 0.0;
};

// The x positions of one bar's shape: left end, right end, centre line,
// candle middle, and the distance back to the predecessor's centre.
struct Slot {
    double left;
    double right;
    double centre;
    double middle;
    double previous;
};

// A bar in list units, right end at xr.
Slot ListSlot(double xr) {
    return {xr - 4.0, xr, xr - 2.5, xr - 2.0, kBarUnits};
}

// A bar in pixels about its slot's centre X, for the highlight.
Slot PixelSlot(double x, double spacing) {
    const double left = x - spacing / 2 + spacing / 5;
    const double right = left + 4 * spacing / 5;
    const double centre = right - spacing / 2 - 1;
    return {left, right, centre, centre + spacing / 10, spacing};
}

bool Finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

bool Finite(double a, double b, double c, double d) {
    return Finite(a, b) && Finite(c, d);
}

// The parity of a bar's period for alternating colours: the day of the year
// (intraday), the week of the year counted from Sundays as "%U" counts
// (daily), the month (weekly) or the year (monthly) being even. A date that
// does not convert counts as odd.
bool EvenPeriod(double date, int mode) {
    const plat::OleDate when(date);
    int number = -1;
    if (mode < CChart::kDailyMode) {
        number = when.GetDayOfYear();
    } else if (mode == CChart::kDailyMode) {
        const int dayOfYear = when.GetDayOfYear();
        const int weekday = when.GetDayOfWeek();
        if (dayOfYear > 0 && weekday > 0) {
            number = (dayOfYear + 7 - weekday) / 7;
        }
    } else if (mode == CChart::kWeeklyMode) {
        number = when.GetMonth();
    } else {
        number = when.GetYear();
    }
    return number >= 0 && number % 2 == 0;
}

// Draws bars in one draw of the layer: reads their values, keeps the state
// of the colour rules from bar to bar and draws their shapes with the draw
// context's pen.
class BarPainter {
public:
    BarPainter(GL::DrawContext& dc, const TRAPI::LockedBars& bars, TRAPI::DrawnData& series, int chartId,
               const BarLook& look)
        : m_dc(dc), m_bars(bars), m_series(series), m_chartId(chartId), m_look(look) {
        for (int i = 0; i < kPenCount; ++i) {
            m_pens[i] = MakeLogPen(kBarPenStyle, look.width, look.colours[i]);
        }
        Use(kNeutral);
    }

    int Count() const { return static_cast<int>(m_bars.size()); }

    bool Read(int index, BarValues& values) const {
        if (index < 0 || index >= Count()) {
            return false;
        }
        const PriceRecord& bar = m_bars[static_cast<std::size_t>(index)];
        values.open = bar.GetField(m_look.row.open);
        values.high = bar.GetField(m_look.row.high);
        values.low = bar.GetField(m_look.row.low);
        values.close = bar.GetField(m_look.row.close);
        values.hasPrevious = index > 0;
        values.previousOpen = 0.0;
        values.previousClose = 0.0;
        if (values.hasPrevious) {
            const PriceRecord& previous = m_bars[static_cast<std::size_t>(index - 1)];
            values.previousOpen = previous.GetField(m_look.row.open);
            values.previousClose = previous.GetField(m_look.row.close);
        }
        values.date = bar.GetDate();
        if (m_look.logScale) {
            // A price of 0 or below has no logarithm: its elements are not
            // finite and are skipped when drawn.
            for (double* value : {&values.open, &values.high, &values.low, &values.close,
                                  &values.previousOpen, &values.previousClose}) {
                *value = std::log2(*value);
            }
        }
        return true;
    }

    // The pen of bar index, the visits-th bar of this draw.
    void ChoosePen(int index, int lastBar, int visits, const BarValues& values) {
        if (m_look.lights && (m_look.lightsHistory || visits < m_look.lightsBars)) {
            // The last drawn bar, drawn first, keeps the pen it finds.
            if (index == lastBar) {
                return;
            }
            const int light =
                m_series.IndicatorState(m_chartId, CChart::kPricePane, CChart::kOverlaySlot, index);
            Use(light == kLightRed ? kDown : light == kLightGreen ? kUp : kNeutral);
            return;
        }
        if (m_look.byClose) {
            UseByClose(values);
            return;
        }
        if (m_look.mode != kNinthMode) {
            m_evenPeriod = EvenPeriod(values.date, m_look.mode);
        }
        if (m_look.serverDay && std::trunc(values.date) == *m_look.serverDay) {
            UseByClose(values);
        } else {
            Use(m_evenPeriod ? kAlternate1 : kAlternate2);
        }
    }

    void Use(int pen) { m_dc.SelectPen(m_pens[pen]); }

    // The bar's shape with the current pen; candle bodies in the up and down
    // colours, or both in the highlight colour. Elements whose coordinates
    // are not finite are left out.
    void DrawShape(const BarValues& v, const Slot& x, bool highlight) {
        switch (m_look.type) {
            case chart::ChartPreferences::kBarsOhlc:
                Line(x.left, v.open, x.centre, v.open);
                [[fallthrough]];
            case chart::ChartPreferences::kBarsHlc:
                Line(x.right, v.close, x.centre, v.close);
                Line(x.centre, v.high, x.centre, v.low);
                break;
            case chart::ChartPreferences::kBarsClose:
                if (v.hasPrevious) {
                    Line(x.centre - x.previous, v.previousClose, x.centre, v.close);
                }
                break;
            case chart::ChartPreferences::kBarsOpen:
                if (v.hasPrevious) {
                    Line(x.centre - x.previous, v.previousOpen, x.centre, v.open);
                }
                break;
            case chart::ChartPreferences::kBarsCandleStick:
                DrawCandle(v, x, highlight);
                break;
            default:
                break;
        }
    }

private:
    void UseByClose(const BarValues& v) {
        Use(v.close > v.previousClose ? kUp : v.close < v.previousClose ? kDown : kNeutral);
    }

    void Line(double x1, double y1, double x2, double y2) {
        if (!Finite(y1, y2)) {
            return;
        }
        m_dc.MoveTo(x1, y1);
        m_dc.LineTo(x2, y2);
    }

    void DrawCandle(const BarValues& v, const Slot& x, bool highlight) {
        if (!Finite(v.open, v.high, v.low, v.close)) {
            return;
        }
        if (v.open == v.close) {
            Line(x.left, v.open, x.right, v.close);
            return;
        }
        const COLORREF up = highlight ? m_look.colours[kHighlight] : m_look.colours[kUp];
        const COLORREF down = highlight ? m_look.colours[kHighlight] : m_look.colours[kDown];
        if (v.open < v.close) {
            if (m_look.fillCandles) {
                m_dc.FillQuad(x.left, x.right, v.close, v.open, GL::Color::FromColorRef(up));
            } else {
                m_dc.FrameQuad(x.left, x.right, v.close, v.open, GL::Color::FromColorRef(up));
            }
            Line(x.middle, v.close, x.middle, v.high);
            Line(x.middle, v.open, x.middle, v.low);
        } else {
            m_dc.FillQuad(x.left, x.right, v.open, v.close, GL::Color::FromColorRef(down));
            Line(x.middle, v.open, x.middle, v.high);
            Line(x.middle, v.close, x.middle, v.low);
        }
    }

    GL::DrawContext& m_dc;
    const TRAPI::LockedBars& m_bars;
    TRAPI::DrawnData& m_series;
    int m_chartId;
    const BarLook& m_look;
    std::array<LOGPEN, kPenCount> m_pens{};
    bool m_evenPeriod = true;
};

int ModeIndex(const CChart& chart) {
    const int mode = chart.GetTimeFrameMode();
    return mode >= 0 && mode < CChart::kModes ? mode : 0;
}

std::optional<double> ServerDay(const TRAPI::TradingApi* api) {
    if (!api) {
        return std::nullopt;
    }
    const plat::OleDate now = api->GetServerTime();
    return now.IsValid() ? std::optional<double>(std::trunc(now.Raw())) : std::nullopt;
}

// The look of the chart's bars in this draw. The red/green lights colour the
// bars when the overlay is shown in its bar-colouring style; its yellow,
// green and red then stand for the neutral, up and down colours.
BarLook LookOf(const CChart& chart, TRAPI::DrawnData& series, const TRAPI::TradingApi* api, int width) {
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    const int mode = ModeIndex(chart);
    const auto id = static_cast<std::uint32_t>(chart.GetChartId());
    const auto lightsInt = [&](int param) {
        return series.IndicatorInt(id, Indicator_RLGL::kTypeCode, CChart::kPricePane, CChart::kOverlaySlot,
                                   true, param, 0);
    };
    const auto lightsColour = [&](int param) {
        return series.IndicatorArrowColor(id, Indicator_RLGL::kTypeCode, CChart::kPricePane,
                                          CChart::kOverlaySlot, true, param, 0);
    };
    BarLook look;
    look.type = prefs.VAL_CHART_TIC_TYPE[mode];
    look.row = RowOf(series.IsHeikinAshi(), prefs.VAL_CHART_FXDISP_AS);
    look.logScale = prefs.BOOL_CHART_SCALE_LOG[mode];
    look.fillCandles = prefs.BOOL_CHART_FILL_CANDLES;
    look.byClose = prefs.BOOL_CHART_BY_CLOSE;
    look.mode = chart.GetTimeFrameMode();
    look.width = width;
    look.lights = prefs.BOOL_OVERLAY_SHOW_RLGL && lightsInt(Indicator_RLGL::kStyleParam) == kLightsColourBars;
    if (look.lights) {
        look.lightsHistory =
            series.IndicatorBool(id, Indicator_RLGL::kTypeCode, CChart::kPricePane, CChart::kOverlaySlot,
                                 true, Indicator_RLGL::kHistoryShownParam, true);
        look.lightsBars = lightsInt(Indicator_RLGL::kHistoryBarsParam);
        look.colours[kNeutral] = lightsColour(Indicator_RLGL::kYellowColorParam);
        look.colours[kUp] = lightsColour(Indicator_RLGL::kGreenColorParam);
        look.colours[kDown] = lightsColour(Indicator_RLGL::kRedColorParam);
    } else {
        look.colours[kNeutral] = prefs.COLOR_CHART_TICK;
        look.colours[kUp] = prefs.COLOR_CHART_TICK_HIGHER;
        look.colours[kDown] = prefs.COLOR_CHART_TICK_LOWER;
    }
    look.colours[kAlternate1] = prefs.COLOR_CHART_TICK_DAYS;
    look.colours[kAlternate2] = prefs.COLOR_CHART_TICK_DAYS2;
    look.colours[kHighlight] = prefs.COLOR_CHART_TICK_HIGHLIGHT;
    if (!look.byClose) {
        look.serverDay = ServerDay(api);
    }
    return look;
}

}  // namespace

void ChartRendererGL::DrawPriceBars(int lastBar, int mouseX, int mouseY) {
    if (!m_chart) {
        return;
    }
    const std::optional<render::LockedSeries> locked =
        render::LockChartSeries(*m_chart, m_api.get(), m_header.symbol);
    if (!locked) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData>& series = locked->series;
    const TRAPI::LockedBars& bars = locked->bars;
    if (bars.empty()) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);

    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    const int width = prefs.BOOL_CHART_PROP_WIDTH[ModeIndex(*m_chart)] ? GetBarLineWidth() : 1;
    const BarLook look = LookOf(*m_chart, *series, m_api.get(), width);
    BarPainter painter(dc, bars, *series, m_chartId, look);
    int highlightMode = prefs.VAL_CHART_HIGHLIGHT;
    if (render::HeldKeys(m_document).shift) {
        highlightMode = highlightMode == kHighlightBar ? kHighlightColumn : kHighlightBar;
    }

    const RECT& priceArea = m_chart->GetRect(kRegionPriceArea);
    const RECT clip{priceArea.left, priceArea.top, priceArea.right, m_chart->GetRect(kRegionTimeAxis).top};
    const GL::ScissorScope scissor(clip, m_target.GetViewport());

    double top = 0.0;
    double bottom = 0.0;
    double scale = 0.0;
    m_chart->GetVisiblePriceRange(top, bottom, scale, false);
    const double spacing = m_chart->GetBarSpacingValue();
    const int count = painter.Count();
    // Prices lie (top - price) x scale below the plot's top.
    const double y0 = m_plotRect.top + m_chart->GetScrollY() + scale * top;
    // The right end of bar a's slot, where every other layer places it too:
    // bar i's slot ends (count - 1 - i) slots left of the scrolled right edge.
    const double x0 =
        priceArea.right + static_cast<double>(m_chart->GetScrollX()) - (count - 1.0 - lastBar) * spacing;
    const bool placed = Finite(x0, y0) && std::isfinite(scale);

    if (lastBar >= 0 && lastBar < count && placed) {
        const int a = lastBar;
        ChartLayerCaches& caches = m_chart->GetLayerCaches();
        const int reference = caches.GetGLListBar_PriceBars();

        const GL::MatrixScope barMatrix;
        glTranslated(x0, y0, 0);
        glScaled(spacing / kBarUnits, -scale, 1);
        glTranslated(0, 0, 2 * kLayerStep);

        // The newest bars one by one, down to the list's reference bar.
        const int stop = reference >= 0 ? reference - 1 : a - 1;
        int visits = 0;
        int index = a;
        double xr = 0.0;
        do {
            BarValues values;
            if (!painter.Read(index, values)) {
                break;
            }
            painter.ChoosePen(index, a, visits, values);
            painter.DrawShape(values, ListSlot(xr), false);
            xr -= kBarUnits;
            ++visits;
            --index;
        } while (index > stop);

        const int direct = a - stop;
        if (direct >= kRebuildAfterBars) {
            m_chart->InvalidateGLList_PriceBars();
        }
        const int lastDirect = reference >= 0 && reference <= a ? reference : a;
        const int olderBar = direct >= kRebuildAfterBars ? a - 1 : lastDirect - 1;
        if (olderBar >= 0) {
            std::shared_ptr<GL::DisplayList> list = caches.GetGLList_PriceBars();
            const auto& built = caches.GetGLListBasis_PriceBars();
            const bool fits = list && caches.IsGLListValid_PriceBars() && built &&
                              built->look == LookKey(look) && reference >= 0 && reference < count &&
                              built->firstDate == bars[0].GetDate() &&
                              built->referenceDate == bars[static_cast<std::size_t>(reference)].GetDate();
            if (direct < kRebuildAfterBars && fits) {
                // Scrolled back before the reference bar, the list also holds
                // bars after the last drawn one; those stay hidden.
                std::optional<GL::ScissorScope> pastLastBar;
                if (reference > a) {
                    const auto right = render::ToPixelClamped(x0 + std::max(1.0, spacing / kBarUnits),
                                                              priceArea.left, priceArea.right);
                    pastLastBar.emplace(RECT{clip.left, clip.top, right.value_or(clip.left), clip.bottom},
                                        m_target.GetViewport());
                }
                glTranslated(kBarUnits * (reference - a), 0, 0);
                list->Call();
            } else {
                if (!list) {
                    list = GL::DisplayList::Create();
                    caches.SetGLList_PriceBars(list);
                }
                {
                    const GL::ListCompileScope compile(*list);
                    double older = -kBarUnits;
                    for (int i = a - 1; i >= 0; --i) {
                        BarValues values;
                        if (!painter.Read(i, values)) {
                            break;
                        }
                        painter.ChoosePen(i, a, visits, values);
                        painter.DrawShape(values, ListSlot(older), false);
                        older -= kBarUnits;
                        ++visits;
                    }
                }
                caches.SetGLListBar_PriceBars(a);
                caches.ValidateGLList_PriceBars();
                caches.SetGLListBasis_PriceBars(
                    {bars[0].GetDate(), bars[static_cast<std::size_t>(a)].GetDate(), LookKey(look)});
                list->Call();
            }
        }
    }

    // The bar under the pointer, in the price area, the date axis or a pane.
    const bool pointed = mouseX > 0 && (m_chart->HitTestRegion(mouseX, mouseY, kRegionPriceArea) ||
                                        m_chart->HitTestRegion(mouseX, mouseY, kRegionTimeAxis) ||
                                        m_chart->PaneFromPoint(mouseX, mouseY) != -1);
    if (!pointed) {
        return;
    }
    const int hovered = std::max(0, series->GetBarIndex(m_chart->XToBar(mouseX)));
    const double x = m_chart->TimeToX(m_chart->GetBarDate(hovered));
    if (highlightMode == kHighlightBar) {
        BarValues values;
        if (hovered <= lastBar && placed && painter.Read(hovered, values)) {
            const GL::MatrixScope highlightMatrix;
            glTranslated(0, y0, 0);
            glScaled(1, -scale, 1);
            glTranslated(0, 0, 3 * kLayerStep);
            painter.Use(kHighlight);
            painter.DrawShape(values, PixelSlot(x, spacing), true);
        }
    } else if (highlightMode == kHighlightColumn) {
        // At the layer's own depth, behind the bars.
        const auto left = render::ToPixel(x - spacing / 2 + spacing / 5);
        const auto right = left ? render::ToPixel(*left + spacing - spacing / 5) : std::nullopt;
        if (left && right) {
            const RECT column{*left, priceArea.top, *right, priceArea.bottom};
            dc.FillRect(&column, GL::Color::FromColorRef(prefs.COLOR_CHART_TICK_HIGHLIGHT));
        }
    }
}
