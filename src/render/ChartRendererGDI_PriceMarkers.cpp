// The moving parts of the price axis: the ruler labels on the price step,
// the live bid and ask markers, the last-price line and box with the margin
// guides, the cursor line with its readout and the ruler's border line.
#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/document/DocumentFrame.h"
#include "app/document/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/QuoteTick.h"
#include "render/CanvasStateScope.h"
#include "render/ChartPriceScale.h"
#include "render/ChartRendererGDI.h"
#include "render/HeldKeys.h"
#include "render/PixelGuard.h"
#include "render/PriceMarkerPlaces.h"
#include "render/PriceScaleSteps.h"
#include "render/RulerPens.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/TradingApi.h"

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

// The bar the markers show: the last one while the document follows the
// market, else the last bar dated at or before the play date (the last one
// when the play date lies outside the bars). Read by index from a locked
// view, so the series' shared cursor stays where it was.
std::optional<PriceRecord> ShownBar(const TRAPI::DrawnData& series, const KOVDoc& doc) {
    const TRAPI::LockedBars bars = series.LockBars();
    if (bars.empty()) {
        return std::nullopt;
    }
    if (doc.GetPlayCommand() != KOVDoc::kPlayAutofollow) {
        const double date = doc.GetPlayDate().Raw();
        if (date >= bars[0].GetDate() && date <= bars[bars.size() - 1].GetDate()) {
            const auto after =
                std::upper_bound(bars.begin(), bars.end(), date,
                                 [](double d, const PriceRecord& bar) { return d < bar.GetDate(); });
            return *std::prev(after);
        }
    }
    return bars[bars.size() - 1];
}

// The close the markers show: the smoothed row on a Heikin-Ashi series,
// else the row the chart displays.
double MarkerPrice(const PriceRecord& bar, bool heikinAshi, int displayAs) {
    if (heikinAshi) {
        return bar.GetField(PriceField::kSmoothedClose);
    }
    return bar.GetField(displayAs == 1   ? PriceField::kBidClose
                        : displayAs == 2 ? PriceField::kAskClose
                                         : PriceField::kTradeClose);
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
    const int h = m_target.GetTextExtent("Mg").cy;

    const auto api = TRAPI::ApplicationTradingApi();
    const std::string symbol = m_chart->GetSymbol();
    const int decimals = m_chart->GetPriceDecimals();
    const auto priceText = [&](double price) {
        return render::RulerPriceText(api ? api->FormatPrice(symbol, price, decimals) : std::string(), price,
                                      decimals);
    };

    // Labels on the rows that cross a multiple of the step.
    const render::ChartPriceScale scale(*m_chart);
    const double step = render::ChartPriceStep(*m_chart, scale, ruler.bottom - ruler.top);
    const double pixelPrice = render::OnePixelPrice(ruler.top, scale.PriceAtFunction());
    std::vector<render::LabelRow> labelRows;
    std::vector<double> labelPrices;
    for (const render::RulerRow& row :
         render::RulerRows(ruler.top, area.bottom, step, pixelPrice, scale.PriceAtFunction())) {
        const double price = RoundToTick(row.price, step);
        if (const auto y = scale.RowOf(price)) {
            labelRows.push_back({row.y, *y});
            labelPrices.push_back(price);
        }
    }
    const std::vector<bool> shown = render::LabelsShown(labelRows, h);
    for (std::size_t i = 0; i < labelRows.size(); ++i) {
        if (!shown[i]) {
            continue;
        }
        const int yv = labelRows[i].centreY;
        const std::string text = priceText(labelPrices[i]);
        RECT box{ruler.left + 5, yv + h / 2 - h, ruler.left + 5, yv + h / 2};
        m_target.DrawText(text, box, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        box.top = yv + h / 2 - h;
        box.bottom = yv + h / 2;
        m_target.DrawText(text, box, DT_SINGLELINE | DT_VCENTER);
        m_target.MoveTo(ruler.left + 4, yv);
        m_target.LineTo(ruler.left, yv);
    }

    const KOVDoc* doc = GetSafeActiveDocument();
    const auto series = m_chart->GetChartData();
    const std::optional<PriceRecord> bar =
        doc != nullptr && series ? ShownBar(*series, *doc) : std::optional<PriceRecord>();
    if (bar) {
        const double markerPrice = MarkerPrice(*bar, series->IsHeikinAshi(), prefs.VAL_CHART_FXDISP_AS);
        const bool lastBar = series->GetBarIndex(plat::OleDate(bar->GetDate())) >= series->GetBarCount() - 1;

        // Bid and ask. State 2 of the setting shows their boxes without the
        // lines, as it does for the last price and the cursor.
        const int bidAsk = prefs.VAL_CHART_SHOW_BIDASK_LINE;
        if ((bidAsk == 1 || bidAsk == 2) && lastBar && api && api->HasStreamingData()) {
            render::BidAsk prices = render::BidAskAround(markerPrice, decimals, 0, prefs.VAL_CHART_FXDISP_AS);
            // The newest tick of the symbol's set when it carries both sides;
            // the set is looked up, never made, and only its tick queue is
            // read, so no data-set lock is taken under the series lock.
            if (const auto set = api->FindSymbolData(symbol, false)) {
                const int ticks = set->GetTickCount();
                const QuoteTick tick = ticks > 0 ? set->GetTick(ticks - 1) : QuoteTick();
                if (tick.bid > 0.0 && tick.ask > 0.0) {
                    prices = {tick.bid, tick.ask};
                }
            }
            const LOGPEN& linePen = prefs.PEN_CHART_BIDASK_LINE;
            const plat::GdiPen bidAskPen =
                render::GeometricPen(linePen.lopnStyle, linePen.lopnWidth.x, linePen.lopnColor);
            m_target.SelectPen(bidAskPen);
            const auto marker = [&](const char* word, double price, bool above) {
                const auto y = scale.RowOf(price);
                if (!y) {
                    return;
                }
                if (bidAsk == 1) {
                    const SIZE extent = m_target.GetTextExtent(word);
                    const int left = area.right - extent.cx - 4;
                    m_target.TextOut(left, *y - extent.cy / 2, word);
                    m_target.MoveTo(area.left, *y);
                    m_target.LineTo(left - 1, *y);
                    m_target.MoveTo(left + extent.cx, *y);
                    m_target.LineTo(ruler.left, *y);
                }
                const RECT box = above ? render::AskBox(ruler.left, ruler.right, *y, h)
                                       : render::BidBox(ruler.left, ruler.right, *y, h);
                m_target.FillSolidRect(box, linePen.lopnColor);
                // The tick in the ruler's pen, as on the other boxes: in the
                // line's own colour it would vanish into the box.
                m_target.SelectPen(rulerPen);
                RulerTick(m_target, ruler.left, *y);
                m_target.SelectPen(bidAskPen);
                BoxText(m_target, box, render::QuoteBoxText(price, decimals));
            };
            marker("Buy", prices.ask, true);
            marker("Sell", prices.bid, false);
        }

        // The last price with the margin guides.
        const int lastLine = prefs.VAL_CHART_SHOW_LAST_LINE;
        if (lastLine != 0) {
            const auto y = scale.RowOf(markerPrice);
            const LOGPEN& linePen = prefs.PEN_CHART_LAST_LINE;
            RECT box{};
            if (y) {
                if (lastLine == 1) {
                    m_target.SelectPen(
                        render::GeometricPen(linePen.lopnStyle, linePen.lopnWidth.x, linePen.lopnColor));
                    m_target.MoveTo(area.left, *y);
                    m_target.LineTo(ruler.left, *y);
                }
                box = render::CentredBox(ruler.left, ruler.right, *y, h);
                m_target.FillSolidRect(box, linePen.lopnColor);
                m_target.SelectPen(rulerPen);
                RulerTick(m_target, ruler.left, *y);
            }
            const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);
            const int height = area.bottom - area.top;
            const int yTop =
                area.top +
                render::ToPixel(height * static_cast<double>(prefs.FLT_CHART_MARGINS[0]) / 100.0).value_or(0);
            const int yBottom =
                area.top + height -
                render::ToPixel(height * static_cast<double>(prefs.FLT_CHART_MARGINS[1]) / 100.0).value_or(0);
            m_target.SelectPen(plat::CreatePen(PS_DOT, 1, shade));
            const std::array<int, 2> guides{yTop, yBottom};
            for (int i = 0; i < 2; ++i) {
                m_target.MoveTo(m_chart->IsDragIndex(i) ? area.left : ruler.left, guides[i]);
                m_target.LineTo(ruler.right, guides[i]);
            }
            m_target.SelectPen(render::SolidPen(shade));
            m_target.SelectBrush(plat::CreateSolidBrush(shade));
            for (const int guide : guides) {
                const std::array<POINT, 4> triangle{{{ruler.left, guide},
                                                     {ruler.left + 4, guide - 4},
                                                     {ruler.left + 4, guide + 4},
                                                     {ruler.left, guide}}};
                m_target.Polygon(triangle);
            }
            if (y) {
                BoxText(m_target, box, priceText(markerPrice));
            }
        }
    }

    // The cursor line and readout.
    const TextKeyState keys = render::HeldKeys();
    const int cursorSetting = prefs.VAL_CHART_SHOW_CURSOR_LINE;
    const bool overPrices = m_chart->HitTestRegion(mouseX, mouseY, kRegionPriceArea) ||
                            m_chart->HitTestRegion(mouseX, mouseY, kRegionPriceRuler);
    const int pane = m_chart->PaneFromPoint(mouseX, mouseY);
    if (doc != nullptr && (cursorSetting != 0 || keys.ctrl) && (overPrices || pane != -1)) {
        const LOGPEN& linePen = prefs.PEN_CHART_CURSOR_LINE;
        if (cursorSetting == 1 || keys.ctrl) {
            m_target.SelectPen(
                render::GeometricPen(linePen.lopnStyle, linePen.lopnWidth.x, linePen.lopnColor));
            m_target.MoveTo(mouseX, mouseY);
            m_target.LineTo(ruler.left, mouseY);
        }
        const RECT box = render::CentredBox(ruler.left, ruler.right, mouseY, h);
        m_target.FillSolidRect(box, linePen.lopnColor);
        m_target.SelectPen(rulerPen);
        RulerTick(m_target, ruler.left, mouseY);
        std::string text;
        if (overPrices) {
            text = priceText(m_chart->YToPrice(mouseX, mouseY));
        } else if (const IndicatorPane* indicatorPane = m_chart->GetPane(pane)) {
            const PaneIndicator* active = indicatorPane->GetIndicator(indicatorPane->GetActiveEntry());
            const int kind = active ? active->type : -1;
            if (kind >= 0 && kind < PaneIndicator::kTypeCodes) {
                const PaneIndicator::ValueRange& range = active->ranges[static_cast<std::size_t>(kind)];
                const IndicatorPane::Rect& r = indicatorPane->GetRect();
                if (const auto value =
                        render::PaneValueAt(range.top, range.bottom, mouseY, r.top, r.bottom)) {
                    text = render::PaneReadoutText(kind, *value);
                }
            }
        }
        BoxText(m_target, box, text);
    }

    if (prefs.BOOL_CHART_SHOW_BOARDER) {
        m_target.SelectPen(rulerPen);
        m_target.MoveTo(ruler.left, ruler.top);
        m_target.LineTo(ruler.left, ruler.bottom);
    }
}
