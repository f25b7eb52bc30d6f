// The price bars of the price area: OHLC and HLC bars, candles or a line,
// each bar in the pen its colouring rule gives, the bar under the mouse
// highlighted. The walk reads the series by index through one locked view
// rather than moving the series' shared cursor.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/StrFormat.h"
#include "render/CanvasStateScope.h"
#include "render/ChartFrameMath.h"
#include "render/ChartPriceScale.h"
#include "render/ChartRendererGDI.h"
#include "render/HeldKeys.h"
#include "render/PixelGuard.h"
#include "render/PriceBarStyle.h"
#include "render/RulerPens.h"
#include "trading/TradingApi.h"

namespace {

// The red/green light overlay's key: its type, the price pane and the
// overlay slot.
constexpr int kLightType = 38;
constexpr int kLightPane = 10;
constexpr int kLightSlot = 4;
// The light colours the bars when its colouring setting has this value.
constexpr int kLightColoursBars = 4;

// The row a bar's prices are read from: the smoothed row on a Heikin-Ashi
// series, else the row the chart displays.
PriceRecord::Row PriceRowOf(bool heikinAshi, int displayAs) {
    if (heikinAshi) {
        return PriceRecord::kSmoothedRow;
    }
    return displayAs == 1   ? PriceRecord::kBidRow
           : displayAs == 2 ? PriceRecord::kAskRow
                            : PriceRecord::kTradeRow;
}

struct BarPrices {
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
};

BarPrices PricesOf(const PriceRecord& bar, PriceRecord::Row row) {
    return {bar.GetField(PriceRecord::Bit(row, PriceRecord::kOpen)),
            bar.GetField(PriceRecord::Bit(row, PriceRecord::kHigh)),
            bar.GetField(PriceRecord::Bit(row, PriceRecord::kLow)),
            bar.GetField(PriceRecord::Bit(row, PriceRecord::kClose))};
}

std::size_t PenIndex(render::BarPen pen) {
    return static_cast<std::size_t>(pen);
}

// A line between two rows that both exist.
void Segment(plat::GdiCanvas& canvas, int x1, std::optional<int> y1, int x2, std::optional<int> y2) {
    if (!y1 || !y2) {
        return;
    }
    canvas.MoveTo(x1, *y1);
    canvas.LineTo(x2, *y2);
}

}  // namespace

void ChartRendererGDI::DrawPriceBars(int lastBar, int mouseX, int mouseY) {
    if (!m_chart) {
        return;
    }
    const auto series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const TRAPI::LockedBars bars = series->LockBars();
    const int count = static_cast<int>(bars.size());
    if (count == 0) {
        return;
    }
    const auto& prefs = m_chart->GetPreferences();
    const auto mode = static_cast<std::size_t>(render::ModeIndexOf(*m_chart));
    const int type = prefs.VAL_CHART_TIC_TYPE[mode];
    if (type < render::kBarsOhlc || type > render::kBarsCandles) {
        return;
    }
    const render::CanvasStateScope state(m_target);

    // The six pens, in the light's colours while the light colours the bars.
    const auto chartId = static_cast<std::uint32_t>(m_chartId);
    const bool light =
        prefs.BOOL_OVERLAY_SHOW_RLGL && m_api != nullptr &&
        series->IndicatorInt(chartId, kLightType, kLightPane, kLightSlot, true, 4, 0) == kLightColoursBars;
    const auto lightColour = [&](int param) {
        return series->IndicatorArrowColor(chartId, kLightType, kLightPane, kLightSlot, true, param, 0);
    };
    const int width = prefs.BOOL_CHART_PROP_WIDTH[mode] ? GetBarLineWidth() : 1;
    const std::array<COLORREF, 6> colours{light ? lightColour(2) : prefs.COLOR_CHART_TICK,
                                          light ? lightColour(3) : prefs.COLOR_CHART_TICK_HIGHER,
                                          light ? lightColour(1) : prefs.COLOR_CHART_TICK_LOWER,
                                          prefs.COLOR_CHART_TICK_DAYS,
                                          prefs.COLOR_CHART_TICK_DAYS2,
                                          prefs.COLOR_CHART_TICK_HIGHLIGHT};
    std::array<plat::GdiPen, 6> pens;
    for (std::size_t i = 0; i < pens.size(); ++i) {
        pens[i] = render::FlatPen(PS_SOLID, width, colours[i]);
    }
    m_target.SelectPen(pens[PenIndex(render::BarPen::NoChange)]);

    const render::ChartPriceScale scale(*m_chart);
    render::BarColourRules rules;
    rules.lightColouring = light;
    if (light) {
        rules.lightOnAllBars =
            series->IndicatorBool(chartId, kLightType, kLightPane, kLightSlot, true, 1, false);
        rules.lightNewestBars = series->IndicatorInt(chartId, kLightType, kLightPane, kLightSlot, true, 2, 0);
    }
    rules.byClose = prefs.BOOL_CHART_BY_CLOSE;
    const int highlight = prefs.VAL_CHART_HIGHLIGHT;
    rules.highlightMode = render::HeldKeys(m_document).shift ? (highlight != 0 ? 0 : 1) : (highlight != 0 ? 1 : 0);
    rules.mode = m_chart->GetTimeFrameMode();
    rules.today = std::numeric_limits<double>::quiet_NaN();
    if (m_api) {
        const plat::OleDate now = m_api->GetServerTime();
        if (now.IsValid()) {
            rules.today = std::floor(now.Raw());
        }
    }
    rules.columnUnderLight = type == render::kBarsOhlc || type == render::kBarsHlc;

    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const plat::GdiRegion clip(area);
    m_target.SelectClipRgn(&clip);

    // The mouse is over no bar once it has left the view.
    const bool mouseInView = mouseX >= 0 && mouseY >= 0;
    const int s = std::max(1, m_chart->GetBarSpacingValue());
    const int a = std::clamp(lastBar, 0, count - 1);
    const long long x0 = static_cast<long long>(area.right) + m_chart->GetScrollX() -
                         static_cast<long long>(count - 1 - a) * s;
    const PriceRecord::Row row = PriceRowOf(series->IsHeikinAshi(), prefs.VAL_CHART_FXDISP_AS);
    // The plot's top edge as the top-level draw cuts it, so that a layer
    // drawn alone places its bars the same way.
    const int plotTop = render::PlotRect(area, prefs.FLT_CHART_MARGINS[0], prefs.FLT_CHART_MARGINS[1]).top;
    const auto y = [&](double price) { return scale.BarRowOf(price, plotTop); };
    const auto choose = [&](int k, int drawn, bool underMouse, double value, double previous) {
        render::BarColourInput input;
        input.drawnBefore = drawn;
        input.underMouse = underMouse;
        input.value = value;
        input.previous = previous;
        input.date = bars[static_cast<std::size_t>(k)].GetDate();
        if (render::LightDecides(rules, drawn)) {
            input.lightState = k == a ? 2 : series->IndicatorState(chartId, kLightPane, kLightSlot, k);
        }
        return render::ChooseBarColour(rules, input);
    };
    const auto markColumn = [&](int left, int right) {
        m_target.FillSolidRect(RECT{left, area.top, right, area.bottom}, prefs.COLOR_CHART_TICK_HIGHLIGHT);
    };
    const auto rightEdgeOf = [&](int k) { return x0 - static_cast<long long>(a - k) * s; };

    if (type == render::kBarsCloseLine || type == render::kBarsOpenLine) {
        // A line through the closes (2) or the opens (3).
        const auto value = [&](int k) {
            const BarPrices prices = PricesOf(bars[static_cast<std::size_t>(k)], row);
            return type == render::kBarsCloseLine ? prices.close : prices.open;
        };
        // Bar k's point lies one slot left of its slot's right edge, at the
        // left end of its segment; bars whose point lies right of the area
        // are skipped without drawing.
        int k = a;
        if (const long long beyond = rightEdgeOf(a) - s - area.right; beyond > 0) {
            k = a - static_cast<int>(std::min<long long>((beyond + s - 1) / s, a + 1LL));
        }
        int drawn = 0;
        for (; k >= 0; --k) {
            const auto xp = render::AddPixels(rightEdgeOf(k), 0);
            if (!xp || *xp <= area.left) {
                break;
            }
            const int x = *xp - s;
            const double v = value(k);
            const double previous = k > 0 ? value(k - 1) : 0.0;
            const render::BarSlot slot = render::BarSlotEndingAt(*xp, s);
            const render::BarColour colour = choose(k, drawn, mouseInView && slot.Holds(mouseX), v, previous);
            if (colour.highlightColumn) {
                markColumn(x, *xp);
            }
            m_target.SelectPen(pens[PenIndex(colour.pen)]);
            if (k >= 1) {
                Segment(m_target, x, y(v), *xp, y(value(std::min(k + 1, a))));
            }
            ++drawn;
        }
        return;
    }

    // OHLC, HLC bars and candles: bars whose left edge lies right of the
    // area are skipped; the walk ends after the bar that reaches its left.
    int k = a;
    if (const long long beyond = rightEdgeOf(a) - s + 1 - area.right; beyond > 0) {
        k = a - static_cast<int>(std::min<long long>((beyond + s - 1) / s, a + 1LL));
    }
    if (type == render::kBarsCandles) {
        m_target.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
    }
    int drawn = 0;
    for (; k >= 0; --k) {
        const auto x = render::AddPixels(rightEdgeOf(k), 0);
        if (!x) {
            break;
        }
        const render::BarSlot slot = render::BarSlotEndingAt(*x, s);
        const BarPrices prices = PricesOf(bars[static_cast<std::size_t>(k)], row);
        const double previousClose = k > 0 ? PricesOf(bars[static_cast<std::size_t>(k - 1)], row).close : 0.0;
        const render::BarColour colour =
            choose(k, drawn, mouseInView && slot.Holds(mouseX), prices.close, previousClose);
        if (colour.highlightColumn) {
            markColumn(slot.left, slot.right);
        }
        const plat::GdiPen& pen = pens[PenIndex(colour.pen)];
        m_target.SelectPen(pen);
        const auto yOpen = y(prices.open);
        const auto yHigh = y(prices.high);
        const auto yLow = y(prices.low);
        const auto yClose = y(prices.close);
        if (type == render::kBarsCandles) {
            if (yOpen && yClose) {
                const RECT body{slot.left, std::min(*yOpen, *yClose), slot.right, std::max(*yOpen, *yClose)};
                if (*yOpen == *yClose) {
                    Segment(m_target, slot.left, yOpen, slot.right, yClose);
                } else if (*yOpen > *yClose && !prefs.BOOL_CHART_FILL_CANDLES) {
                    m_target.Rectangle(body);
                } else {
                    m_target.FillSolidRect(body, pen.color);
                }
            }
            Segment(m_target, slot.middle, yHigh, slot.middle, yClose);
            Segment(m_target, slot.middle, yOpen, slot.middle, yLow);
        } else {
            if (type == render::kBarsOhlc) {
                Segment(m_target, slot.left, yOpen, slot.middle, yOpen);
            }
            Segment(m_target, slot.right, yClose, slot.middle, yClose);
            if (yLow) {
                Segment(m_target, slot.middle, yHigh, slot.middle, render::AddPixels(*yLow, 1));
            }
        }
        ++drawn;
        if (slot.left <= area.left) {
            break;
        }
    }
}

void ChartRendererGDI::DrawSplitMarker(int x, double ratio) {
    if (!m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const auto& prefs = m_chart->GetPreferences();
    const COLORREF colour = prefs.COLOR_CHART_SHOW_SPLITS;
    m_target.SelectPen(plat::CreatePen(PS_SOLID, 1, colour));
    m_target.SelectBrush(plat::CreateSolidBrush(colour));
    m_target.SelectFont(prefs.FONT_OVERLAY_HUD);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SetTextColor(colour);
    const int textHeight = m_target.GetTextMetrics().tmHeight;
    const int s = m_chart->GetBarSpacingValue();
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const auto apexY = render::ToPixel(area.bottom - 1.5 * textHeight);
    const auto baseY = render::ToPixel(area.bottom - 1.5 * textHeight + 0.75 * textHeight);
    if (!apexY || !baseY) {
        return;
    }
    const std::array<POINT, 3> triangle{{{x, *apexY}, {x - s, *baseY}, {x + s, *baseY}}};
    m_target.Polygon(triangle);
    m_target.TextOut(x + 10, *apexY, plat::StrFormat("Split %2.2f:1", ratio));
}
