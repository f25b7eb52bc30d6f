/*
 * Places the expiration or market-close marker. PlaceExpirationMarker checks the back-end's
 * contracts trait and the time frame, then fills the place with the expiration. On intraday charts
 * it then replaces that with the next session close after the last bar.
 */
#include "render/ExpirationMarker.h"

#include "chart/CChart.h"
#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"
#include "marketdata/DrawnData.h"
#include "trading/TradingApi.h"

namespace render {

plat::OleDate NextMarketClose(const plat::OleDate& lastBar, int endHour, int endMinute) {
    plat::OleDate close(lastBar.GetYear(), lastBar.GetMonth(), lastBar.GetDay(), endHour, endMinute, 0);
    // OLE dates count days, so adding 1 moves to the next day. A last bar at 17:30 with a 16:15
    // close gives the next day's 16:15.
    if (close.IsValid() && lastBar.Raw() > close.Raw()) {
        close = plat::OleDate(close.Raw() + 1.0);
    }
    return close;
}

std::string CloseCaptionPrefix(const plat::OleDate& lastBar, const plat::OleDate& expiration) {
    return lastBar.Raw() > expiration.Raw() ? "Expiration Date: " : "Market Close: ";
}

MarkerBand ExpirationBand(int x, int barSpacing, bool daily) {
    const int shift = daily ? barSpacing : 0;
    // x 300 and a spacing of 10 give 285-295 on daily charts and 295-305 intraday.
    return {x - barSpacing / 2 - shift, x + barSpacing / 2 - shift};
}

bool PlaceExpirationMarker(CChart& chart, TRAPI::TradingApi& api, ExpirationMarkerPlace& place) {
    if (!api.Traits().contracts || chart.GetTimeFrameMode() > CChart::kDailyMode) {
        return false;
    }
    const std::string symbol = chart.GetSymbol();
    const plat::OleDate expiration = api.GetExpirationDate(symbol);
    place.at = expiration;
    place.caption = "Expiration Date: " + foundation::FormatLocaleDateOrTime(expiration);
    if (!chart.IsIntraday()) {
        place.band = ExpirationBand(chart.TimeToX(place.at), chart.GetBarSpacingValue(), true);
        return true;
    }
    const auto series = chart.GetChartData();
    // On this return, place already holds the expiration and its caption.
    if (!series || series->GetBarCount() == 0) {
        return false;
    }
    const plat::OleDate last = series->GetBarDate(series->GetBarCount() - 1);
    plat::OleDate start;
    plat::OleDate end;
    api.GetSessionTimes(start, end, symbol);
    place.at = NextMarketClose(last, end.GetHour(), end.GetMinute());
    // Only the caption is converted to the display zone; the band uses the unconverted time.
    place.caption = CloseCaptionPrefix(last, expiration) +
                    foundation::FormatLocaleDateOrTime(UtcToZoneTime(place.at, api.GetDisplayTimeZone()));
    place.band = ExpirationBand(chart.TimeToX(place.at), chart.GetBarSpacingValue(), false);
    return true;
}

}  // namespace render
