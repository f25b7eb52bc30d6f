/*
 * Draws the Auto Pilot results graph onto a GDI canvas in the fonts and colours from the chart's
 * preferences. DrawResultsGraph first lays out a plot area, a bottom strip two text lines high and
 * a right strip as wide as the widest value label. A scale pass then walks the records to find the
 * value range and draws the time marks, and a series pass draws bars or a line and keeps each
 * running value. The right-strip labels, the cursor read-out and the header all map heights back
 * to values through that same scale, so the scale pass has to run first. The device context is
 * saved at the start and restored at the end, so the pens, brushes, fonts and clipping chosen here
 * stay inside this call.
 */
#include "apwindows/ResultsGraph.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "apwindows/ResultsText.h"
#include "chart/CChart.h"
#include "platform/GdiCanvas.h"
#include "platform/ShellColors.h"
#include "platform/StrFormat.h"
#include "render/RulerPens.h"

namespace apwindows {

namespace {

// The widest value label the right strip must hold.
constexpr const char* kGraphLabelSample = "$-XXXXXXX.gX";
// Bars are filled with this colour whether or not the look is for paper; only their outline is
// derived from it, through ShadeOf.
constexpr COLORREF kHistogramFill = RGB(124, 252, 0);
// Replaces every colour passed through ink when the look is for paper.
constexpr COLORREF kPaperInk = RGB(0, 0, 0);

// The fill shade of a colour: lighter by a third when it is dark, else darker.
COLORREF ShadeOf(COLORREF color) {
    // All three components are filled in, but only luminance decides the direction, and a
    // luminance below 100 counts as dark.
    WORD hue = 0;
    WORD luminance = 0;
    WORD saturation = 0;
    plat::ColorRGBToHLS(color, &hue, &luminance, &saturation);
    return plat::ColorAdjustLuma(color, luminance < 100 ? 330 : -330, TRUE);
}

// The time of day without seconds over the short date; empty when invalid.
std::string DateText(const plat::OleDate& date) {
    // An invalid date gives an empty label instead of a formatted value.
    if (!date.IsValid()) {
        return {};
    }
    // Two lines, the time on the first and the locale's short date on the second; the header later
    // joins them with a space.
    return date.Format("%H:%M") + "\n" + date.Format("%x");
}

// A pixel from a real coordinate: its whole part, kept within what a pixel
// can be.
int Pixel(double value) {
    // NaN or infinity maps to 0, because converting either to int is undefined.
    if (!std::isfinite(value)) {
        return 0;
    }
    // The clamp keeps the conversion inside int range, and the cast truncates: 3.0e9 becomes
    // 10000000 and 12.7 becomes 12.
    return static_cast<int>(std::clamp(value, -1.0e7, 1.0e7));
}

// Draws the text centred on x in the strip, as wide as it measures plus 2;
// with a box colour, over a box 2 pixels wider on each side.
void DrawDateLabel(plat::GdiCanvas& canvas, const std::string& text, int x, const RECT& strip,
                   const COLORREF* box) {
    // This rectangle is only a seed; DT_CALCRECT measures without drawing and widens or heightens
    // measure to fit the text.
    RECT measure{x - 10, strip.top, x + 10, strip.bottom};
    canvas.DrawText(text, measure, DT_CALCRECT | DT_CENTER);
    const int width = measure.right - measure.left + 2;
    // Centred on x: a measured width of 41 at x = 200 gives left 180 and right 221.
    RECT place{x - width / 2, strip.top, x - width / 2 + width, strip.bottom};
    const int textHeight = measure.bottom - measure.top;
    // The measured height centres the text vertically, so both one-line and two-line labels sit in
    // the middle of the strip.
    place.top = strip.top + (strip.bottom - strip.top - textHeight) / 2;
    place.bottom = place.top + textHeight;
    // Only the cursor label passes a box; the time marks along the bottom draw on the strip's own
    // background.
    if (box) {
        canvas.FillSolidRect(RECT{place.left - 2, place.top, place.right + 2, place.bottom}, *box);
    }
    canvas.DrawText(text, place, DT_CENTER);
}

}  // namespace

// Records are looked up by index from 0 to size() - 1, and a missing index counts as an amount of
// 0, so gaps don't stop the running sum.
void DrawResultsGraph(plat::GdiCanvas& canvas, const RECT& rect, const CChart& chart, int system,
                      const autopilot::ResultRecords& results, const ResultsGraphLook& look) {
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    // On paper every colour passed here becomes black; the backgrounds, the histogram fill and the
    // cursor colour don't go through it.
    const auto ink = [&](COLORREF color) { return look.paper ? kPaperInk : color; };
    const int saved = canvas.SaveDC();

    // Geometry.
    canvas.SelectFont(prefs.FONT_RULER_FG);
    // The widest sample label in the ruler font sets the right strip's width tw and the text line
    // height th used throughout the layout.
    const SIZE sample = canvas.GetTextExtent(kGraphLabelSample);
    const int tw = sample.cx;
    const int th = sample.cy;
    // The plot leaves tw on the right for the value labels and two text lines at the bottom for
    // the two-line date marks.
    const RECT plot{rect.left, rect.top, rect.right - tw, rect.bottom - 2 * th};
    // A 3-pixel margin above and below keeps the extreme values off the plot's edges; R is the
    // height the values are mapped onto.
    const int innerTop = plot.top + 3;
    const int innerBottom = plot.bottom - 3;
    const double R = innerBottom - innerTop;
    const RECT bottomStrip{rect.left, rect.bottom - 2 * th, rect.right, rect.bottom};
    const RECT rightStrip{rect.right - tw, rect.top, rect.right, rect.bottom};
    canvas.SetTextColor(ink(prefs.COLOR_RULER_FG));
    canvas.SetBkMode(TRANSPARENT);

    // Pens.
    const COLORREF seriesColor = ink(prefs.COLOR_CHART_TICK_HIGHER);
    const plat::GdiPen gridPen = plat::CreatePen(PS_SOLID, look.scale, ink(prefs.COLOR_CHART_GRID_LINES));
    const plat::GdiPen seriesPen = plat::CreatePen(PS_SOLID, look.scale, seriesColor);

    // On paper the plot gets an outline drawn with a hollow brush, so nothing is filled; on screen
    // the three areas get solid background fills instead.
    if (look.paper) {
        canvas.SelectPen(gridPen);
        const plat::GdiBrush oldBrush = canvas.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
        canvas.Rectangle(plot);
        canvas.SelectBrush(oldBrush);
    } else {
        canvas.FillSolidRect(plot, prefs.COLOR_CHART_BACKGROUND);
        canvas.FillSolidRect(bottomStrip, prefs.COLOR_RULER_BG);
        canvas.FillSolidRect(rightStrip, prefs.COLOR_RULER_BG);
    }
    // Clipping to the whole rectangle keeps labels and cursor lines out of whatever surrounds it.
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    canvas.SelectClipRgn(&clip);

    // Grid.
    canvas.SelectPen(gridPen);
    // Integer sixths: a plot 400 high gives 66, so grid lines fall 66, 132, 198, 264 and 330 below
    // the top; the value labels later use the same heights.
    const int sixth = (plot.bottom - plot.top) / 6;
    for (int k = 1; k <= 5; ++k) {
        const int y = plot.top + sixth * k;
        canvas.MoveTo(plot.left, y);
        canvas.LineTo(plot.right, y);
    }
    canvas.SelectPen(seriesPen);

    // Scale pass, with the time marks.
    const std::size_t n = results.size();
    // Each record gets an equal slice of the plot width, so a 600-pixel plot with 200 records
    // gives a step of 3.0.
    const double step = static_cast<double>(plot.right - plot.left) / static_cast<double>(n);
    const auto amountOf = [&](unsigned i) {
        const auto found = results.find(i);
        return found == results.end() ? 0.0 : found->second.amount;
    };
    double base = 0.0;
    double value = 0.0;
    // Record 0 is the initial balance. With profitOnly the running value and base start at 0;
    // otherwise both start at that balance.
    if (results.count(0) && !look.profitOnly) {
        base = value = amountOf(0);
    }
    double high = value;
    double low = value;
    double spread = 0.0;
    double x = plot.left;
    // One time mark every n / 8 records: 17 records give 2, with marks at 2, 4, ... 16, and fewer
    // than 8 records give 0, so no marks.
    const std::size_t markEvery = n / 8;
    // The loop starts at 1 because record 0 only seeds the value; each later amount is added
    // before the range is updated.
    for (std::size_t i = 1; i < n; ++i) {
        x += step;
        value += amountOf(static_cast<unsigned>(i));
        // Histograms scale symmetrically by the largest distance from base, while lines track the
        // highest and lowest running value.
        if (look.histogram) {
            spread = std::max(spread, std::fabs(value - base));
        } else {
            high = std::max(high, value);
            low = std::min(low, value);
        }
        if (markEvery > 0 && i % markEvery == 0) {
            canvas.SelectPen(gridPen);
            canvas.MoveTo(Pixel(x), plot.top);
            canvas.LineTo(Pixel(x), plot.bottom);
            canvas.SelectPen(seriesPen);
            // The mark line is drawn even when the record is absent; only its date label needs the
            // record.
            const auto record = results.find(static_cast<unsigned>(i));
            if (record != results.end()) {
                DrawDateLabel(canvas, DateText(record->second.date), Pixel(x), bottomStrip, nullptr);
            }
        }
    }
    if (!look.histogram) {
        spread = high - low;
    }
    // A flat series would divide by zero in the mappings below, so a spread of 1 is used instead.
    if (spread == 0.0) {
        spread = 1.0;
    }

    // For a line, high maps to innerTop and low to innerTop + R: with high 1100, spread 200, R 300
    // and innerTop 3, a value of 1000 lands at 153.
    const auto lineY = [&](double v) { return (high - v) * (R / spread) + innerTop; };
    // For bars, base maps to the middle of the inner height, base + spread to innerTop and base -
    // spread to the bottom: with base 1000 and spread 50, a value of 1050 lands at innerTop.
    const auto barY = [&](double v) { return R - R * (v - base + spread) / (2.0 * spread) + innerTop; };
    // Inverts the mappings for the labels and the cursor. In histogram mode it gives the offset
    // from base, from -spread at the bottom to +spread at the top.
    const auto levelValue = [&](double y) {
        return look.histogram ? (R - (y - innerTop)) * 2.0 * spread / R - spread
                              : high - (y - innerTop) * spread / R;
    };

    // Series pass.
    std::vector<double> running;
    // running keeps each record's running value so the cursor read-out can show it without summing
    // again.
    running.reserve(n);
    if (n > 0) {
        // Starts from the same value as the scale pass, so both passes walk the same totals.
        const double start = look.profitOnly ? 0.0 : amountOf(0);
        if (look.histogram) {
            // The baseline is the pixel row of base: bars rise above it for a running value over
            // base and drop below it for one under base.
            const int baseline = Pixel(R / 2.0 + innerTop);
            const plat::GdiPen outline = plat::CreatePen(PS_SOLID, 1, ShadeOf(kHistogramFill));
            const plat::GdiBrush barBrush = plat::CreateSolidBrush(kHistogramFill);
            double v = start;
            for (std::size_t i = 0; i < n; ++i) {
                if (i > 0) {
                    v += amountOf(static_cast<unsigned>(i));
                }
                running.push_back(v);
                const double bx = plot.left + static_cast<double>(i) * step;
                // The +1 leaves a one-pixel gap between neighbouring bars.
                const int x0 = Pixel(bx) + 1;
                const int x1 = Pixel(bx + step);
                const int y = Pixel(barY(v));
                // A slot too narrow for a rectangle becomes a vertical line in the series pen, and
                // a zero-height bar becomes a horizontal one; every other bar is drawn as a
                // filled, outlined rectangle.
                if (x1 == x0) {
                    canvas.MoveTo(x0, y);
                    canvas.LineTo(x0, baseline);
                } else if (y == baseline) {
                    canvas.MoveTo(x0, baseline);
                    canvas.LineTo(x1, baseline);
                } else {
                    // The previous pen and brush are put back after each bar, so the series pen
                    // stays selected for the line cases.
                    const plat::GdiPen oldPen = canvas.SelectPen(outline);
                    const plat::GdiBrush oldBrush = canvas.SelectBrush(barBrush);
                    canvas.Rectangle(RECT{x0, std::min(y, baseline), x1, std::max(y, baseline)});
                    canvas.SelectPen(oldPen);
                    canvas.SelectBrush(oldBrush);
                }
            }
        } else {
            std::vector<POINT> points;
            points.reserve(n + 2);
            double v = start;
            for (std::size_t i = 0; i < n; ++i) {
                if (i > 0) {
                    v += amountOf(static_cast<unsigned>(i));
                }
                running.push_back(v);
                // One point per record at the left edge of its slot, so the last point sits one
                // step short of plot.right.
                points.push_back(POINT{Pixel(plot.left + static_cast<double>(i) * step), Pixel(lineY(v))});
            }
            if (look.fill) {
                // Two extra points at plot.bottom, below the first and last records, close the
                // area down to the bottom edge for the filled polygon.
                points.insert(points.begin(), POINT{points.front().x, plot.bottom});
                points.push_back(POINT{points.back().x, plot.bottom});
                // The null pen draws the polygon without an edge; the series line is drawn over it
                // afterwards.
                const plat::GdiPen oldPen = canvas.SelectPen(plat::GetStockPen(NULL_PEN));
                const plat::GdiBrush oldBrush =
                    canvas.SelectBrush(plat::CreateSolidBrush(ShadeOf(seriesColor)));
                canvas.Polygon(points);
                canvas.SelectPen(oldPen);
                canvas.SelectBrush(oldBrush);
            }
            canvas.Polyline(points);
        }
    }

    // Value labels in the right strip.
    const auto label = [&](double level, int centreY) {
        RECT place{rightStrip.left, centreY - th / 2, rightStrip.right, centreY - th / 2 + th};
        canvas.DrawText(plat::StrFormat("$%.2f", level), place, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
    };
    for (int k = 1; k <= 5; ++k) {
        const int y = plot.top + sixth * k;
        label(levelValue(y), y);
    }
    // Line mode also labels the exact high just under the plot's top and the low just above its
    // bottom; histograms get only the grid labels.
    if (!look.histogram) {
        RECT top{rightStrip.left, plot.top + 1, rightStrip.right, plot.top + 1 + th};
        canvas.DrawText(plat::StrFormat("$%.2f", high), top, DT_RIGHT | DT_SINGLELINE);
        RECT bottom{rightStrip.left, plot.bottom - 1 - th, rightStrip.right, plot.bottom - 1};
        canvas.DrawText(plat::StrFormat("$%.2f", low), bottom, DT_RIGHT | DT_SINGLELINE);
    }

    // Cursor.
    std::string cursorText;
    std::string gainText;
    std::string dateText;
    if (look.cursor) {
        const int cursorX = look.cursor->x;
        const int cursorY = look.cursor->y;
        const LOGPEN& cursor = prefs.PEN_CHART_CURSOR_LINE;
        // The cursor line runs up from the plot's bottom to the pointer and then right to the
        // plot's edge, drawn only when the preference value is exactly 1.
        if (prefs.VAL_CHART_SHOW_CURSOR_LINE == 1) {
            canvas.SelectPen(
                render::GeometricPen(cursor.lopnStyle & PS_STYLE_MASK, cursor.lopnWidth.x, cursor.lopnColor));
            canvas.MoveTo(cursorX, plot.bottom);
            canvas.LineTo(cursorX, cursorY);
            canvas.LineTo(plot.right, cursorY);
            canvas.SelectPen(seriesPen);
        }
        // Opaque mode with the cursor colour as background puts the cursor's value text on a box
        // of that colour.
        const COLORREF oldBk = canvas.SetBkColor(cursor.lopnColor);
        canvas.SetBkMode(OPAQUE);
        {
            RECT place{rightStrip.left, cursorY - th / 2, rightStrip.right, cursorY - th / 2 + th};
            canvas.FillSolidRect(place, cursor.lopnColor);
            canvas.DrawText(plat::StrFormat("$%.2f", levelValue(cursorY)), place, DT_RIGHT | DT_SINGLELINE);
        }
        if (n > 0 && step > 0.0) {
            // The record under the cursor is the slot index: with a step of 3.0, cursorX 37 gives
            // record 12, and positions outside 0 to n - 1 show nothing.
            const double index = std::floor(cursorX / step);
            if (index >= 0.0 && index < static_cast<double>(n)) {
                const auto i = static_cast<std::size_t>(index);
                cursorText = plat::StrFormat("%.2f", running[i]);
                // Record 0 holds the starting balance: nothing was gained there.
                gainText = plat::StrFormat("%.2f", i == 0 ? 0.0 : amountOf(static_cast<unsigned>(i)));
                const auto record = results.find(static_cast<unsigned>(i));
                if (record != results.end()) {
                    dateText = DateText(record->second.date);
                }
                // Copied into a local so its address can be passed as the box colour.
                const COLORREF box = cursor.lopnColor;
                DrawDateLabel(canvas, dateText, cursorX, bottomStrip, &box);
            }
        }
        // Restores the drawing modes so the header below draws transparently.
        canvas.SetBkColor(oldBk);
        canvas.SetBkMode(TRANSPARENT);
    }

    // Header.
    if (prefs.BOOL_CHART_SHOW_HUD) {
        // With a cursor the header switches to the heads-up font; otherwise the ruler font
        // selected earlier stays in use.
        if (look.cursor) {
            canvas.SelectFont(prefs.FONT_OVERLAY_HUD);
        }
        // The height of one line in the current font, used to place the header just above the
        // plot's bottom when it isn't placed at the top.
        const int headerHeight = canvas.GetTextExtent("$g").cy;
        canvas.SetTextColor(ink(prefs.COLOR_CHART_SHOW_SPLITS));
        std::string header = ChartHeaderText(chart) + " " + SystemShortName(system);
        if (look.cursor) {
            std::string date = dateText;
            // The date label has a newline between the time and the date, and the one-line header
            // needs it flattened.
            std::replace(date.begin(), date.end(), '\n', ' ');
            header += plat::StrFormat(" - Cursor: $%s ($%s gain), %s", cursorText.c_str(), gainText.c_str(),
                                      date.c_str());
        }
        RECT place{plot.left + 2, prefs.BOOL_CHART_HUD_POS ? plot.top + 3 : plot.bottom - headerHeight - 3,
                   rect.right, plot.bottom};
        // The symbol's description is data: its "&" is shown, no mnemonic.
        canvas.DrawText(header, place, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Restores everything saved at the start, including the clip region and the selected objects.
    canvas.RestoreDC(saved);
}

}  // namespace apwindows
