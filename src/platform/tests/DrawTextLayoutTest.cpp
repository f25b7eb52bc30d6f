/*
 * Checks LayoutDrawText, which splits text into lines, places each line in a rectangle according
 * to DT_ flags, strips & prefixes and shortens lines with an ellipsis. The line height is fixed at
 * 10 and the measure callback gives 6 pixels per code point, so every expected coordinate can be
 * worked out by hand. Each test builds layouts through Layout and compares texts, positions,
 * bounds and height.
 */
#include "platform/DrawTextLayout.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLineHeight = 10;

// 6 pixels per character (UTF-8 code point).
int Measure(std::string_view text) {
    // Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte é counts once.
    int count = 0;
    for (unsigned char c : text) {
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return 6 * count;
}

plat::DrawTextLayout Layout(std::string_view text, RECT rect, UINT format) {
    return plat::LayoutDrawText(text, rect, format, kLineHeight, Measure);
}

std::vector<std::string> Texts(const plat::DrawTextLayout& layout) {
    std::vector<std::string> texts;
    for (const plat::DrawTextLine& line : layout.lines) {
        texts.push_back(line.text);
    }
    return texts;
}

TEST(DrawTextLayout, PlacesASingleLine) {
    struct Case {
        const char* name;
        UINT format;
        int x;
        int y;
        int height;
    };
    // "abcd" is 24 wide in (10, 20, 110, 50).
    const Case cases[] = {
        {"left top", DT_SINGLELINE, 10, 20, 10},
        {"centre", DT_SINGLELINE | DT_CENTER, 48, 20, 10},
        {"right", DT_SINGLELINE | DT_RIGHT, 86, 20, 10},
        {"vertical centre", DT_SINGLELINE | DT_VCENTER, 10, 30, 20},
        {"bottom", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 86, 40, 30},
        {"vertical centre needs a single line", DT_VCENTER, 10, 20, 10},
    };
    for (const Case& c : cases) {
        const plat::DrawTextLayout layout = Layout("abcd", RECT{10, 20, 110, 50}, c.format);
        ASSERT_EQ(layout.lines.size(), 1u) << c.name;
        EXPECT_EQ(layout.lines[0].x, c.x) << c.name;
        EXPECT_EQ(layout.lines[0].y, c.y) << c.name;
        // The height runs from the rectangle's top to the bottom of the last line. Centred
        // vertically the line sits at 20 + (30 - 10) / 2 = 30, so the height is 30 - 20 + 10 = 20.
        // At the bottom the line sits at 50 - 10 = 40, so the height is 30. Centred across, x is
        // 10 + (100 - 24) / 2 = 48, and on the right it is 110 - 24 = 86.
        EXPECT_EQ(layout.height, c.height) << c.name;
        // The bounds keep the top-left corner whatever the alignment.
        EXPECT_EQ(layout.bounds.left, 10) << c.name;
        EXPECT_EQ(layout.bounds.top, 20) << c.name;
        EXPECT_EQ(layout.bounds.right, 34) << c.name;
        EXPECT_EQ(layout.bounds.bottom, 30) << c.name;
    }
}

TEST(DrawTextLayout, BreaksLinesAtLineEndsUnlessSingleLine) {
    // The lines are split at both CR LF and lone LF. "cdef" is 24 wide and centres at (100 - 24) /
    // 2 = 38. The third line starts at 2 * 10 = 20. The bounds take the widest line, 24, and three
    // lines make them 30 tall.
    const plat::DrawTextLayout layout = Layout("ab\r\ncdef\nx", RECT{0, 0, 100, 100}, DT_CENTER);
    EXPECT_EQ(Texts(layout), (std::vector<std::string>{"ab", "cdef", "x"}));
    EXPECT_EQ(layout.lines[1].x, 38);
    EXPECT_EQ(layout.lines[2].y, 20);
    EXPECT_EQ(layout.bounds.right, 24);
    EXPECT_EQ(layout.bounds.bottom, 30);
    EXPECT_EQ(layout.height, 30);

    EXPECT_EQ(Texts(Layout("ab\ncd", RECT{0, 0, 100, 100}, DT_SINGLELINE)),
              std::vector<std::string>{"ab\ncd"});
    // Empty text still yields one empty line, one line high.
    EXPECT_EQ(Texts(Layout("", RECT{0, 0, 100, 100}, 0)), std::vector<std::string>{""});
    EXPECT_EQ(Layout("", RECT{0, 0, 100, 100}, 0).height, kLineHeight);
}

TEST(DrawTextLayout, WordBreakFillsLinesAndKeepsLongWordsWhole) {
    // Words of 18; "aaa bbb" (42) fits in 50, "aaa bbb ccc" (66) does not.
    plat::DrawTextLayout layout = Layout("aaa bbb  ccc", RECT{0, 0, 50, 0}, DT_WORDBREAK);
    EXPECT_EQ(Texts(layout), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(layout.bounds.right, 42);  // narrows to the widest line
    EXPECT_EQ(layout.bounds.bottom, 20);

    // "abcdefghij" is 60 wide in a width of 30. No break point exists inside it, so it stays whole
    // on its own line.
    layout = Layout("abcdefghij kl", RECT{0, 0, 30, 0}, DT_WORDBREAK);
    EXPECT_EQ(Texts(layout), (std::vector<std::string>{"abcdefghij", "kl"}));
    EXPECT_EQ(layout.bounds.right, 60);  // widens to the long word

    // Leading blanks of a paragraph stay; blanks at a break go.
    EXPECT_EQ(Texts(Layout("  aa bb", RECT{0, 0, 30, 0}, DT_WORDBREAK)),
              (std::vector<std::string>{"  aa", "bb"}));
    // Single line wins over word break.
    EXPECT_EQ(Texts(Layout("aaa bbb ccc", RECT{0, 0, 30, 0}, DT_WORDBREAK | DT_SINGLELINE)),
              std::vector<std::string>{"aaa bbb ccc"});
}

TEST(DrawTextLayout, Prefixes) {
    // A single & is removed and marks the next character. mnemonic is its byte offset in the
    // stripped text and mnemonicLength is its length in bytes.
    plat::DrawTextLayout layout = Layout("&File", RECT{0, 0, 100, 10}, 0);
    EXPECT_EQ(layout.lines[0].text, "File");
    EXPECT_EQ(layout.lines[0].mnemonic, 0u);
    EXPECT_EQ(layout.lines[0].mnemonicLength, 1u);

    // "&&" becomes a literal &. The & before é marks byte 4 of "S&P été", two bytes long. The
    // trailing lone & is dropped.
    layout = Layout("S&&P &\xC3\xA9t\xC3\xA9&", RECT{0, 0, 100, 10}, 0);
    EXPECT_EQ(layout.lines[0].text, "S&P \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(layout.lines[0].mnemonic, 4u);
    EXPECT_EQ(layout.lines[0].mnemonicLength, 2u);

    // With DT_NOPREFIX the text is left as given and no mnemonic is set.
    layout = Layout("&File", RECT{0, 0, 100, 10}, DT_NOPREFIX);
    EXPECT_EQ(layout.lines[0].text, "&File");
    EXPECT_EQ(layout.lines[0].mnemonic, std::string::npos);
}

TEST(DrawTextLayout, EndEllipsisCutsAtACharacterAndFits) {
    // "abcdefghij" is 60 wide; "abc..." (36) fits in 40, "abcd..." (42) not.
    plat::DrawTextLayout layout = Layout("abcdefghij", RECT{0, 0, 40, 10}, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(layout.lines[0].text, "abc...");
    EXPECT_EQ(layout.bounds.right, 36);

    // Multi-byte characters are never split.
    layout = Layout("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", RECT{0, 0, 40, 10},
                    DT_SINGLELINE | DT_END_ELLIPSIS);
    // Three two-byte é plus "..." make 6 characters, 36 wide. The cut falls after whole
    // characters.
    EXPECT_EQ(layout.lines[0].text, "\xC3\xA9\xC3\xA9\xC3\xA9...");

    // A text that fits is left alone; a rectangle too narrow for anything
    // keeps only the ellipsis; a cut-off mnemonic is dropped.
    EXPECT_EQ(Layout("abc", RECT{0, 0, 40, 10}, DT_END_ELLIPSIS).lines[0].text, "abc");
    // Even "..." alone, 18 wide, is wider than 5, but it is kept rather than showing nothing.
    EXPECT_EQ(Layout("abcdef", RECT{0, 0, 5, 10}, DT_END_ELLIPSIS).lines[0].text, "...");
    // Without the prefix the text is "abcdefghij" with the mnemonic on h at byte 7. The cut to
    // "abc..." removes h, so the mnemonic becomes npos.
    layout = Layout("abcdefg&hij", RECT{0, 0, 40, 10}, DT_END_ELLIPSIS);
    EXPECT_EQ(layout.lines[0].text, "abc...");
    EXPECT_EQ(layout.lines[0].mnemonic, std::string::npos);
}

}  // namespace
