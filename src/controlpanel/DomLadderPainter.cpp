/*
 * Paints the ladder's computed rows onto a GDI canvas, one cell rectangle at a time, from the
 * column widths and the row height. Colours, alignment and font depend only on the column and on
 * whether the row's price text equals one of the host's marked texts. Every pen and font a cell
 * selects is put back before the cell ends.
 */
#include "controlpanel/DomLadderPainter.h"

#include <cstdlib>
#include <cstring>

#include "platform/GdiObjects.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLight3d = RGB(227, 227, 227);  // COLOR_3DLIGHT

// Weight 700 bolds only the last price's text. strncpy stops one byte short, so the zeroed last
// byte ends the face name.
LOGFONT LadderFont(bool bold) {
    LOGFONT font{};
    font.lfHeight = 80;
    font.lfWeight = bold ? 700 : 400;
    std::strncpy(font.lfFaceName, "MS Sans Serif", sizeof font.lfFaceName - 1);
    return font;
}

// Bids are right-aligned, asks and volume left-aligned, and all other columns centred.
UINT AlignmentOf(int column) {
    switch (column) {
        case 1:
            return DT_RIGHT;
        case 4:
        case 6:
            return DT_LEFT;
        default:
            return DT_CENTER;
    }
}

void DrawMark(plat::GdiCanvas& canvas, const RECT& cell, int y, COLORREF colour) {
    LOGBRUSH brush{BS_SOLID, colour, 0};
    const plat::GdiPen old = canvas.SelectPen(plat::ExtCreatePen(PS_GEOMETRIC | PS_DOT, 1, brush));
    canvas.MoveTo(cell.right, y);
    canvas.LineTo(cell.left, y);
    canvas.SelectPen(old);
}

void DrawCell(plat::GdiCanvas& canvas, const LadderRow& row, int column, RECT cell,
              const LadderMarks& marks) {
    const std::string& text = row[static_cast<std::size_t>(column)];
    const std::string& price = row[kLadderPriceColumn];
    canvas.SetBkMode(TRANSPARENT);
    // Background comes first, then the bar and marks, then the text on a transparent background,
    // so the text stays readable over the bar.
    canvas.FillSolidRect(cell, LadderBackColor(column));
    if (column == 6 && marks.volumeScale > 0 && !text.empty()) {
        const std::int64_t volume = std::strtoll(text.c_str(), nullptr, 10);
        const std::int64_t width = cell.right - cell.left;
        // The bar takes the cell's share of volumeScale, computed in 64 bits: a 60-pixel cell with
        // volume 250 and scale 1000 gives 15 pixels. A larger volume is clipped at the right edge,
        // and text that does not parse gives 0 and no bar.
        const std::int64_t right = cell.left + (width * volume) / marks.volumeScale;
        if (right > cell.left) {
            canvas.FillSolidRect(
                RECT{cell.left, cell.top, static_cast<LONG>(std::min<std::int64_t>(right, cell.right)),
                     cell.bottom},
                RGB(0, 0, 255));
        }
    }
    // The high mark is a green line at the top of columns 1 to 4 and the low mark a red one near
    // the bottom. A price equal to both shows only the high mark.
    if (column >= 1 && column <= 4 && !price.empty()) {
        if (price == marks.highMarkText) {
            DrawMark(canvas, cell, cell.top, RGB(0, 255, 0));
        } else if (price == marks.lowMarkText) {
            DrawMark(canvas, cell, cell.bottom - 2, RGB(255, 0, 0));
        }
    }
    const bool bold = column == kLadderPriceColumn && !price.empty() && price == marks.lastText;
    const LOGFONT oldFont = canvas.SelectFont(LadderFont(bold));
    canvas.SetBkColor(LadderBackColor(column));
    canvas.SetTextColor(LadderTextColor(column, price, marks));
    RECT textRect{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
    canvas.DrawText(text, textRect, AlignmentOf(column) | DT_SINGLELINE | DT_VCENTER);
    canvas.SelectFont(oldFont);
    if (column == 0) {
        const plat::GdiPen old = canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, kLight3d));
        canvas.MoveTo(cell.right, cell.bottom - 1);
        canvas.LineTo(cell.left, cell.bottom - 1);
        canvas.SelectPen(old);
    }
}

}  // namespace

COLORREF LadderBackColor(int column) {
    switch (column) {
        case 1:
            return RGB(128, 0, 0);
        case 4:
            return RGB(0, 100, 0);
        case 6:
            return kBlack;
        default:
            return kWhite;
    }
}

COLORREF LadderTextColor(int column, const std::string& price, const LadderMarks& marks) {
    switch (column) {
        case 1:
        case 4:
        case 6:
            return kWhite;
        case kLadderPriceColumn:
            // The bid price is red and the ask green. An empty price never matches, and a price
            // equal to both takes the bid colour.
            if (!price.empty() && price == marks.bidText) {
                return RGB(255, 0, 0);
            }
            if (!price.empty() && price == marks.askText) {
                return RGB(0, 255, 0);
            }
            return kBlack;
        default:
            return kBlack;
    }
}

void DrawLadder(plat::GdiCanvas& canvas, const std::vector<LadderRow>& rows, const LadderColumnWidths& widths,
                int rowHeight, const LadderMarks& marks) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int top = static_cast<int>(r) * rowHeight;
        int left = 0;
        for (int column = 0; column < kLadderColumns; ++column) {
            const int width = widths[static_cast<std::size_t>(column)];
            // A column of width 0 draws nothing and takes no space.
            if (width > 0) {
                DrawCell(canvas, rows[r], column, RECT{left, top, left + width, top + rowHeight}, marks);
            }
            left += width;
        }
    }
}
