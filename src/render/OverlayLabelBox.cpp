/*
 * Maps overlay codes to their short row labels and lays out the label box's rows from its bottom
 * upward. It also filters the OpenGL view's tag codes and counts the rows that view's fit test
 * uses.
 */
#include "render/OverlayLabelBox.h"

namespace render {

std::string OverlayRowLabel(int overlayCode) {
    // A code not listed gets an empty label, so LabelBoxRows still gives it a row, with no text.
    switch (overlayCode) {
        case 39:
            return "ADV";
        case 36:
            return "AL";
        case 34:
            return "MAC";
        case 38:
            return "TRV";
        case 29:
            return "BB";
        case 30:
            return "DON";
        case 37:
            return "KLT";
        case 31:
            return "MA";
        case 33:
            return "PVT";
        case 32:
            return "PSAR";
        case 35:
            return "ZZ";
        case 40:
            return "HIST";
        case 41:
            return "RBN";
        case 42:
            return "ATR";
        default:
            return {};
    }
}

namespace {

constexpr int kAtrStopCode = 42;
constexpr int kPivotsCode = 33;
constexpr int kDailyMode = 5;

}  // namespace

std::vector<LabelBoxRow> LabelBoxRows(const RECT& box, int priceTop, int rowHeight,
                                      const std::vector<int>& codes, int selectedOverlay, int fitRows) {
    std::vector<LabelBoxRow> rows;
    // The fit test uses fitRows, not the number of codes: with bottom 500, rowHeight 14 and
    // fitRows 5, the top lands at 430, so a priceTop of 440 gives no rows and 420 gives all of
    // them.
    if (codes.empty() || rowHeight < 1 || box.bottom - fitRows * rowHeight < priceTop) {
        return rows;
    }
    // Each row takes the rowHeight above the previous one: with bottom 500 and height 14, the
    // first row spans 486..500 and the next 472..486.
    int y = box.bottom;
    for (const int code : codes) {
        rows.push_back(
            {RECT{box.left, y - rowHeight, box.right, y}, OverlayRowLabel(code), code == selectedOverlay});
        y -= rowHeight;
    }
    return rows;
}

std::vector<int> OpenGlTagCodes(const std::vector<int>& rows) {
    std::vector<int> tags;
    for (const int code : rows) {
        if (code != kAtrStopCode) {
            tags.push_back(code);
        }
    }
    return tags;
}

int OpenGlTagFitRows(const std::vector<int>& tags, bool pivotsShown, int mode) {
    // Modes above kDailyMode add a pivot row that has no tag: 3 tags with pivots shown at such a
    // mode count as 4 rows.
    const bool pivotRow = pivotsShown && mode > kDailyMode;
    return static_cast<int>(tags.size()) + (pivotRow ? 1 : 0);
}

}  // namespace render
