#include "render/OverlayLabelBox.h"

namespace render {

std::string OverlayRowLabel(int overlayCode) {
    switch (overlayCode) {
        case 39: return "ADV";
        case 36: return "AL";
        case 34: return "MAC";
        case 38: return "TRV";
        case 29: return "BB";
        case 30: return "DON";
        case 37: return "KLT";
        case 31: return "MA";
        case 33: return "PVT";
        case 32: return "PSAR";
        case 35: return "ZZ";
        case 40: return "HIST";
        case 41: return "RBN";
        case 42: return "ATR";
        default: return {};
    }
}

std::vector<LabelBoxRow> LabelBoxRows(const RECT& box, int priceTop, int rowHeight, const std::vector<int>& codes,
                                      int selectedOverlay) {
    std::vector<LabelBoxRow> rows;
    const int count = static_cast<int>(codes.size());
    if (count == 0 || rowHeight < 1 || box.bottom - count * rowHeight < priceTop) {
        return rows;
    }
    int y = box.bottom;
    for (const int code : codes) {
        rows.push_back({RECT{box.left, y - rowHeight, box.right, y}, OverlayRowLabel(code), code == selectedOverlay});
        y -= rowHeight;
    }
    return rows;
}

}  // namespace render
