#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextMetrics.h"
#include "platform/WinTypes.h"

// Appends the pieces of text between the delimiters to parts (what parts holds
// stays) and answers how many it appended. With maximum above 0, once
// maximum - 1 pieces are out the rest of the text, delimiters included, is the
// last piece; -1 sets no limit. An empty text gives one empty piece, as does a
// delimiter at either end or between two delimiters; an empty delimiter
// splits nothing.
int SplitString(std::vector<std::string>& parts, std::string_view text, std::string_view delimiter,
                int maximum);

namespace foundation {

// Cell mark-up: a list or tree cell text that begins with "~" carries codes up
// to its last "~" and shows what follows it ("~R+~Up"); when the first "~" is
// the only one, the rest of the text is both the codes and what is shown. A
// text without a leading "~" is shown as it is. Codes are found by plain,
// case-sensitive search of the code text, each by its first occurrence, in
// this order, each taken out of the code text once handled where marked (*):
//   Xt"face"* Xs"tenths of a point"* B I U S   font (the face goes before the
//                                               letters are looked for, the size after)
//   XbRRGGBB*  fill the cell        i...i*  a run of small symbols
//   XFRRGGBB*  text colour
//   $  a "$" at the left edge, the text right-aligned; else R right, L left,
//      C centre ($ and R count for nothing inside an h...h bracket)
//   +  green for a positive amount, red for a negative one
//   -  a negative amount in parentheses without its minus signs
//   P, N  the amount counts as positive, negative, for + - and ^
//   ^  the text word by word, numbers coloured by their sign
//   h...h  that piece of the text in blue, underlined
// So a letter inside a value still in the code text counts as a code: a
// colour written "XbBB...." also makes the text bold. The span code "W" is the
// list controls' and is not read here.
//
// ParseMarkupText reads the codes; LayoutMarkupText turns them and the cell's
// state into fills and texts with their rectangles, fonts and colours, which a
// painter draws in order with DrawText and the run's format as its flags.

// Alignments, as DrawText's DT_LEFT, DT_CENTER and DT_RIGHT.
inline constexpr UINT kMarkupLeft = 0;
inline constexpr UINT kMarkupCentre = 1;
inline constexpr UINT kMarkupRight = 2;

inline constexpr COLORREF kMarkupGreen = RGB(0, 128, 0);
inline constexpr COLORREF kMarkupRed = RGB(175, 0, 0);
inline constexpr COLORREF kMarkupYellow = RGB(201, 175, 0);
inline constexpr COLORREF kMarkupBlack = RGB(0, 0, 0);
inline constexpr COLORREF kMarkupBlue = RGB(0, 0, 255);

// Font sizes a size code may ask for, in tenths of a point; a size not above
// 0 keeps the current font's.
inline constexpr LONG kMaxMarkupFontSize = 7200;

// One cell of a symbol run: "<" a red down arrowhead, "=" a yellow right
// arrowhead, ">" a green up arrowhead, "g" "r" "y" a green, red, yellow dot,
// "P" a black plane; "|" and any other character an empty cell.
struct MarkupSymbol {
    std::string shape;              // UTF-8, centred in the cell; empty draws nothing
    std::optional<COLORREF> color;  // none: the text colour in force
};

struct MarkupSymbolRun {
    // A first "c" centres the run across the text, a first "o" puts it at the
    // right edge; both letters take a cell's width but draw nothing. A first
    // "P" puts the run at the right edge and makes it a letters run.
    enum class Place { Left, Centre, Right };
    Place place = Place::Left;
    bool letters = false;  // each symbol is "AP" in "Arial"
    int cells = 0;         // the run's width in cells, a placement letter included
    std::vector<MarkupSymbol> symbols;
};

// A word of a "^" text.
struct MarkupWord {
    std::string text;
    std::optional<COLORREF> color;  // none: the colour in force before the words
};

// The text split around the first occurrence of the highlighted piece.
struct MarkupHighlight {
    std::string before;
    std::string text;
    std::string after;
};

struct MarkupCodes {
    bool marked = false;  // the text began with "~"
    std::string display;  // what is shown, with the parentheses code applied

    bool fontCodes = false;           // a font code: the codes' font replaces the cell's
    std::optional<std::string> face;  // at most 31 bytes; none: "Tahoma"
    std::optional<LONG> size;         // tenths of a point; none: the cell font's
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    // A colour code with fewer than six characters after it sets nothing.
    std::optional<COLORREF> background;
    std::optional<MarkupSymbolRun> symbolRun;
    std::optional<COLORREF> textColor;

    bool dollar = false;
    std::optional<UINT> alignment;                 // none: the cell's
    std::optional<COLORREF> signColor;             // from "+"
    std::optional<std::vector<MarkupWord>> words;  // from "^"; then no highlight
    std::optional<MarkupHighlight> highlight;      // only when the piece is in the text
};

MarkupCodes ParseMarkupText(std::string_view text);

// The cell as the caller prepared the canvas: its rectangle, default
// alignment, selected font (lfHeight in tenths of a point) and text colour.
struct MarkupCell {
    RECT rect;
    UINT alignment;
    LOGFONT font;
    COLORREF textColor;
};

struct MarkupFill {
    RECT rect;
    COLORREF color;
};

// One DrawText call. Texts with nothing to draw are left out.
struct MarkupTextRun {
    RECT rect;
    std::string text;  // UTF-8; "&" marks a mnemonic as DrawText has it
    LOGFONT font;
    COLORREF color;
    UINT format;               // the DrawText flags: only the alignment
    bool transparent;          // a transparent text background; else the caller's mode
    std::optional<RECT> clip;  // drawn clipped to this rectangle
};

struct MarkupDrawing {
    std::optional<MarkupFill> fill;  // painted first
    std::vector<MarkupTextRun> texts;
};

// Places the cell's pieces, measuring texts with the metrics of the fonts
// they are drawn in. Symbol fonts are sized from the cell's height in pixels;
// symbol cells outside the cell rectangle are left out.
MarkupDrawing LayoutMarkupText(const MarkupCodes& codes, const MarkupCell& cell, plat::TextMetrics& metrics);

}  // namespace foundation
