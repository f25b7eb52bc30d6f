#include "render/CursorDateText.h"

#include "foundation/LocaleDateText.h"
#include "render/PixelGuard.h"

namespace render {

std::string CursorDateText(const plat::OleDate& date, bool intraday) {
    if (!date.IsValid()) {
        return {};
    }
    if (!intraday) {
        return date.Format("%b %d '%y");
    }
    const plat::OleDate day(date.GetYear(), date.GetMonth(), date.GetDay());
    return date.Format("%H:%M") + "\n" + foundation::FormatLocaleDateOrTime(day);
}

RECT CursorLabelBox(int x, int textWidth, int stripTop, int stripBottom) {
    return RECT{x - textWidth / 2 - 4, stripTop, x + textWidth / 2 + 4, stripBottom};
}

int RightMarginX(int stripLeft, int priceWidth, double marginPercent) {
    return stripLeft + priceWidth - ToPixel(priceWidth * marginPercent / 100.0).value_or(0);
}

}  // namespace render
