#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace GL {

class DrawContext;
class GlyphSet;

// One font as a drawing context carries it: its colours and background
// mode, its metrics and the glyphs it draws with. Text is UTF-8; a glyph is
// drawn upwards and rightwards from the raster position on the baseline.
// Every drawing call needs a current rendering context.
struct BitmapFont {
    COLORREF textColor = 0xFFFFFF;
    COLORREF backgroundColor = 0x000000;
    int backgroundMode = 1;            // 1 transparent
    int averageWidth = 0;              // an estimate, height x 0.55
    int height = 0;                    // character height in pixels
    int lineGap = 0;                   // added between lines and below the last baseline
    std::shared_ptr<GlyphSet> glyphs;  // null when no installed face served the description
    LOGFONT description{};             // lfHeight in tenths of a point

    // Places the raster position at (x, y) in window pixels, y downwards,
    // also left of the viewport, where a plain glRasterPos is invalid.
    void SetRasterPos(int x, int y) const;
    void DrawChars(int x, int y, std::string_view text) const;
    // The advance of one line of text in pixels.
    int LineWidth(std::string_view line) const;
};

void TextOutAt(const BitmapFont& font, int x, int y, std::string_view text);

// The text cut at each delimiter: no line for an empty text, no empty last
// line after a final delimiter, an empty line between two delimiters.
std::vector<std::string> SplitLines(std::string_view text, char delimiter);

// Width and height of the text's lines: the widest line, or with sum the
// lines' widths added; one line is height high, more lines a line pitch
// (height + line gap) each.
SIZE GetTextExtent(const BitmapFont& font, std::string_view text, bool sum);

// The format bits of DrawTextInRect.
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtVCenter = 0x4;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtEndEllipsis = 0x8000;

// Draws the lines of text in r: at its bottom or (kDtVCenter) centred
// vertically, each line left, centred (kDtCenter) or right (kDtRight) aligned;
// with kDtSingleLine the lines follow each other on one baseline; with
// kDtEndEllipsis nothing outside r is touched. A background mode other than
// transparent fills the block's background first (through dc). Leaves the
// model-view matrix two layer steps nearer.
void DrawTextInRect(const BitmapFont& font, std::string_view text, RECT r, unsigned format, DrawContext* dc);

// Tenths of a point to pixels at dpi dots per inch, truncated.
int PointsToPixels(int tenths, int dpi);
// Pixels to tenths of a point at dpi, rounded to the nearest.
int PixelsToPoints(int pixels, int dpi);

}  // namespace GL
