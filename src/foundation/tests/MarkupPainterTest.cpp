#include "foundation/MarkupPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/tests/ColorHexText.h"
#include "platform/RecordingCanvas.h"
#include "platform/StrFormat.h"

namespace {

using plat::RecordedCall;

constexpr RECT kCell{10, 20, 130, 36};

std::string Describe(const RECT& rect) {
    return plat::StrFormat("%ld,%ld,%ld,%ld", static_cast<long>(rect.left), static_cast<long>(rect.top),
                           static_cast<long>(rect.right), static_cast<long>(rect.bottom));
}

using foundation_test::Hex;

// One recorded fill or text in one line, with the state it was drawn in.
std::string Describe(const RecordedCall& call) {
    if (call.kind == RecordedCall::Kind::FillSolidRect) {
        return "fill " + Describe(call.rect) + " " + Hex(call.color);
    }
    const LOGFONT& font = call.state.font;
    std::string text = "'" + call.text + "' " + Describe(call.rect) + " f" + std::to_string(call.flags) +
                       " " + Hex(call.state.textColor) + " " + font.lfFaceName + " " +
                       std::to_string(font.lfHeight) + " w" + std::to_string(font.lfWeight) +
                       (font.lfUnderline ? " U" : "") +
                       (call.state.bkMode == TRANSPARENT ? " clear" : " opaque");
    if (call.state.clip) {
        text += " clip " + Describe(call.state.clip->Bounds());
    }
    return text;
}

std::vector<std::string> Drawn(const plat::RecordingCanvas& dc) {
    std::vector<std::string> drawn;
    for (const RecordedCall& call : dc.Calls()) {
        drawn.push_back(Describe(call));
    }
    return drawn;
}

// The canvas starts as a list's custom draw leaves it: the list's 8-point
// font, black text on opaque cells. The recording canvas measures 6 pixels a
// character at 8 points.
TEST(DrawMarkupText, DrawsEachPieceWithItsFontColourAndPlace) {
    struct Case {
        const char* text;
        UINT alignment;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"Plain & simple",
         DT_CENTER,
         {"'Plain & simple' 10,20,130,36 f2049 000000 MS Shell Dlg 80 w400 opaque"}},
        {"~$+~12.50",
         DT_LEFT,
         {"'$' 10,20,130,36 f2048 000000 MS Shell Dlg 80 w400 opaque",
          "'12.50' 10,20,130,36 f2050 008000 MS Shell Dlg 80 w400 opaque"}},
        {"~RN+~Down", DT_LEFT, {"'Down' 10,20,130,36 f2050 AF0000 MS Shell Dlg 80 w400 opaque"}},
        {"~$-~-3.00",
         DT_LEFT,
         {"'$' 10,20,130,36 f2048 000000 MS Shell Dlg 80 w400 opaque",
          "'(3.00)' 10,20,130,36 f2050 000000 MS Shell Dlg 80 w400 opaque"}},
        // "XB" is no background code, but its "B" makes the font bold.
        {"~C B W2 XBEEEEEE~Key", DT_LEFT, {"'Key' 10,20,130,36 f2049 000000 Tahoma 80 w600 opaque"}},
        {"~Xt\"Arial\" Xs\"120\" U XF0000FF~Big",
         DT_RIGHT,
         {"'Big' 10,20,130,36 f2050 0000FF Arial 120 w400 U opaque"}},
        // The fill makes the words transparent; the empty word between the
        // two blanks draws nothing but moves the next word 8 pixels on.
        {"~C XbEEEEEE ^N~Short:  5",
         DT_LEFT,
         {"fill 10,20,130,36 EEEEEE", "'Short:' 10,20,130,36 f2049 000000 MS Shell Dlg 80 w400 clear",
          "'5' 62,20,130,36 f2049 AF0000 MS Shell Dlg 80 w400 clear"}},
        // A 16-pixel cell gets a 154-tenths symbol font whose cell is 12
        // pixels: the run of two cells takes the right 24 pixels, the glyph
        // the left one of them.
        {"~io<i~Short ",
         DT_LEFT,
         {"'\u25BC' 106,20,118,36 f2049 AF0000 DejaVu Sans 154 w400 opaque clip 10,20,130,36",
          "'Short ' 10,20,106,36 f2048 000000 MS Shell Dlg 80 w400 opaque"}},
        // A centred run's glyphs are transparent; the text after it is
        // drawn in the caller's opaque mode again.
        {"~ic>i~Up",
         DT_LEFT,
         {"'\u25B2' 58,20,70,36 f2049 008000 DejaVu Sans 154 w400 clear clip 10,20,130,36",
          "'Up' 10,20,130,36 f2048 000000 MS Shell Dlg 80 w400 opaque"}},
        // A letters run's font is as tall as the cell; "AP" is 18 pixels wide in it.
        {"~iPi~", DT_LEFT, {"'AP' 112,20,130,36 f2049 000000 Arial 123 w400 opaque clip 10,20,130,36"}},
        // The "R" inside the highlight bracket is no alignment code.
        {"~L W2 h% ROMh~Realized P/L: % ROM",
         DT_CENTER,
         {"'Realized P/L: ' 10,20,130,36 f2049 000000 MS Shell Dlg 80 w400 opaque clip 10,20,130,36",
          "'% ROM' 97,20,130,36 f2049 0000FF Tahoma 80 w400 U opaque clip 10,20,130,36"}},
        {"~", DT_LEFT, {}},
    };
    for (const Case& c : cases) {
        plat::RecordingCanvas dc;
        const LOGFONT font = dc.State().font;
        const COLORREF textColor = dc.State().textColor;
        const COLORREF bkColor = dc.State().bkColor;
        DrawMarkupText(dc, kCell, c.text, c.alignment);
        EXPECT_EQ(Drawn(dc), c.drawn) << c.text;

        const plat::GdiState& after = dc.State();
        EXPECT_TRUE(plat::SameFont(after.font, font)) << c.text;
        EXPECT_EQ(after.textColor, textColor) << c.text;
        EXPECT_EQ(after.bkColor, bkColor) << c.text;
        EXPECT_EQ(after.bkMode, OPAQUE) << c.text;
        EXPECT_FALSE(after.clip) << c.text;
        EXPECT_EQ(dc.SaveDC(), 1) << c.text << ": a saved state was left behind";
    }
}

// Cell texts are data: "E-mini S&P 500" shows its ampersand in every kind
// of piece, never an underlined letter in its place.
TEST(DrawMarkupText, AnAmpersandInACellIsShownNotTakenAsAMnemonic) {
    const std::pair<const char*, const char*> cases[] = {
        {"E-mini S&P 500", "E-mini S&P 500"},
        {"~C B~R&D", "R&D"},
        {"~L W2 hS&Ph~E-mini S&P 500", "E-mini S&P 500"},
    };
    for (const auto& [text, shown] : cases) {
        plat::RecordingCanvas dc;
        DrawMarkupText(dc, kCell, text, DT_LEFT);
        std::string lines;
        for (const RecordedCall& call : dc.Calls()) {
            for (const std::string& line : call.lines) {
                lines += line;
            }
        }
        EXPECT_EQ(lines, shown) << text;
    }
}

TEST(DrawMarkupText, UsesTheCallersFontColourAndModeAndKeepsItsClip) {
    plat::RecordingCanvas dc;
    dc.SelectFont(plat::PointFont(100, "Arial"));
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(TRANSPARENT);
    const plat::GdiRegion callerClip(RECT{0, 0, 100, 100});
    dc.SelectClipRgn(&callerClip);

    DrawMarkupText(dc, kCell, "~h% ROMh~P/L: % ROM", DT_LEFT);

    // At 10 points "P/L: " is 38 pixels wide; the highlight starts 3 after it.
    EXPECT_EQ(Drawn(dc), (std::vector<std::string>{
                             "'P/L: ' 10,20,130,36 f2048 010203 Arial 100 w400 clear clip 10,20,100,36",
                             "'% ROM' 51,20,130,36 f2048 0000FF Tahoma 100 w400 U clear clip 10,20,100,36",
                         }));
    ASSERT_TRUE(dc.State().clip);
    EXPECT_EQ(Describe(dc.State().clip->Bounds()), Describe(callerClip.Bounds()));
    EXPECT_EQ(dc.State().textColor, RGB(1, 2, 3));
    EXPECT_STREQ(dc.State().font.lfFaceName, "Arial");
}

}  // namespace
