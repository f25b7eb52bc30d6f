#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GdiObjects.h"

namespace plat {

// One line of a DrawText layout.
struct DrawTextLine {
    std::string text;  // as drawn: prefixes taken out, ellipsis applied
    int x = 0;         // top-left corner of the line's cell
    int y = 0;
    int width = 0;
    // The character a "&" prefix underlines: byte offset into text and length.
    std::size_t mnemonic = std::string::npos;
    std::size_t mnemonicLength = 0;
};

struct DrawTextLayout {
    std::vector<DrawTextLine> lines;
    RECT bounds{0, 0, 0, 0};  // what DT_CALCRECT answers
    int height = 0;           // what DrawText answers
};

// Lays UTF-8 text out in a rectangle with DrawText's rules, measuring one
// line's width with measure and giving every line lineHeight pixels:
// - Without DT_SINGLELINE, CR, LF and CR LF break lines; DT_WORDBREAK also
//   breaks at blanks where a line would pass the right edge (the blanks at a
//   break are dropped; a word wider than the rectangle stays whole).
// - DT_LEFT, DT_CENTER, DT_RIGHT place each line; DT_VCENTER and DT_BOTTOM
//   act only with DT_SINGLELINE, as in GDI.
// - Without DT_NOPREFIX, "&&" shows "&" and "&x" shows x underlined.
// - DT_END_ELLIPSIS cuts a line wider than the rectangle at a character
//   boundary and ends it with "..." so that it fits (only "..." when nothing
//   else fits).
// - bounds keeps the rectangle's top-left corner and bounds the lines as
//   they are drawn (so it narrows or widens to the widest line); height is
//   the distance from the rectangle's top to the bottom of the last line.
// Every text has at least one line, the empty text too.
DrawTextLayout LayoutDrawText(std::string_view text, const RECT& rect, UINT format, int lineHeight,
                              const std::function<int(std::string_view)>& measure);

}  // namespace plat
