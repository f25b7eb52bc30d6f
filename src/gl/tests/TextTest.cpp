/*
 * Tests text drawn through DrawContext onto an offscreen OsMesaContext, along with the FontCache
 * keys, the unit conversions and the line splitting the drawing relies on. The TextTest fixture
 * attaches a DrawContext to a fresh context and selects 12-point Arial before each test. Every
 * TextTest therefore starts from 16-pixel glyphs with a 3-pixel line gap. Tests draw, then count
 * non-black pixels inside rectangles of the buffer. RedTraps lists are built after a font's glyph
 * lists, so any call outside those glyphs paints the whole buffer red.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/BitmapFont.h"
#include "gl/DisplayList.h"
#include "gl/DrawContext.h"
#include "gl/FontCache.h"
#include "gl/tests/OsMesaContext.h"
#include "platform/GdiObjects.h"

namespace GL {
namespace {

using testing::OsMesaContext;

constexpr std::uint32_t kBlack = 0x000000;

// tenths is in tenths of a point, so 120 is 12 points; the weight then replaces whatever lfWeight
// PointFont set.
LOGFONT Font(const char* face, LONG tenths, LONG weight = FW_NORMAL) {
    LOGFONT font = plat::PointFont(tenths, face);
    font.lfWeight = weight;
    return font;
}

// Lists that paint the whole buffer red: a text that called a list that is
// not one of its glyphs would show red.
std::vector<std::shared_ptr<DisplayList>> RedTraps(int count) {
    std::vector<std::shared_ptr<DisplayList>> traps;
    for (int i = 0; i < count; ++i) {
        traps.push_back(DisplayList::Create());
        ListCompileScope compile(*traps.back());
        glColor3ub(255, 0, 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glRecti(0, 0, OsMesaContext::kSize, OsMesaContext::kSize);
    }
    return traps;
}

class TextTest : public ::testing::Test {
protected:
    TextTest() {
        m_dc.Attach(&m_context);
        m_dc.SelectFont(Font("Arial", 120));
    }

    int InkIn(int left, int top, int right, int bottom) const {
        return m_context.CountOtherThan(kBlack, left, top, right, bottom);
    }

    OsMesaContext m_context;
    DrawContext m_dc;
};

TEST(FontKeyTest, KeysJoinFaceHeightWeightAndFlags) {
    // The key is the face, the height in tenths and the weight, then one digit each for italic,
    // underline and strike-out: Arial, 120, 400, 0, 0, 0.
    EXPECT_EQ(FontCache::MakeKey(Font("Arial", 120)), "Arial120400000");

    const LOGFONT arial = Font("Arial", -13);
    EXPECT_EQ(FontCache::MakeKey(arial), "Arial-13400000");
    LOGFONT underlined = arial;
    underlined.lfUnderline = 1;
    EXPECT_EQ(FontCache::MakeKey(underlined), "Arial-13400010");
    EXPECT_NE(FontCache::MakeKey(underlined), FontCache::MakeKey(arial));

    LOGFONT flags = Font("Tahoma", 90, FW_BOLD);
    flags.lfItalic = 255;  // any non-zero flag is written as 1
    flags.lfStrikeOut = 1;
    EXPECT_EQ(FontCache::MakeKey(flags), "Tahoma90700101");

    LOGFONT full{};
    // A face filling all LF_FACESIZE chars with no NUL is read only up to that size; zero height
    // and zero weight give "0" and "0", then the three flag digits, five characters in all.
    std::memset(full.lfFaceName, 'F', LF_FACESIZE);  // no terminating NUL
    EXPECT_EQ(FontCache::MakeKey(full), std::string(LF_FACESIZE, 'F') + "00000");
}

TEST(FontKeyTest, TurnedFontsKeyTheirNearestQuarterTurn) {
    LOGFONT turned = Font("Arial", 100, FW_BOLD);
    // Escapement, in tenths of a degree, is rounded to the nearest multiple of 900 and appended
    // after '@'. For example, 940 rounds to 900, -900 wraps to 2700, and 4000 reduces to 400,
    // whose nearest quarter is 0, so no suffix is added.
    turned.lfEscapement = 900;
    EXPECT_EQ(FontCache::MakeKey(turned), "Arial100700000@900");
    turned.lfEscapement = 940;
    EXPECT_EQ(FontCache::MakeKey(turned), "Arial100700000@900");
    turned.lfEscapement = -900;
    EXPECT_EQ(FontCache::MakeKey(turned), "Arial100700000@2700");
    turned.lfEscapement = 3600 + 400;
    EXPECT_EQ(FontCache::MakeKey(turned), "Arial100700000") << "a whole turn and a little is level";
}

TEST(FontKeyTest, HeightsConvertBetweenPointsAndPixels) {
    // 120 tenths at 96 pixels per inch is 12 / 72 * 96 = 16 pixels; 80 tenths gives 10.67, which
    // drops to 10 rather than rounding up. The reverse conversion gives -12 * 720 / 96 = -90.
    EXPECT_EQ(PointsToPixels(120, 96), 16);
    EXPECT_EQ(PointsToPixels(80, 96), 10);
    EXPECT_EQ(PixelsToPoints(-12, 96), -90);
    EXPECT_EQ(PixelsToPoints(16, 96), 120);
}

TEST(FontKeyTest, SplitLinesKeepsInnerEmptyLinesOnly) {
    using Lines = std::vector<std::string>;
    // A trailing separator ends the last line without starting an empty one, while a separator
    // between two lines keeps the empty line between them; a lone separator gives one empty line.
    EXPECT_EQ(SplitLines("", '\n'), Lines{});
    EXPECT_EQ(SplitLines("A", '\n'), Lines{"A"});
    EXPECT_EQ(SplitLines("A\n", '\n'), Lines{"A"});
    EXPECT_EQ(SplitLines("A\n\nB", '\n'), (Lines{"A", "", "B"}));
    EXPECT_EQ(SplitLines("\n", '\n'), Lines{""});
}

TEST_F(TextTest, OneKeyServesDescriptionsThatDifferOutsideIt) {
    // lfCharSet and lfWidth are not part of the key, so this description lands on the glyphs
    // cached for plain 12-point Arial.
    LOGFONT other = Font("Arial", 120);
    other.lfCharSet = 2;
    other.lfWidth = 7;
    const BitmapFont first = FontCache::Select(Font("Arial", 120), &m_context);
    const BitmapFont second = FontCache::Select(other, &m_context);
    ASSERT_NE(first.glyphs, nullptr);
    EXPECT_EQ(first.glyphs, second.glyphs);
    EXPECT_EQ(second.description.lfCharSet, first.description.lfCharSet)
        << "the first description made stays";
    // Metrics of 12-point Arial at the context's resolution: 16 pixels high, 3 pixels between
    // lines, 8 pixels average width.
    EXPECT_EQ(first.height, 16);
    EXPECT_EQ(first.lineGap, 3);
    EXPECT_EQ(first.averageWidth, 8);
}

TEST_F(TextTest, HeightZeroIsTheDefaultAndAHugeOneIsDrawnAt720Points) {
    // A zero height selects the same size as 12 points.
    EXPECT_EQ(FontCache::Select(Font("Arial", 0), &m_context).height,
              FontCache::Select(Font("Arial", 120), &m_context).height);
    const int largest = PointsToPixels(plat::kMaxPointFontTenths, m_context.PixelsPerInch());
    // Both extremes of LONG and 720.1 points all clamp to the largest size, kMaxPointFontTenths
    // converted to pixels.
    for (const LONG tenths : {LONG{INT32_MAX}, LONG{INT32_MIN}, LONG{7201}}) {
        EXPECT_EQ(FontCache::Select(Font("Arial", tenths), &m_context).height, largest) << tenths;
    }
}

TEST_F(TextTest, SelectingAFontReturnsThePreviousAndResetsTheColours) {
    m_dc.SetTextAttrA(0x0000FF);
    m_dc.SetTextAttrB(2);
    // SelectFont hands back the description it replaces, here the fixture's Arial, and resets the
    // text colour and background mode set just before to white and 1.
    const LOGFONT previous = m_dc.SelectFont(Font("Tahoma", 80, FW_BOLD));
    EXPECT_EQ(FontCache::MakeKey(previous), "Arial120400000");
    EXPECT_EQ(m_dc.Font().textColor, 0xFFFFFFu);
    EXPECT_EQ(m_dc.Font().backgroundMode, 1);
    int height = 0;
    // 8-point Tahoma comes out 10 pixels high, as 80 tenths converts in the test above.
    m_dc.GetFontMetric(height);
    EXPECT_EQ(height, 10);
}

TEST_F(TextTest, TextSitsOnItsBaselineFromItsLeftEnd) {
    // (20, 60) is the left end of the baseline: the 16-pixel glyphs rise into rows 44 to 60, and
    // nothing lies left of column 20 or above row 43.
    m_dc.TextOut(20, 60, "Hello");
    EXPECT_GT(InkIn(20, 44, 70, 60), 40);
    EXPECT_EQ(InkIn(0, 0, OsMesaContext::kSize, 43), 0);
    EXPECT_EQ(InkIn(0, 62, OsMesaContext::kSize, OsMesaContext::kSize), 0) << "no descenders in Hello";
    EXPECT_EQ(InkIn(0, 0, 19, OsMesaContext::kSize), 0);
    EXPECT_EQ(m_context.Pixel(21, 50), 0xFFFFFFu) << "the H's stem";
}

TEST_F(TextTest, TurnedTextRunsUpwardWithItsTopTowardTheLeft) {
    LOGFONT turned = Font("Arial", 120);
    turned.lfEscapement = 900;
    m_dc.SelectFont(turned);
    // The extent is measured along the writing direction, so turned text still reports its length
    // in cx.
    const int width = m_dc.GetTextExtent("Hello").cx;
    ASSERT_GT(width, 30) << "measured along the text, as a level one";
    m_dc.TextOut(100, 200, "Hello");
    // The baseline is the column x, the text rises from row y; the letters
    // stand left of the baseline.
    EXPECT_GT(InkIn(84, 200 - width, 100, 200), 40);
    EXPECT_EQ(InkIn(0, 0, 83, OsMesaContext::kSize), 0);
    EXPECT_EQ(InkIn(101, 0, OsMesaContext::kSize, OsMesaContext::kSize), 0);
    EXPECT_EQ(InkIn(0, 0, OsMesaContext::kSize, 200 - width - 1), 0);
    EXPECT_EQ(InkIn(0, 201, OsMesaContext::kSize, OsMesaContext::kSize), 0);
    EXPECT_GE(InkIn(88, 197, 100, 200), 9) << "the H's stem, lying along the baseline";

    // The level font of the same description keeps its own glyphs.
    m_context.ClearToBlack();
    m_dc.SelectFont(Font("Arial", 120));
    m_dc.TextOut(20, 60, "Hello");
    EXPECT_EQ(InkIn(0, 0, OsMesaContext::kSize, 43), 0);
    EXPECT_EQ(InkIn(0, 62, OsMesaContext::kSize, OsMesaContext::kSize), 0);
}

TEST_F(TextTest, UnderlineAndStrikeOutRunThroughSpacesToo) {
    LOGFONT underlined = Font("Arial", 120);
    underlined.lfUnderline = 1;
    m_dc.SelectFont(underlined);
    // Spaces carry no ink of their own, so any ink here is the underline. It lies in rows 60 to
    // 64, just below the baseline, and must give at least one pixel per column of the text's
    // width.
    m_dc.TextOut(20, 60, "    ");
    const int width = m_dc.GetTextExtent("    ").cx;
    EXPECT_GE(InkIn(20, 60, 20 + width, 64), width);
    EXPECT_EQ(InkIn(0, 0, 256, 60), 0);

    m_context.ClearToBlack();
    LOGFONT struck = Font("Arial", 120);
    struck.lfStrikeOut = 1;
    m_dc.SelectFont(struck);
    // The strike-out lies above the baseline, between rows 50 and 60, and nothing appears at or
    // below row 60.
    m_dc.TextOut(20, 60, "    ");
    EXPECT_GE(InkIn(20, 50, 20 + width, 60), width);
    EXPECT_EQ(InkIn(0, 60, 256, 256), 0);
}

TEST_F(TextTest, TextLeftOfTheWindowShowsItsVisiblePart) {
    // The text starts 80 pixels left of the buffer; the part past column 0 must still be drawn
    // rather than the whole string being dropped.
    m_dc.TextOut(-80, 60, "Hello Hello Hello Hello");
    EXPECT_GT(InkIn(0, 40, 100, 62), 40);
}

TEST_F(TextTest, NonAsciiTextDrawsItsOwnGlyphsAndNeverAnotherList) {
    // These 300 trap lists are created after the font's own lists; any glyph call that strays onto
    // one fills the buffer red.
    const auto traps = RedTraps(300);
    for (const char* text :
         {"\xCE\xA9\xC3\xA9\xE2\x82\xAC", "\xE4\xB8\xAD", "Gr\xC3\xBC\xC3\x9F", "\xFF\xFE"}) {
        m_context.ClearToBlack();
        m_dc.TextOut(10, 40, text);
        EXPECT_GT(InkIn(0, 0, 128, 64), 10) << text;
        // white counts the pixels exactly equal to 0xFFFFFF. If it equals the non-black count,
        // every inked pixel is white text and no trap ran.
        const int white = 256 * 256 - m_context.CountOtherThan(0xFFFFFF, 0, 0, 256, 256);
        EXPECT_EQ(InkIn(0, 0, 256, 256), white) << text << ": every pixel drawn is the text's";
        EXPECT_GT(m_dc.GetTextExtent(text).cx, 0) << text;
    }
    EXPECT_NE(m_dc.GetTextExtent("\xCE\xA9").cx, 0);
}

TEST_F(TextTest, TextCompiledIntoALayerListReplays) {
    // Text drawn while a list compiles, with glyphs not yet built for these characters, must raise
    // no GL error and draw nothing at once; the ink appears only when the list is called.
    const auto list = DisplayList::Create();
    {
        ListCompileScope compile(*list);
        m_dc.TextOut(10, 40, "\xCE\xA3\xCE\xB4 new glyphs");
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(InkIn(0, 0, 256, 256), 0);
    list->Call();
    EXPECT_GT(InkIn(0, 20, 200, 45), 40);
}

TEST_F(TextTest, ExtentsFollowLinesAndWidths) {
    const BitmapFont& font = m_dc.Font();
    const SIZE empty = m_dc.GetTextExtent("");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, 16);
    const SIZE wide = m_dc.GetTextExtent("Wider line");
    const SIZE narrow = m_dc.GetTextExtent("ab");
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_EQ(wide.cy, 16);
    const SIZE two = m_dc.GetTextExtent("ab\nWider line");
    EXPECT_EQ(two.cx, wide.cx);
    // Two lines take two line pitches, 2 * (16 + 3) = 38 pixels; the width is that of the wider
    // line.
    EXPECT_EQ(two.cy, 2 * (16 + 3));
    // With the third argument true the lines are measured as one run, so their widths add up.
    EXPECT_EQ(GetTextExtent(font, "ab\nWider line", true).cx, wide.cx + narrow.cx);
}

TEST_F(TextTest, LinesInARectangleReadTopDownAboveTheBottom) {
    m_dc.DrawText("T\nT", RECT{10, 0, 200, 100}, 0);
    // The last line's baseline is one line gap above the bottom, the first
    // one line pitch (16 + 3) higher.
    EXPECT_GT(InkIn(10, 85, 30, 97), 10);
    EXPECT_GT(InkIn(10, 66, 30, 78), 10);
    EXPECT_EQ(InkIn(0, 98, 256, 256), 0);
    EXPECT_EQ(InkIn(0, 0, 256, 62), 0);
}

TEST_F(TextTest, AlignmentPlacesEachLineWithinTheRectangle) {
    m_dc.DrawText("M", RECT{0, 0, 200, 40}, kDtRight);
    // Right alignment ends the M at the rectangle's right edge, 200; centring puts it around
    // column 100.
    EXPECT_GT(InkIn(180, 20, 200, 40), 10);
    EXPECT_EQ(InkIn(0, 0, 170, 256), 0);
    m_context.ClearToBlack();
    m_dc.DrawText("M", RECT{0, 0, 200, 40}, kDtCenter);
    EXPECT_GT(InkIn(90, 20, 110, 40), 10);
    EXPECT_EQ(InkIn(0, 0, 85, 256), 0);
    EXPECT_EQ(InkIn(115, 0, 256, 256), 0);
}

TEST_F(TextTest, SingleLineTextRunsOnOneBaselineWithoutOverprinting) {
    const int one = m_dc.GetTextExtent("MMMM").cx;
    // kDtSingleLine draws both parts on one baseline, the second starting one part-width after the
    // first, so the separator neither starts a new line nor lets the halves overlap.
    m_dc.DrawText("MMMM\nMMMM", RECT{10, 0, 250, 40}, kDtSingleLine);
    EXPECT_GT(InkIn(10 + one, 20, 10 + 2 * one, 40), 20) << "the second part follows the first";
    EXPECT_EQ(InkIn(0, 0, 256, 18), 0);
}

TEST_F(TextTest, ClippedTextTouchesNothingOutsideItsRectangle) {
    m_dc.SetTextAttrB(2);
    // The text is far wider than 60 pixels. With the end ellipsis and vertical centring, every
    // non-black pixel must stay inside the rectangle, and the scissor test must be left disabled.
    m_dc.DrawText("A long text that cannot fit", RECT{20, 20, 80, 50}, kDtEndEllipsis | kDtVCenter);
    EXPECT_GT(InkIn(20, 20, 80, 50), 20);
    const int all = InkIn(0, 0, 256, 256);
    EXPECT_EQ(all, InkIn(20, 20, 80, 50));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST(TextContextTest, FontsOfAContextThatWentDrawWithoutItsLists) {
    // old keeps a copy of a font whose context is destroyed at the end of this block.
    BitmapFont old;
    {
        OsMesaContext first;
        DrawContext dc;
        dc.Attach(&first);
        dc.SelectFont(Font("Arial", 120));
        dc.TextOut(10, 40, "Hello");
        old = dc.Font();
    }
    OsMesaContext second;
    // The new context has no cached font under the key, and its traps are created before the stale
    // font draws.
    EXPECT_EQ(FontCache::Find("Arial120400000", &second), nullptr);
    const auto traps = RedTraps(300);
    // Drawing with the stale font must still produce the text. Ink in the corner confirms this,
    // and (200, 200), far from the text, must not hold the traps' colour.
    old.DrawChars(10, 40, "Hello");
    EXPECT_NE(second.Pixel(200, 200), 0x0000FFu);
    EXPECT_GT(second.CountOtherThan(kBlack, 0, 0, 128, 64), 20);
}

}  // namespace
}  // namespace GL
