#include "render/ExpirationMarker.h"

namespace render {

plat::OleDate NextMarketClose(const plat::OleDate& lastBar, int endHour, int endMinute) {
    plat::OleDate close(lastBar.GetYear(), lastBar.GetMonth(), lastBar.GetDay(), endHour, endMinute, 0);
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
    return {x - barSpacing / 2 - shift, x + barSpacing / 2 - shift};
}

}  // namespace render
