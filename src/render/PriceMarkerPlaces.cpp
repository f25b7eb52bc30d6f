#include "render/PriceMarkerPlaces.h"

#include <algorithm>
#include <cmath>

#include "platform/StrFormat.h"

namespace render {

namespace {

// Fixed-point texts beyond this many decimals say nothing more on a ruler.
constexpr int kMostDecimals = 10;

int TextDecimals(int decimals) {
    return std::clamp(decimals, 0, kMostDecimals);
}

}  // namespace

std::string RulerPriceText(const std::string& interfaceText, double price, int decimals) {
    if (!interfaceText.empty()) {
        return "$ " + interfaceText;
    }
    return "$ " + plat::StrFormat("%.*f", TextDecimals(decimals), price);
}

std::string QuoteBoxText(double price, int decimals) {
    return plat::StrFormat("%s %.*f", "$", TextDecimals(decimals), price);
}

double TruncateToDecimals(double price, int decimals) {
    if (decimals < 0) {
        return price;
    }
    const double factor = std::pow(10.0, decimals);
    const double cut = std::trunc(price * factor) / factor;
    return std::isfinite(cut) ? cut : price;
}

BidAsk BidAskAround(double markerPrice, int decimals, int pipSpread, int displayAs) {
    const double price = TruncateToDecimals(markerPrice, decimals);
    const double spread = pipSpread * std::pow(10.0, -std::max(decimals, 0));
    switch (displayAs) {
        case 1:
            return {price, price + spread};
        case 2:
            return {price - spread, price};
        default:
            return {price - spread / 2, price + spread / 2};
    }
}

RECT AskBox(int rulerLeft, int rulerRight, int y, int textHeight) {
    return {rulerLeft, y - textHeight, rulerRight, y};
}

RECT BidBox(int rulerLeft, int rulerRight, int y, int textHeight) {
    return {rulerLeft, y, rulerRight, y + textHeight};
}

RECT CentredBox(int rulerLeft, int rulerRight, int y, int textHeight) {
    const int top = y - textHeight / 2;
    return {rulerLeft, top, rulerRight, top + textHeight};
}

std::optional<double> PaneValueAt(double top, double bottom, int mouseY, int paneTop, int paneBottom) {
    if (paneBottom == paneTop) {
        return std::nullopt;
    }
    const double value =
        top - static_cast<double>(mouseY - paneTop) * (top - bottom) / (paneBottom - paneTop);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string PaneReadoutText(int kind, double value) {
    switch (kind) {
        case 0:   // ATR
        case 1:   // WAD
        case 3:   // CMF
        case 5:   // GTR
        case 8:   // MACD
        case 10:  // MOM
        case 11:  // PPO
        case 12:  // PVO
        case 13:  // OBV
        case 20:  // TRIX
        case 23:  // PRCB
        case 24:  // BW
            return plat::StrFormat(" %0.2f", value);
        case 2:   // CCI
        case 22:  // VOL
            return plat::StrFormat(" %0.0f", value);
        case 15:  // ROC
            return plat::StrFormat(" %0.0f", value * 100);
        case 7:  // KST
            return plat::StrFormat(" %0.2f", value * 10);
        case 4:   // DMI
        case 6:   // HVOL
        case 16:  // RSI
        case 17:  // SRSI
            return plat::StrFormat(" %0.2f%%", value * 100);
        case 9:   // MFI
        case 14:  // PRCR
        case 18:  // FSTO
        case 19:  // SSTO
        case 21:  // ULT
            return plat::StrFormat(" %0.2f%%", value);
        default:
            return {};
    }
}

}  // namespace render
