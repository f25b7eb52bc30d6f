/*
 * Parses and lays out the cell mark-up, a text that starts with "~" and carries codes up to its
 * last "~", followed by the text to show. ParseMarkupText reads the codes into a MarkupCodes
 * record: font, colours, a symbol run, alignment, sign handling, coloured words or a highlighted
 * piece. It takes quoted and coloured values out of the code text as it reads them, so their
 * characters are not taken for one-letter codes. LayoutMarkupText then turns that record, with the
 * cell's rectangle, font and colour and a TextMetrics for widths, into a fill and a list of text
 * runs, moving the rectangle's left or right edge as pieces are placed.
 */
#include "foundation/MarkupText.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>

#include "foundation/HexDigit.h"
#include "platform/StrFormat.h"

// Appends to parts the pieces of text between delimiters and returns how many it appended. A
// negative maximum cuts at every delimiter; otherwise there are at most maximum pieces and the
// last one keeps the rest, delimiters included. For example, "a b c" with " " and maximum 2 gives
// "a" and "b c" and returns 2. Empty text, an empty delimiter or a maximum of 0 or 1 gives one
// piece, and two delimiters in a row give an empty piece.
int SplitString(std::vector<std::string>& parts, std::string_view text, std::string_view delimiter,
                int maximum) {
    int appended = 0;
    std::string piece;
    size_t i = 0;
    while (i < text.size()) {
        // Once maximum - 1 cuts have been made, every remaining delimiter is copied into the last
        // piece.
        const bool mayCut = maximum < 0 || appended < maximum - 1;
        if (mayCut && !delimiter.empty() && text.substr(i, delimiter.size()) == delimiter) {
            parts.push_back(std::move(piece));
            piece.clear();
            ++appended;
            i += delimiter.size();
        } else {
            piece += text[i];
            ++i;
        }
    }
    parts.push_back(std::move(piece));
    return appended + 1;
}

namespace foundation {
namespace {

// LF_FACESIZE counts the terminating zero, so a face name holds one byte fewer.
constexpr size_t kMaxFaceBytes = LF_FACESIZE - 1;
constexpr char kCodeFace[] = "Tahoma";
constexpr char kLettersFace[] = "Arial";
// The symbol shapes are drawn from Unicode in a face that has them all.
constexpr char kSymbolFace[] = "DejaVu Sans";
constexpr char kLettersText[] = "AP";
constexpr char kUpArrowhead[] = "\u25B2";  // the shape whose width sets a symbol cell's
constexpr LONG kWordGap = 8;
constexpr LONG kHighlightGap = 3;
constexpr LONG kSymbolFontExtra = 4;  // symbol fonts are 4 pixels taller than the cell

struct SymbolShape {
    char code;
    const char* shape;
    COLORREF color;
};

// The symbol codes of a run, each with its shape and colour; in letters mode every code shows
// kLettersText in its own colour.
constexpr std::array<SymbolShape, 7> kSymbolShapes{{
    {'<', "\u25BC", kMarkupRed},
    {'=', "\u25BA", kMarkupYellow},
    {'>', kUpArrowhead, kMarkupGreen},
    {'P', "\u2708", kMarkupBlack},
    {'g', "\u25CF", kMarkupGreen},
    {'r', "\u25CF", kMarkupRed},
    {'y', "\u25CF", kMarkupYellow},
}};

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool Contains(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

void RemoveAll(std::string& text, char c) {
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
}

// At most 31 bytes, cut at a character boundary.
std::string CutFace(std::string face) {
    if (face.size() > kMaxFaceBytes) {
        size_t end = kMaxFaceBytes;
        // Steps back over UTF-8 continuation bytes so that the cut falls on a lead byte: a
        // two-byte character that starts at byte 30 is dropped whole, leaving 30 bytes.
        while (end > 0 && (static_cast<unsigned char>(face[end]) & 0xC0) == 0x80) {
            --end;
        }
        face.resize(end);
    }
    return face;
}

// Takes the marker and its value up to the closing double quote out of the
// code text; without a closing quote the value is the rest of the text.
std::optional<std::string> TakeQuoted(std::string& code, std::string_view marker) {
    const size_t at = code.find(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const size_t valueAt = at + marker.size();
    const size_t close = code.find('"', valueAt);
    if (close == std::string::npos) {
        std::string value = code.substr(valueAt);
        code.erase(at);
        return value;
    }
    std::string value = code.substr(valueAt, close - valueAt);
    // Erasing the marker through the closing quote keeps the value's characters from being read as
    // code letters later: the code text BXt"Arial"R gives "Arial" and leaves "BR".
    code.erase(at, close + 1 - at);
    return value;
}

// The leading hexadecimal digits of a pair, as strtol reads them; 0 for none.
BYTE PairValue(std::string_view pair) {
    // Reading stops at the first character that is not a hexadecimal digit: "3z" gives 3 and "zz"
    // gives 0.
    int value = 0;
    for (char c : pair) {
        const std::optional<unsigned> digit = HexDigitValue(c);
        if (!digit) {
            break;
        }
        value = value * 16 + static_cast<int>(*digit);
    }
    return static_cast<BYTE>(value);
}

// Takes the marker and the six characters after it (fewer when the code text
// ends sooner) out of the code text: red, green and blue as hexadecimal pairs.
std::optional<COLORREF> TakeColour(std::string& code, std::string_view marker) {
    const size_t at = code.find(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::string value = code.substr(at + marker.size(), 6);
    // The marker and its digits are erased even when fewer than six remain, so a cut-off colour
    // leaves no digits behind to be read as codes.
    code.erase(at, marker.size() + value.size());
    if (value.size() < 6) {
        return std::nullopt;
    }
    const std::string_view digits = value;
    return RGB(PairValue(digits.substr(0, 2)), PairValue(digits.substr(2, 2)),
               PairValue(digits.substr(4, 2)));
}

// An unknown code gives an empty MarkupSymbol. In letters mode a known code shows kLettersText in
// that code's colour.
MarkupSymbol SymbolOf(char code, bool letters) {
    for (const SymbolShape& symbol : kSymbolShapes) {
        if (symbol.code == code) {
            return MarkupSymbol{letters ? kLettersText : symbol.shape, symbol.color};
        }
    }
    return MarkupSymbol{};
}

// The run is the text between the first "i" and the next "i". cells counts every character between
// them, place letter included, while the place letters "c" and "o" are not symbols: "icg>i" gives
// 3 cells, Centre, a green dot and the up arrowhead.
std::optional<MarkupSymbolRun> TakeSymbolRun(std::string& code) {
    const size_t open = code.find('i');
    if (open == std::string::npos) {
        return std::nullopt;
    }
    const size_t close = code.find('i', open + 1);
    if (close == std::string::npos) {
        return std::nullopt;
    }
    const std::string text = code.substr(open + 1, close - open - 1);
    code.erase(open, close + 1 - open);

    MarkupSymbolRun run;
    run.cells = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    std::string_view symbols = text;
    if (!text.empty()) {
        switch (text.front()) {
            case 'c':
                run.place = MarkupSymbolRun::Place::Centre;
                symbols.remove_prefix(1);
                break;
            case 'o':
                run.place = MarkupSymbolRun::Place::Right;
                symbols.remove_prefix(1);
                break;
            // "P" sets Right and letters but stays in the symbols, so it shows as the black "AP".
            case 'P':
                run.place = MarkupSymbolRun::Place::Right;
                run.letters = true;
                break;
            default:
                break;
        }
    }
    for (char c : symbols) {
        run.symbols.push_back(SymbolOf(c, run.letters));
    }
    return run;
}

// True when the code at `at` lies between the first "h" of the code text and
// the next "h" after it: then it belongs to the highlighted piece.
bool InsideHighlight(std::string_view code, size_t at) {
    // For the code text "h$h" the "$" lies between two "h"s, so it is part of the highlighted
    // piece and not an alignment code.
    const size_t open = code.find('h');
    return open != std::string_view::npos && open < at && code.find('h', at + 1) != std::string_view::npos;
}

bool ReadsAsNumber(const std::string& word) {
    // Only minus signs, digits and points get as far as the read, and the stream must then read a
    // number: "1.5" and ".5" pass, while "-" and "." fail.
    if (word.find_first_not_of("-0123456789.") != std::string::npos) {
        return false;
    }
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    return !in.fail();
}

}  // namespace

// Text without a leading "~" is shown as it stands with no codes. Otherwise "~$+~12.5" gives the
// code text "$+" and shows "12.5". With a single "~" the whole rest is both the code text and the
// text shown.
MarkupCodes ParseMarkupText(std::string_view text) {
    MarkupCodes codes;
    if (text.empty() || text.front() != '~') {
        codes.display = std::string(text);
        return codes;
    }
    codes.marked = true;
    const size_t last = text.rfind('~');
    std::string code(last == 0 ? text.substr(1) : text.substr(1, last - 1));
    std::string& display = codes.display;
    display = std::string(last == 0 ? text.substr(1) : text.substr(last + 1));

    if (Contains(code, "Xt\"") || Contains(code, "Xs\"") || code.find_first_of("IUSB") != std::string::npos) {
        codes.fontCodes = true;
        if (std::optional<std::string> face = TakeQuoted(code, "Xt\"")) {
            codes.face = CutFace(std::move(*face));
        }
        codes.bold = Contains(code, 'B');
        codes.italic = Contains(code, 'I');
        codes.underline = Contains(code, 'U');
        codes.strikeOut = Contains(code, 'S');
        if (std::optional<std::string> size = TakeQuoted(code, "Xs\"")) {
            // A size that reads as 0 or less is ignored; a larger one is capped at
            // kMaxMarkupFontSize.
            const int tenths = plat::ParseLeadingInt(*size);
            if (tenths > 0) {
                codes.size = std::min<LONG>(tenths, kMaxMarkupFontSize);
            }
        }
    }

    // The colours are taken out before the symbol run and the alignment letters are searched, so a
    // digit such as "C" in a colour is never read as centring.
    codes.background = TakeColour(code, "Xb");
    codes.symbolRun = TakeSymbolRun(code);
    codes.textColor = TakeColour(code, "XF");

    // "$" wins over "R", "R" over "L" and "L" over "C". A "$" or "R" inside the highlighted piece
    // sets no alignment, and the lower letters are then not tried.
    if (const size_t dollar = code.find('$'); dollar != std::string::npos) {
        if (!InsideHighlight(code, dollar)) {
            codes.dollar = true;
            codes.alignment = kMarkupRight;
        }
    } else if (const size_t right = code.find('R'); right != std::string::npos) {
        if (!InsideHighlight(code, right)) {
            codes.alignment = kMarkupRight;
        }
    } else if (Contains(code, 'L')) {
        codes.alignment = kMarkupLeft;
    } else if (Contains(code, 'C')) {
        codes.alignment = kMarkupCentre;
    }

    const bool positive = Contains(code, 'P');
    const bool negative = Contains(code, 'N');
    // This test runs before the "-" code strips minus signs, so it still sees them: "~+~-3" is
    // red, and "~P+~-3" is green.
    if (Contains(code, '+')) {
        const bool red = !positive && (negative || Contains(display, '-'));
        codes.signColor = red ? kMarkupRed : kMarkupGreen;
    }
    // With "P" every minus is dropped. With "N", or with a minus in the text, the minus goes and
    // the text is put in parentheses: "~-~-3" shows "(3)".
    if (Contains(code, '-')) {
        if (positive) {
            RemoveAll(display, '-');
        } else if (negative || Contains(display, '-')) {
            RemoveAll(display, '-');
            display = "(" + display + ")";
        }
    }

    // Word mode splits the text at each blank. Words that read as numbers get a green or red
    // colour and the rest keep none. It returns before the highlight is read, so "^" and "h" never
    // combine.
    if (Contains(code, '^')) {
        std::vector<std::string> pieces;
        SplitString(pieces, display, " ", -1);
        std::vector<MarkupWord>& words = codes.words.emplace();
        for (std::string& piece : pieces) {
            std::optional<COLORREF> color;
            if (ReadsAsNumber(piece)) {
                const bool red = !positive && (negative || Contains(piece, '-'));
                color = red ? kMarkupRed : kMarkupGreen;
            }
            words.push_back(MarkupWord{std::move(piece), color});
        }
        return codes;
    }

    // The piece between the first two "h"s is found at its first place in the text shown:
    // "~h12h~a12b" gives "a", the highlighted "12", then "b". A piece not found leaves no
    // highlight.
    const size_t open = code.find('h');
    const size_t close = open == std::string::npos ? open : code.find('h', open + 1);
    if (close != std::string::npos) {
        std::string piece = code.substr(open + 1, close - open - 1);
        if (const size_t at = display.find(piece); at != std::string::npos) {
            codes.highlight =
                MarkupHighlight{display.substr(0, at), piece, display.substr(at + piece.size())};
        }
    }
    return codes;
}

namespace {

// Clamps to the 32-bit range, so moving an edge near INT_MAX by a width saturates and does not
// wrap.
LONG Saturate(std::int64_t value) {
    return static_cast<LONG>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

void SetFace(LOGFONT& font, std::string_view face) {
    const size_t size = std::min(face.size(), kMaxFaceBytes);
    std::memcpy(font.lfFaceName, face.data(), size);
    font.lfFaceName[size] = '\0';
}

// The face comes from the Xt code, else Tahoma, and a named face clears pitch and family. Bold
// means semibold; each other style is only turned on by a code, never turned off.
LOGFONT CodeFont(const MarkupCodes& codes, const LOGFONT& current) {
    LOGFONT font{};
    SetFace(font, codes.face ? std::string_view(*codes.face) : kCodeFace);
    font.lfPitchAndFamily = codes.face ? 0 : current.lfPitchAndFamily;
    font.lfHeight = codes.size.value_or(current.lfHeight);
    font.lfWeight = codes.bold ? FW_SEMIBOLD : current.lfWeight;
    font.lfItalic = codes.italic ? 1 : current.lfItalic;
    font.lfUnderline = codes.underline ? 1 : current.lfUnderline;
    font.lfStrikeOut = codes.strikeOut ? 1 : current.lfStrikeOut;
    font.lfCharSet = current.lfCharSet;
    return font;
}

LOGFONT HighlightFont(const LOGFONT& current) {
    LOGFONT font{};
    SetFace(font, kCodeFace);
    font.lfHeight = current.lfHeight;
    font.lfWeight = current.lfWeight;
    font.lfItalic = current.lfItalic;
    font.lfUnderline = 1;
    font.lfStrikeOut = current.lfStrikeOut;
    font.lfCharSet = current.lfCharSet;
    // Keeps the low two bits, the pitch, and drops the family.
    font.lfPitchAndFamily = current.lfPitchAndFamily & 0x03;
    return font;
}

// The size, in tenths of a point, at which the font's line is `pixels` high.
LONG SizeForLineHeight(LOGFONT font, LONG pixels, plat::TextMetrics& metrics) {
    constexpr LONG kProbeSize = 100;
    font.lfHeight = kProbeSize;
    const int probeHeight = metrics.Metrics(font).height;
    if (pixels <= 0 || probeHeight <= 0) {
        return 1;
    }
    const std::int64_t size =
        (static_cast<std::int64_t>(pixels) * kProbeSize + probeHeight / 2) / probeHeight;
    return static_cast<LONG>(std::clamp<std::int64_t>(size, 1, kMaxMarkupFontSize));
}

// Pieces with empty text are never added, so an empty before, after or display text leaves no run.
void AddText(MarkupDrawing& drawing, MarkupTextRun run) {
    if (!run.text.empty()) {
        drawing.texts.push_back(std::move(run));
    }
}

// The font is sized so that its line fills the rectangle's height, plus kSymbolFontExtra pixels
// for shapes, and every symbol gets one cell as wide as kLettersText or the up arrowhead. Left
// moves the text rectangle's left edge past the run; Right moves its right edge in and places the
// symbols there; Centre centres them over the whole cell, leaves the rectangle as it is and draws
// them transparent. The run's width counts cells, place letter included, so "icg>i" takes 3 cells
// for 2 symbols.
void LayoutSymbolRun(const MarkupSymbolRun& run, RECT& rect, COLORREF color, bool transparent,
                     plat::TextMetrics& metrics, MarkupDrawing& drawing) {
    const RECT clip = rect;
    LOGFONT font{};
    SetFace(font, run.letters ? kLettersFace : kSymbolFace);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = PROOF_QUALITY;
    // The height is taken in 64 bits so that extreme edges cannot overflow before Saturate.
    const std::int64_t lineHeight = static_cast<std::int64_t>(rect.bottom) - rect.top;
    font.lfHeight =
        SizeForLineHeight(font, Saturate(run.letters ? lineHeight : lineHeight + kSymbolFontExtra), metrics);

    const LONG cellWidth =
        std::max<LONG>(0, metrics.TextExtent(font, run.letters ? kLettersText : kUpArrowhead).cx);
    const std::int64_t runWidth = static_cast<std::int64_t>(run.cells) * cellWidth;
    std::int64_t start = rect.left;
    bool clear = transparent;
    switch (run.place) {
        case MarkupSymbolRun::Place::Centre:
            start = rect.left + (static_cast<std::int64_t>(rect.right) - rect.left) / 2 - runWidth / 2;
            clear = true;
            break;
        case MarkupSymbolRun::Place::Right:
            rect.right = Saturate(rect.right - runWidth);
            start = rect.right;
            break;
        case MarkupSymbolRun::Place::Left:
            rect.left = Saturate(rect.left + runWidth);
            break;
    }

    for (size_t k = 0; k < run.symbols.size(); ++k) {
        const std::int64_t left = start + static_cast<std::int64_t>(k) * cellWidth;
        // Symbols are laid out left to right, so once one starts at or past the clip's right edge
        // none of the rest can show.
        if (left >= clip.right) {
            break;
        }
        // A symbol wholly left of the clip is skipped, but the ones after it still keep their own
        // cells.
        if (left + cellWidth <= clip.left) {
            continue;
        }
        const MarkupSymbol& symbol = run.symbols[k];
        AddText(drawing,
                MarkupTextRun{.rect = RECT{Saturate(left), rect.top, Saturate(left + cellWidth), rect.bottom},
                              .text = symbol.shape,
                              .font = font,
                              .color = symbol.color.value_or(color),
                              .format = kMarkupCentre,
                              .transparent = clear,
                              .clip = clip});
    }
}

}  // namespace

// Pieces are placed in a fixed order: the background fill, then the symbol run in the cell's
// colour, then the "$" in the XF or cell colour. After that come alignment and sign colour, and
// finally the words, the highlight or the plain text. Each step may move the rectangle's edges for
// the steps that follow it.
MarkupDrawing LayoutMarkupText(const MarkupCodes& codes, const MarkupCell& cell, plat::TextMetrics& metrics) {
    MarkupDrawing drawing;
    RECT rect = cell.rect;
    UINT alignment = cell.alignment;
    const LOGFONT font = codes.fontCodes ? CodeFont(codes, cell.font) : cell.font;
    COLORREF color = cell.textColor;
    bool transparent = false;
    const auto text = [&](std::string shown, const LOGFONT& shownFont, COLORREF shownColor, UINT format,
                          std::optional<RECT> clip = std::nullopt) {
        AddText(drawing, MarkupTextRun{.rect = rect,
                                       .text = std::move(shown),
                                       .font = shownFont,
                                       .color = shownColor,
                                       .format = format,
                                       .transparent = transparent,
                                       .clip = clip});
    };

    if (!codes.marked) {
        text(codes.display, font, color, alignment);
        return drawing;
    }
    if (codes.background) {
        drawing.fill = MarkupFill{rect, *codes.background};
        // Every run after the fill is drawn transparent so that the fill colour shows behind it.
        transparent = true;
    }
    if (codes.symbolRun) {
        LayoutSymbolRun(*codes.symbolRun, rect, color, transparent, metrics, drawing);
    }
    if (codes.textColor) {
        color = *codes.textColor;
    }
    // The dollar sign is placed before the sign colour is applied, so it never turns red or green,
    // and it is left-aligned across the full rectangle.
    if (codes.dollar) {
        text("$", font, color, kMarkupLeft);
    }
    alignment = codes.alignment.value_or(alignment);
    color = codes.signColor.value_or(color);

    if (codes.words) {
        const COLORREF kept = color;
        for (const MarkupWord& word : *codes.words) {
            text(word.text, font, word.color.value_or(kept), alignment);
            // Each word moves the left edge past its own width plus kWordGap: for "1 -2" the "-2"
            // starts at left + width("1") + 8.
            rect.left = Saturate(static_cast<std::int64_t>(rect.left) +
                                 metrics.TextExtent(font, word.text).cx + kWordGap);
        }
        return drawing;
    }

    if (codes.highlight) {
        const MarkupHighlight& highlight = *codes.highlight;
        // The clip is the rectangle before its left edge moves, so each piece is clipped to the
        // whole cell.
        const RECT clip = rect;
        const LOGFONT underlined = HighlightFont(font);
        if (!highlight.before.empty()) {
            text(highlight.before, font, color, alignment, clip);
            rect.left = Saturate(static_cast<std::int64_t>(rect.left) +
                                 metrics.TextExtent(font, highlight.before).cx + kHighlightGap);
        }
        text(highlight.text, underlined, kMarkupBlue, alignment, clip);
        if (!highlight.after.empty()) {
            // The text after the highlight starts past the width of the highlighted piece measured
            // in its underlined font, plus kHighlightGap.
            rect.left = Saturate(static_cast<std::int64_t>(rect.left) +
                                 metrics.TextExtent(underlined, highlight.text).cx + kHighlightGap);
            text(highlight.after, font, color, alignment, clip);
        }
        return drawing;
    }

    text(codes.display, font, color, alignment);
    return drawing;
}

}  // namespace foundation
