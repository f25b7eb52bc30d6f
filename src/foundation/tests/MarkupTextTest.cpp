/*
 * Tests the markup text pipeline. ParseMarkupText turns the codes before the last "~" into
 * MarkupCodes plus display text, and SplitString cuts text into pieces. LayoutMarkupText then
 * places the parsed pieces inside a MarkupCell using FixedTextMetrics. Parse results are compared
 * as one-line descriptions built by Describe, so each table row is a text pair. Layout results are
 * checked piece by piece for text, rectangle, font, colour, format, transparency and clip.
 */
#include "foundation/MarkupText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/tests/ColorHexText.h"
#include "platform/FixedTextMetrics.h"
#include "platform/StrFormat.h"

namespace {

using foundation::LayoutMarkupText;
using foundation::MarkupCell;
using foundation::MarkupCodes;
using foundation::MarkupDrawing;
using foundation::MarkupSymbolRun;
using foundation::ParseMarkupText;

using foundation_test::Hex;

// Names the four markup colours as words so the tables read "red" rather than hex; any other
// colour falls back to Hex. The constants must hold distinct values or the switch's case labels
// clash.
std::string ColorName(COLORREF color) {
    switch (color) {
        case foundation::kMarkupGreen:
            return "green";
        case foundation::kMarkupRed:
            return "red";
        case foundation::kMarkupYellow:
            return "yellow";
        case foundation::kMarkupBlack:
            return "black";
        default:
            return Hex(color);
    }
}

// What the codes ask for, in one line: the tables below compare these.
std::string Describe(const MarkupCodes& codes) {
    std::string text;
    // Joins parts with single spaces and puts none before the first.
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    // Face, size and the style letters are printed only under "font", so the expected strings show
    // them only when fontCodes is set.
    if (codes.fontCodes) {
        add("font");
        if (codes.face) {
            add("face='" + *codes.face + "'");
        }
        if (codes.size) {
            add("size=" + std::to_string(*codes.size));
        }
        // Fixed order B, I, U, S, so the expected strings do not depend on the order of the codes.
        for (auto [on, letter] : {std::pair{codes.bold, "B"},
                                  {codes.italic, "I"},
                                  {codes.underline, "U"},
                                  {codes.strikeOut, "S"}}) {
            if (on) {
                add(letter);
            }
        }
    }
    if (codes.background) {
        add("bg=" + Hex(*codes.background));
    }
    if (codes.symbolRun) {
        const MarkupSymbolRun& run = *codes.symbolRun;
        std::string part = "run=";
        // Place letter L, C or R, then "P" for a letters run, then the cell count and the symbols
        // in brackets.
        part += run.place == MarkupSymbolRun::Place::Left     ? "L"
                : run.place == MarkupSymbolRun::Place::Centre ? "C"
                                                              : "R";
        part += run.letters ? "P" : "";
        part += ":" + std::to_string(run.cells) + "[";
        for (const auto& symbol : run.symbols) {
            // The comma is left out while the text still ends in "[". A symbol with an empty shape
            // and no colour prints nothing between its commas, as in "AP:black,AP:red,".
            part += (part.back() == '[' ? "" : ",") + symbol.shape +
                    (symbol.color ? ":" + ColorName(*symbol.color) : "");
        }
        add(part + "]");
    }
    if (codes.textColor) {
        add("fg=" + Hex(*codes.textColor));
    }
    if (codes.dollar) {
        add("$");
    }
    if (codes.alignment) {
        // Indexes "LCR" by the alignment value, so this relies on alignment being 0, 1 or 2.
        add(std::string("align=") + "LCR"[*codes.alignment]);
    }
    if (codes.signColor) {
        add("sign=" + ColorName(*codes.signColor));
    }
    if (codes.words) {
        std::string part = "words=[";
        for (const auto& word : *codes.words) {
            part += (part.back() == '[' ? "" : ",") + word.text +
                    (word.color ? ":" + ColorName(*word.color) : "");
        }
        add(part + "]");
    }
    if (codes.highlight) {
        add("hl=[" + codes.highlight->before + "|" + codes.highlight->text + "|" + codes.highlight->after +
            "]");
    }
    // "plain" marks text with no "~" at all, so "" gives "plain ''" while "~" gives "''".
    add((codes.marked ? "'" : "plain '") + codes.display + "'");
    return text;
}

struct ParseCase {
    std::string text;
    std::string expected;
};

// The input text is streamed so that a failing row names itself.
void ExpectParses(const std::vector<ParseCase>& cases) {
    for (const ParseCase& c : cases) {
        EXPECT_EQ(Describe(ParseMarkupText(c.text)), c.expected) << c.text;
    }
}

// Only a leading "~" starts codes: " ~R~x" stays plain. With one "~" the rest is read both as
// codes and as text, and with several, the codes end at the last one.
TEST(MarkupParse, CodeTextAndDisplayText) {
    ExpectParses({
        {"", "plain ''"},
        {"Plain R+ text", "plain 'Plain R+ text'"},
        {" ~R~x", "plain ' ~R~x'"},
        {"~", "''"},
        {"~R$", "$ align=R 'R$'"},  // one "~": the rest is codes and text
        {"~R~a~b", "align=R 'b'"},  // codes up to the last "~"
        {"~~", "''"},
    });
}

// A sign code colours the value by its sign: "12.50" is green and "-3.00" red. "-" turns a leading
// minus into parentheses, and "$" also right-aligns the value.
TEST(MarkupParse, AlignmentSignAndParentheses) {
    ExpectParses({
        {"~R+~Up", "align=R sign=green 'Up'"},
        {"~RN+~Down", "align=R sign=red 'Down'"},
        {"~$+~12.50", "$ align=R sign=green '12.50'"},
        {"~$+~-3.00", "$ align=R sign=red '-3.00'"},
        {"~P+~-3.00", "sign=green '-3.00'"},
        {"~$-~-3.00", "$ align=R '(3.00)'"},
        {"~-N~3", "'(3)'"},
        {"~-P~-3-", "'3'"},
        {"~-~3", "'3'"},
        {"~R L C~x", "align=R 'x'"},  // the first code of $ R L C wins
        {"~L C~x", "align=L 'x'"},
        {"~ C~x", "align=C 'x'"},
    });
}

// "B" sets bold even inside a colour value, but letters inside a quoted face never count. Sizes
// read their leading digits: zero or negative drops the size, and a huge one stops at 7200. A face
// keeps at most 31 bytes, and a two-byte character crossing that limit is dropped whole (30 "f"
// plus "é" keeps only the 30).
TEST(MarkupParse, FontCodes) {
    const std::string longFace(40, 'f');
    ExpectParses({
        {"~C B W2 XBEEEEEE~Key Information", "font B align=C 'Key Information'"},
        {"~XbBBCCDD~x", "font B bg=BBCCDD 'x'"},  // the value's "B" counts, its "C" is gone by then
        {"~XbABCDEF~x", "font B bg=ABCDEF 'x'"},
        {"~Xt\"Segoe UI Bold\" I~t", "font face='Segoe UI Bold' I 't'"},  // face letters never count
        {"~Xs\"120\" U S~t", "font size=120 U S 't'"},
        {"~Xs\"12x\"~t", "font size=12 't'"},
        {"~Xs\"0\"~t", "font 't'"},
        {"~Xs\"-90\"~t", "font 't'"},
        {"~Xs\"99999999\"~t", "font size=7200 't'"},
        {"~Xt\"Arial R\" $~t", "font face='Arial R' $ align=R 't'"},
        {"~Xt\"Arial R $~t", "font face='Arial R $' 't'"},  // unclosed: the rest is the face
        {"~Xt\"" + longFace + "\"~t", "font face='" + longFace.substr(0, 31) + "' 't'"},
        {"~Xt\"" + std::string(30, 'f') + "\xC3\xA9\"~t", "font face='" + std::string(30, 'f') + "' 't'"},
    });
}

// A colour needs six characters, read as three pairs of leading hexadecimal digits ("1g" reads 01,
// "zz" 00). Anything shorter sets no colour.
TEST(MarkupParse, ColourCodesIncludingTruncatedOnes) {
    ExpectParses({
        {"~XbEEEEEE XF0000FF~x", "bg=EEEEEE fg=0000FF 'x'"},
        {"~XF1g2233~x", "fg=012233 'x'"},  // a pair reads its leading hexadecimal digits
        {"~XFzz2233~x", "fg=002233 'x'"},
        {"~Xb12~x", "'x'"},
        {"~Xb~x", "'x'"},
        {"~XF12345~x", "'x'"},
        {"~XF12345", "'XF12345'"},  // one "~": the short value ends the text
        {"~XB123456 XF~x", "font B 'x'"},
    });
}

// A run lies between two "i" codes, and its place and letters flags come from codes inside it. The
// cell count can exceed the symbols, as "~io<i" shows with 2 cells for one shape. An "R" before
// the run still sets the text's alignment.
TEST(MarkupParse, SymbolRuns) {
    ExpectParses({
        {"~io<i~Short ", "run=R:2[\u25BC:red] 'Short '"},
        {"~iPi~", "run=RP:1[AP:black] ''"},
        {"~iP<|i~", "run=RP:3[AP:black,AP:red,] ''"},
        {"~ic=i~x", "run=C:2[\u25BA:yellow] 'x'"},
        {"~i<=>Pgry|?i~x",
         "run=L:9[\u25BC:red,\u25BA:yellow,\u25B2:green,\u2708:black,\u25CF:green,\u25CF:red,\u25CF:yellow,,"
         "] 'x'"},
        {"~ii~x", "run=L:0[] 'x'"},
        {"~io~x", "'x'"},  // one "i" is no run
        {"~R i<i~x", "run=L:1[\u25BC:red] align=R 'x'"},
    });
}

// "^" splits the display into words by single spaces, so a double space gives an empty word, and
// colours words that read as numbers by sign. "." and "-" alone stay plain, while "1-2" counts as
// negative. An "h...h" highlight needs its text found in the display, and "^" leaves none.
TEST(MarkupParse, NumbersBySignAndHighlight) {
    ExpectParses({
        {"~C XbEEEEEE ^N~Short:  5", "bg=EEEEEE align=C words=[Short:,,5:red] 'Short:  5'"},
        {"~^~a -1 2.5 . - 1-2 .5 x3",
         "words=[a,-1:red,2.5:green,.,-,1-2:red,.5:green,x3] 'a -1 2.5 . - 1-2 .5 x3'"},
        {"~^P~-4 5", "words=[-4:green,5:green] '-4 5'"},
        {"~^ hyh~x y", "words=[x,y] 'x y'"},  // words leave no highlight
        {"~L W2 h% ROMh~Realized P/L: % ROM", "hl=[Realized P/L: |% ROM|] 'Realized P/L: % ROM'"},
        {"~h$h~a$b", "hl=[a|$|b] 'a$b'"},  // "$" inside the bracket does nothing
        {"~$h~a", "$ align=R 'a'"},
        {"~hzzh~abc", "'abc'"},
        {"~hh~ab", "hl=[||ab] 'ab'"},
        {"~h~ab", "'ab'"},
    });
}

// SplitString appends pieces to parts and returns how many it added. A positive maximum caps the
// count, with the last piece holding the rest. A maximum of 0 or 1, or an empty delimiter, gives
// the whole text. Empty text still gives one empty piece.
TEST(SplitString, Pieces) {
    struct Case {
        std::string text;
        std::string delimiter;
        int maximum;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"two words", " ", -1, {"two", "words"}},
        {"", " ", -1, {""}},
        {"a  b", " ", -1, {"a", "", "b"}},
        {" a ", " ", -1, {"", "a", ""}},
        {"a b c", " ", 2, {"a", "b c"}},
        {"a b c", " ", 1, {"a b c"}},
        {"a b c", " ", 0, {"a b c"}},
        {"a<>b<c<>", "<>", -1, {"a", "b<c", ""}},
        {"abc", "", -1, {"abc"}},
    };
    for (const Case& c : cases) {
        // The "kept" seed proves SplitString appends rather than clearing.
        std::vector<std::string> parts{"kept"};
        EXPECT_EQ(SplitString(parts, c.text, c.delimiter, c.maximum), static_cast<int>(c.pieces.size()))
            << c.text;
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(parts, expected) << c.text;
    }
}

// Layout with fixed metrics: a font of lfHeight tenths draws every character
// 6 * lfHeight / 80 pixels wide, with lines lfHeight * 96 / 720 pixels high.
class MarkupLayout : public ::testing::Test {
protected:
    // A 200-pixel cell from x = 10 with an 80-tenths font, so each character is 6 pixels wide
    // under FixedTextMetrics.
    MarkupLayout() {
        m_cell.rect = RECT{10, 0, 210, 20};
        m_cell.alignment = foundation::kMarkupLeft;
        m_cell.font.lfHeight = 80;
        m_cell.font.lfWeight = FW_NORMAL;
        m_cell.font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::strcpy(m_cell.font.lfFaceName, "Cell Face");
        m_cell.textColor = kCellColor;
    }

    // Parses then lays out, as a real caller does, so the layout tests also depend on the parser.
    MarkupDrawing Layout(const std::string& text) {
        return LayoutMarkupText(ParseMarkupText(text), m_cell, m_metrics);
    }

    static std::string Rect(const RECT& r) {
        return plat::StrFormat("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    }

    // An unusual colour that no markup code produces, so a run in it can only have kept the cell's
    // colour.
    static constexpr COLORREF kCellColor = RGB(1, 2, 3);
    MarkupCell m_cell{};
    plat::FixedTextMetrics m_metrics;
};

// Plain text becomes one piece across the whole cell, in the cell's font, colour and alignment,
// with no clip.
TEST_F(MarkupLayout, PlainTextKeepsTheCellsState) {
    const MarkupDrawing drawing = Layout("12 & 13");
    EXPECT_FALSE(drawing.fill);
    ASSERT_EQ(drawing.texts.size(), 1u);
    const auto& run = drawing.texts[0];
    EXPECT_EQ(run.text, "12 & 13");
    EXPECT_EQ(Rect(run.rect), "10,0,210,20");
    EXPECT_STREQ(run.font.lfFaceName, "Cell Face");
    EXPECT_EQ(run.color, kCellColor);
    EXPECT_EQ(run.format, foundation::kMarkupLeft);
    EXPECT_FALSE(run.transparent);
    EXPECT_FALSE(run.clip);

    EXPECT_TRUE(Layout("~").texts.empty());
    EXPECT_TRUE(Layout("").texts.empty());
}

// The "$" stays at the left in the colour set before it, and the value goes right in the sign
// colour. A bracketed negative keeps the cell colour.
TEST_F(MarkupLayout, DollarAndSignColour) {
    const MarkupDrawing positive = Layout("~XF0000FF $+~12.50");
    ASSERT_EQ(positive.texts.size(), 2u);
    EXPECT_EQ(positive.texts[0].text, "$");
    EXPECT_EQ(positive.texts[0].format, foundation::kMarkupLeft);
    EXPECT_EQ(positive.texts[0].color, RGB(0, 0, 255));  // the colour in force before the sign colour
    EXPECT_EQ(positive.texts[1].text, "12.50");
    EXPECT_EQ(positive.texts[1].format, foundation::kMarkupRight);
    EXPECT_EQ(positive.texts[1].color, foundation::kMarkupGreen);

    const MarkupDrawing bracketed = Layout("~$-~-3.00");
    ASSERT_EQ(bracketed.texts.size(), 2u);
    EXPECT_EQ(bracketed.texts[0].color, kCellColor);
    EXPECT_EQ(bracketed.texts[1].text, "(3.00)");
    EXPECT_EQ(bracketed.texts[1].color, kCellColor);
}

// Style codes switch to Tahoma, keep the cell's pitch and family, and make bold semibold. A face
// code keeps the cell's height but clears the pitch and family.
TEST_F(MarkupLayout, CodeFont) {
    const MarkupDrawing bold = Layout("~B Xs\"120\"~x");
    ASSERT_EQ(bold.texts.size(), 1u);
    EXPECT_STREQ(bold.texts[0].font.lfFaceName, "Tahoma");
    EXPECT_EQ(bold.texts[0].font.lfHeight, 120);
    EXPECT_EQ(bold.texts[0].font.lfWeight, FW_SEMIBOLD);
    EXPECT_EQ(bold.texts[0].font.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);

    const MarkupDrawing face = Layout("~Xt\"Mono\" I~x");
    ASSERT_EQ(face.texts.size(), 1u);
    EXPECT_STREQ(face.texts[0].font.lfFaceName, "Mono");
    EXPECT_EQ(face.texts[0].font.lfHeight, 80);
    EXPECT_EQ(face.texts[0].font.lfWeight, FW_NORMAL);
    EXPECT_EQ(face.texts[0].font.lfItalic, 1);
    EXPECT_EQ(face.texts[0].font.lfPitchAndFamily, 0);
}

// Symbol fonts are sized to the cell's 20 pixels (24 for shapes): shapes are
// 14 pixels wide, "AP" 23.
TEST_F(MarkupLayout, SymbolRunsTakeTheirPlace) {
    // Each row gives, per symbol, its text and rectangle, then the rectangle left for the text.
    struct Case {
        const char* text;
        std::vector<std::string> cells;  // text at rectangle, per symbol
        const char* textRect;
    };
    // Right runs end at 210: two 14-pixel cells start at 182, and the 23-pixel "AP" starts at 187.
    // A left run of three cells pushes the text to 52. A centred run of three cells (42 pixels) is
    // centred on 110, so it spans 89 to 131, the glyphs take the first two cells, and the text
    // keeps the full cell.
    const Case cases[] = {
        {"~io<i~Short ", {"\u25BC@182,0,196,20"}, "10,0,182,20"},  // an empty cell at the far right
        {"~iPi~x", {"AP@187,0,210,20"}, "10,0,187,20"},
        {"~i>|>i~x", {"\u25B2@10,0,24,20", "\u25B2@38,0,52,20"}, "52,0,210,20"},
        {"~ic<>i~x", {"\u25BC@89,0,103,20", "\u25B2@103,0,117,20"}, "10,0,210,20"},
    };
    for (const Case& c : cases) {
        const MarkupDrawing drawing = Layout(c.text);
        ASSERT_EQ(drawing.texts.size(), c.cells.size() + 1) << c.text;
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const auto& cell = drawing.texts[i];
            EXPECT_EQ(cell.text + "@" + Rect(cell.rect), c.cells[i]) << c.text;
            // Glyphs are centred in their own cells and clipped to the cell rectangle.
            EXPECT_EQ(cell.format, foundation::kMarkupCentre);
            ASSERT_TRUE(cell.clip);
            EXPECT_EQ(Rect(*cell.clip), "10,0,210,20");
        }
        EXPECT_EQ(Rect(drawing.texts.back().rect), c.textRect) << c.text;
    }

    const MarkupDrawing centred = Layout("~ic<i~x");
    EXPECT_TRUE(centred.texts[0].transparent);  // drawn across the text
    EXPECT_EQ(centred.texts[0].color, foundation::kMarkupRed);
    const MarkupDrawing letters = Layout("~iPi~");
    EXPECT_STREQ(letters.texts[0].font.lfFaceName, "Arial");
    EXPECT_EQ(letters.texts[0].color, foundation::kMarkupBlack);
    EXPECT_FALSE(letters.texts[0].transparent);
}

// Cells start at 10 + 14k, so the 15th starts at 206 and runs past the edge; the clip trims it and
// later cells are dropped, keeping the output small however long the run.
TEST_F(MarkupLayout, LongRunKeepsToTheCell) {
    const MarkupDrawing drawing = Layout("~i" + std::string(100000, '<') + "i~x");
    ASSERT_EQ(drawing.texts.size(), 16u);  // 15 cells start inside the 200 pixels, then the text
    EXPECT_EQ(Rect(drawing.texts[14].rect), "206,0,220,20");
    EXPECT_EQ(drawing.texts.back().text, "x");
}

// A background code fills the whole cell and makes every piece transparent. Each word is laid out
// in turn at the cell's centre format.
TEST_F(MarkupLayout, BackgroundAndWordsBySign) {
    const MarkupDrawing drawing = Layout(plat::StrFormat("~C XbEEEEEE ^N~Short:  %d", 5));
    ASSERT_TRUE(drawing.fill);
    EXPECT_EQ(Rect(drawing.fill->rect), "10,0,210,20");
    EXPECT_EQ(drawing.fill->color, RGB(0xEE, 0xEE, 0xEE));
    ASSERT_EQ(drawing.texts.size(), 2u);  // the empty word draws nothing but takes its gap
    EXPECT_EQ(drawing.texts[0].text, "Short:");
    EXPECT_EQ(Rect(drawing.texts[0].rect), "10,0,210,20");
    EXPECT_EQ(drawing.texts[0].color, kCellColor);
    EXPECT_EQ(drawing.texts[1].text, "5");
    EXPECT_EQ(Rect(drawing.texts[1].rect), "62,0,210,20");  // 10 + 36 + 8, then + 0 + 8
    EXPECT_EQ(drawing.texts[1].color, foundation::kMarkupRed);
    for (const auto& text : drawing.texts) {
        EXPECT_EQ(text.format, foundation::kMarkupCentre);
        EXPECT_TRUE(text.transparent);
    }
}

// The text before the highlight is drawn in the cell's alignment. The highlight follows in blue
// underlined Tahoma at the cell's height, with every piece clipped to the cell.
TEST_F(MarkupLayout, Highlight) {
    const MarkupDrawing drawing = Layout("~L W2 h% ROMh~Realized P/L: % ROM");
    ASSERT_EQ(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.texts[0].text, "Realized P/L: ");
    EXPECT_EQ(drawing.texts[0].format, m_cell.alignment);
    EXPECT_EQ(drawing.texts[1].text, "% ROM");
    EXPECT_EQ(Rect(drawing.texts[1].rect), "97,0,210,20");  // 10 + 84 + 3
    EXPECT_EQ(drawing.texts[1].color, foundation::kMarkupBlue);
    EXPECT_EQ(drawing.texts[1].font.lfUnderline, 1);
    EXPECT_STREQ(drawing.texts[1].font.lfFaceName, "Tahoma");
    EXPECT_EQ(drawing.texts[1].font.lfHeight, 80);
    for (const auto& text : drawing.texts) {
        ASSERT_TRUE(text.clip);
        EXPECT_EQ(Rect(*text.clip), "10,0,210,20");
    }

    // "a" is 6 pixels, so the highlight starts at 10 + 6 + 3 = 19 and "c" at 19 + 6 + 3 = 28; the
    // tail keeps the sign colour and the right alignment.
    const MarkupDrawing after = Layout("~R+ hbh~abc");
    ASSERT_EQ(after.texts.size(), 3u);
    EXPECT_EQ(Rect(after.texts[1].rect), "19,0,210,20");
    EXPECT_EQ(after.texts[2].text, "c");
    EXPECT_EQ(Rect(after.texts[2].rect), "28,0,210,20");
    EXPECT_EQ(after.texts[2].color, foundation::kMarkupGreen);
    EXPECT_EQ(after.texts[2].format, foundation::kMarkupRight);
}

}  // namespace
