/*
 * Draws a quote chart of the active chart's symbol: a grid, one line per price series (ask, bid,
 * last), labels with the latest prices at the right, a title line and optionally a pip-spread
 * strip. DrawPanel takes the chart, the traits and the tick set from the source and works on a
 * saved canvas state, restored at the end. It locks the set while it scans the ticks for the price
 * range and spread figures, then draws. paintEvent draws into an off-screen bitmap and copies it
 * to the widget only when DrawPanel reports that it painted.
 */
#include "ui/MarketWatchCtrl.h"

#include <QPaintEvent>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <string>

#include "marketdata/BaseData.h"
#include "marketdata/QuoteTick.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiCanvas.h"
#include "platform/GdiObjects.h"
#include "platform/StrFormat.h"
#include "platform/gui/QtGdiCanvas.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrid = RGB(59, 59, 59);
constexpr COLORREF kAskGreen = RGB(0, 255, 0);
constexpr COLORREF kBidRed = RGB(255, 0, 0);
constexpr COLORREF kSpreadRest = RGB(225, 225, 225);
constexpr int kLabelGap = 5;  // between the plot and the price-label column, and under the plot

// The widest price label the panel makes room for.
constexpr const char* kLabelMeasure = "-XX.XXXX";

struct Plot {
    int left;
    int top;
    int right;
    int bottom;
};

// The three prices of a tick in drawing order: ask, bid, last.
struct TickPrices {
    double values[3];
    // A price of zero or below counts as absent, and that series is skipped for the tick.
    bool Present(int which) const { return values[which] > 0.0; }
};

TickPrices PricesOf(const QuoteTick& tick) {
    return TickPrices{{tick.ask, tick.bid, tick.last}};
}

// The value in whole tenths, the rest dropped: one decimal, cut.
long long Tenths(double value) {
    // The cast cuts toward zero: 1.57 gives 15 and -1.57 gives -15.
    return static_cast<long long>(value * 10.0);
}

void DrawGrid(plat::GdiCanvas& dc, const Plot& plot) {
    const plat::GdiPen old = dc.SelectPen(plat::CreatePen(PS_SOLID, 1, kGrid));
    for (int k = 1; k <= 4; ++k) {
        // The step uses integer division, so in a plot 203 pixels high the lines fall 50 apart,
        // from top + 50 to top + 200, 3 pixels above the bottom; horizontal lines run 2 pixels
        // past the right edge.
        const int y = plot.top + k * ((plot.bottom - plot.top) / 4);
        dc.MoveTo(plot.left, y);
        dc.LineTo(plot.right + 2, y);
    }
    for (int k = 1; k <= 10; ++k) {
        const int x = plot.left + k * ((plot.right - plot.left) / 10);
        dc.MoveTo(x, plot.top);
        dc.LineTo(x, plot.bottom);
    }
    // A white border is drawn one pixel below and one pixel to the right of the plot, then the
    // original pen is put back.
    dc.SelectPen(plat::CreatePen(PS_SOLID, 1, kWhite));
    dc.MoveTo(plot.left, plot.bottom + 1);
    dc.LineTo(plot.right + 1, plot.bottom + 1);
    dc.LineTo(plot.right + 1, plot.top);
    dc.SelectPen(old);
}

// Draws the text at x in the colour and answers x moved past it by the gap.
int TitleText(plat::GdiCanvas& dc, int x, int y, const std::string& text, COLORREF color, int gap) {
    dc.SetTextColor(color);
    dc.TextOut(x, y, text);
    return x + dc.GetTextExtent(text).cx + gap;
}

}  // namespace

MarketWatchCtrl::MarketWatchCtrl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool MarketWatchCtrl::DrawPanel(plat::GdiCanvas& dc, const RECT& item) {
    if (!m_source) {
        return false;
    }
    const std::optional<MarketWatchSource::Chart> chart = m_source->ActiveChart();
    if (!chart) {
        return false;
    }
    const int decimals = chart->priceDecimals;
    const bool showsSpread = m_source->Traits().watchSpread;
    const std::shared_ptr<TRAPI::BaseData> set = m_source->FindSymbolData(chart->symbol);

    const int saved = dc.SaveDC();
    dc.SelectFont(plat::PointFont(80, "Arial"));
    // The measured label sets the width of the right-hand label column, and its height sets the
    // title line (1.25 text heights) and the spread strip under the plot.
    const SIZE measure = dc.GetTextExtent(kLabelMeasure);
    const int w = measure.cx;
    const int h = measure.cy;
    const int titleHeight = static_cast<int>(1.25 * h);
    // A panel 400 pixels wide with labels 50 wide gives a plot that ends at 400 - 50 - 5 = 345.
    const int plotRight = item.right - w - kLabelGap;
    const int lowerLimit = showsSpread ? static_cast<int>(item.bottom - 1.25 * h) : item.bottom;
    const Plot plot{item.left, item.top + titleHeight, plotRight, lowerLimit - kLabelGap};

    // Black box, opaque texts: every label covers the lines beneath it.
    dc.FillSolidRect(item, kBlack);
    const plat::GdiRegion clip(item);
    dc.SelectClipRgn(&clip);
    DrawGrid(dc, plot);

    const int count = set ? set->GetTickCount() : 0;
    if (count > 0) {
        // The lock is held for every read of the set below, until the end of this block.
        const std::unique_lock<std::recursive_mutex> setLock = set->LockSet();
        // One pip is 10 to the power of decimals - 1: 5 decimals give a scale of 10000, so an ask
        // 0.00015 above the bid counts as 1.5 pips.
        const double pipScale = std::pow(10.0, decimals - 1);

        double maximum = DBL_MIN;
        double minimum = DBL_MAX;
        double spreadMax = -DBL_MAX;
        double spreadMin = DBL_MAX;
        double spreadSum = 0.0;
        int spreadCount = 0;
        for (int i = 0; i < count; ++i) {
            const QuoteTick tick = set->GetTick(i);
            const TickPrices prices = PricesOf(tick);
            double low = DBL_MAX;
            double high = -DBL_MAX;
            for (int which = 0; which < 3; ++which) {
                if (prices.Present(which)) {
                    low = std::min(low, prices.values[which]);
                    high = std::max(high, prices.values[which]);
                }
            }
            // A tick with no positive price adds -1 to both extremes.
            if (low == DBL_MAX) {
                low = high = -1.0;
            }
            maximum = std::max(maximum, high);
            minimum = std::min(minimum, low);
            const double spread = (tick.ask - tick.bid) * pipScale;
            spreadMax = std::max(spreadMax, spread);
            spreadMin = std::min(spreadMin, spread);
            spreadSum += spread;
            ++spreadCount;
        }
        double range = maximum - minimum;
        // A flat history gets a band of 2.5 centred on its price, so yOf never divides by zero;
        // yOf maps the maximum to the plot's top and the minimum to its bottom.
        if (maximum == minimum) {
            range = 2.5;
            maximum += 1.25;
            minimum -= 1.25;
        }
        auto yOf = [&](double price) {
            return static_cast<int>(plot.top + (plot.bottom - plot.top) / range * (maximum - price));
        };

        const std::string symbol = set->GetSymbol();
        const QuoteTick newest = set->GetTick(count - 1);
        const TickPrices latest = PricesOf(newest);
        const COLORREF seriesColors[3] = {kAskGreen, kBidRed, kWhite};
        std::string texts[3];
        // Each latest price that is present is labelled at the right edge, centred on its line;
        // the formatted texts are used again in the title.
        for (int which = 0; which < 3; ++which) {
            if (latest.Present(which)) {
                texts[which] = m_source->FormatPrice(symbol, latest.values[which], decimals);
                dc.SetTextColor(seriesColors[which]);
                dc.TextOut(item.right - w, yOf(latest.values[which]) - h / 2, texts[which]);
            }
        }

        // The title runs left to right: the symbol, then bid, ask and last where present, each
        // label and value moving x on by its width plus a small gap.
        int x = TitleText(dc, item.left, item.top, symbol, kWhite, 13);
        if (latest.Present(1)) {
            x = TitleText(dc, x, item.top, "Bid:", kWhite, 3);
            x = TitleText(dc, x, item.top, texts[1] + "  ", kBidRed, 3);
        }
        if (latest.Present(0)) {
            x = TitleText(dc, x, item.top, "Ask:", kWhite, 3);
            x = TitleText(dc, x, item.top, texts[0] + "  ", kAskGreen, 3);
        }
        if (latest.Present(2)) {
            x = TitleText(dc, x, item.top, "Last:", kWhite, 3);
            TitleText(dc, x, item.top, texts[2], kWhite, 0);
        }

        // Newest to oldest; a partly filled history sits at the right edge on
        // a scale of the minimum kept, a fuller one is squeezed into the width.
        const int width = plot.right - plot.left;
        const int kept = TRAPI::BaseData::kMinTicksKept;
        POINT previous[3];
        // Each series starts at the right edge at its latest price, so its first segment runs from
        // there to the newest tick's point.
        for (int which = 0; which < 3; ++which) {
            previous[which] = POINT{plot.right, yOf(latest.values[which])};
        }
        const plat::GdiPen oldPen = dc.SelectPen(plat::CreatePen(PS_SOLID, 1, kWhite));
        for (int k = count - 1; k >= 0; --k) {
            // With more ticks than the kept minimum, tick k sits at k * width / count; otherwise
            // it sits at (kept - count + k) * width / kept. With 50 ticks, a kept minimum of 100
            // and a width of 400, the newest is drawn at 396 and the oldest at 200.
            const int x = item.left + (count > kept ? k * width / count : (kept - count + k) * width / kept);
            const TickPrices prices = PricesOf(set->GetTick(k));
            for (int which = 0; which < 3; ++which) {
                if (!prices.Present(which)) {
                    continue;  // the series' line spans the gap
                }
                const POINT to{x, yOf(prices.values[which])};
                dc.SelectPen(plat::CreatePen(PS_SOLID, 1, seriesColors[which]));
                dc.MoveTo(previous[which].x, previous[which].y);
                dc.LineTo(to.x, to.y);
                previous[which] = to;
            }
        }
        dc.SelectPen(oldPen);

        if (showsSpread) {
            // The current and average spreads are cut to tenths of a pip before they are compared:
            // the first part is red when the current spread is above the average, and green
            // otherwise.
            const long long current = Tenths((newest.ask - newest.bid) * pipScale);
            const long long average = Tenths(spreadSum / (spreadCount == 0 ? 1 : spreadCount));
            // The strip fills the space under the plot, from 2 pixels in to the plot's right edge;
            // the rest of the line starts after the first part's measured width.
            RECT strip{item.left + 2, lowerLimit, plot.right, item.bottom};
            const std::string first = plat::StrFormat("Pip Spread:%.1f ", current / 10.0);
            dc.SetTextColor(current > average ? kBidRed : kAskGreen);
            dc.DrawText(first, strip, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            strip.left += dc.GetTextExtent(first).cx;
            dc.SetTextColor(kSpreadRest);
            const std::string rest = plat::StrFormat("- Av:%.1f  H:%.1f  L:%.1f", average / 10.0,
                                                     Tenths(spreadMax) / 10.0, Tenths(spreadMin) / 10.0);
            dc.DrawText(rest, strip, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
    }
    // Puts back the canvas state saved before the font and clip region were selected.
    dc.RestoreDC(saved);
    return true;
}

void MarketWatchCtrl::paintEvent(QPaintEvent* /*event*/) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    plat::GdiBitmap offScreen(width(), height());
    bool painted = false;
    {
        // The memory canvas lives only in this block, so it is done with the bitmap before the
        // bitmap is copied.
        plat::QtGdiCanvas memory(offScreen);
        painted = DrawPanel(memory, RECT{0, 0, width(), height()});
    }
    // The copy is made only when DrawPanel painted; otherwise nothing is drawn to the screen.
    if (painted) {
        plat::QtGdiCanvas screen(*this);
        screen.BitBlt(0, 0, width(), height(), offScreen, 0, 0, SRCCOPY);
    }
}
