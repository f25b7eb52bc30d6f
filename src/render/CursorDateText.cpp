/*
 * Computes the cursor date label's visibility, text and box, and the right-margin marker's x.
 * CursorLabelText maps x to a bar date and hands it to CursorDateText.
 */
#include "render/CursorDateText.h"

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"
#include "render/PixelGuard.h"
#include "trading/TradingApi.h"

namespace render {

std::string CursorDateText(const plat::OleDate& date, bool intraday) {
    if (!date.IsValid()) {
        return {};
    }
    if (!intraday) {
        return date.Format("%b %d '%y");
    }
    // Dropping the time leaves a date-only value for the locale formatter.
    const plat::OleDate day(date.GetYear(), date.GetMonth(), date.GetDay());
    return date.Format("%H:%M") + "\n" + foundation::FormatLocaleDateOrTime(day);
}

bool CursorLabelShown(const CChart& chart, int mouseX, int mouseY, bool ctrl) {
    const bool overChart = chart.HitTestRegion(mouseX, mouseY, kRegionPriceArea) ||
                           chart.HitTestRegion(mouseX, mouseY, kRegionTimeAxis) ||
                           chart.PaneFromPoint(mouseX, mouseY) != -1;
    return (chart.GetPreferences().VAL_CHART_SHOW_CURSOR_LINE != kCursorOff || ctrl) && overChart;
}

std::string CursorLabelText(CChart& chart, TRAPI::TradingApi* api, int x) {
    plat::OleDate date = chart.XToBar(x);
    const bool intraday = chart.IsIntraday();
    if (intraday) {
        // Only intraday dates are shifted from UTC to the display zone.
        if (api && date.IsValid()) {
            date = UtcToZoneTime(date, api->GetDisplayTimeZone());
        }
    }
    return CursorDateText(date, intraday);
}

RECT CursorLabelBox(int x, int textWidth, int stripTop, int stripBottom) {
    // x 100 and a text width of 41 give a box from 76 to 124; odd widths lose a pixel to integer
    // division.
    return RECT{x - textWidth / 2 - 4, stripTop, x + textWidth / 2 + 4, stripBottom};
}

int RightMarginX(int stripLeft, int priceWidth, double marginPercent) {
    // A strip left of 0, a width of 800 and a margin of 5 give 760.
    return stripLeft + priceWidth - ToPixel(priceWidth * marginPercent / 100.0).value_or(0);
}

}  // namespace render
