/*
 * Checks the Windows-style types and rectangle helpers. Struct offsets and parameter sizes match
 * Windows, and RGB packs red into the low byte. The rect functions follow Windows rules: right and
 * bottom edges are excluded, a rect with right <= left or bottom <= top is empty, and most
 * functions return FALSE for a null pointer, while IsRectEmpty treats null as empty. MulDiv rounds
 * half away from zero and gives -1 when the divisor is zero or the result does not fit.
 */
#include "platform/WinTypes.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

TEST(WinTypes, StoredLayoutsMatchWindows) {
    // LOGPEN has a 4-byte style before an 8-byte POINT width, which puts the color at 12.
    EXPECT_EQ(offsetof(LOGPEN, lopnWidth), 4u);
    EXPECT_EQ(offsetof(LOGPEN, lopnColor), 12u);
    // Four 4-byte fields come before lfWeight, so it sits at 16; from lfItalic at 20 the one-byte
    // fields run up to lfPitchAndFamily at 27.
    EXPECT_EQ(offsetof(LOGFONT, lfWeight), 16u);
    EXPECT_EQ(offsetof(LOGFONT, lfItalic), 20u);
    EXPECT_EQ(offsetof(LOGFONT, lfPitchAndFamily), 27u);
    EXPECT_EQ(offsetof(LOGFONT, lfFaceName), 28u);
    EXPECT_EQ(offsetof(RECT, bottom), 12u);
    // Pointer-sized, so a pointer fits in either message parameter.
    EXPECT_EQ(sizeof(WPARAM), sizeof(void*));
    EXPECT_EQ(sizeof(LPARAM), sizeof(void*));

    // Red goes in the low byte: 0x12, 0x34, 0x56 pack to 0x00563412.
    constexpr COLORREF color = RGB(0x12, 0x34, 0x56);
    static_assert(color == 0x00563412);
    EXPECT_EQ(GetRValue(color), 0x12);
    EXPECT_EQ(GetGValue(color), 0x34);
    EXPECT_EQ(GetBValue(color), 0x56);
    // 0x10000 | 0x200 | 0x2 gives 0x10202.
    EXPECT_EQ(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DOT, 0x10202u);
}

TEST(WinTypes, PtInRectExcludesRightAndBottomEdges) {
    // With left 10, top 20, right 30 and bottom 40, x from 10 to 29 and y from 20 to 39 count as
    // inside.
    const RECT rect{10, 20, 30, 40};
    struct Case {
        POINT point;
        BOOL inside;
    };
    const Case cases[] = {
        {{10, 20}, TRUE}, {{29, 39}, TRUE},  {{30, 20}, FALSE}, {{10, 40}, FALSE},
        {{9, 25}, FALSE}, {{15, 19}, FALSE}, {{29, 40}, FALSE}, {{30, 39}, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PtInRect(&rect, c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    const RECT empty{5, 5, 5, 5};
    EXPECT_FALSE(PtInRect(&empty, POINT{5, 5}));
    // A null rect holds no point.
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(WinTypes, EmptinessAndNormalising) {
    struct Case {
        RECT rect;
        BOOL empty;
    };
    // A rect is empty when right <= left or bottom <= top, and negative coordinates are fine as
    // long as they are ordered.
    const Case cases[] = {
        {{0, 0, 1, 1}, FALSE},   {{0, 0, 0, 5}, TRUE},  {{0, 0, 5, 0}, TRUE},
        {{10, 10, 0, 20}, TRUE}, {{0, 10, 5, 0}, TRUE}, {{-5, -5, -1, -1}, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRectEmpty(&c.rect), c.empty) << c.rect.left << "," << c.rect.top;
    }
    EXPECT_TRUE(IsRectEmpty(nullptr));

    // NormalizeRect swaps edges so that left <= right and top <= bottom: a rect dragged from
    // (30,40) to (10,20) becomes {10,20,30,40}, 20 wide and 20 high.
    RECT dragged{30, 40, 10, 20};
    NormalizeRect(&dragged);
    const RECT expected{10, 20, 30, 40};
    EXPECT_TRUE(EqualRect(&dragged, &expected));
    EXPECT_EQ(RectWidth(dragged), 20);
    EXPECT_EQ(RectHeight(dragged), 20);
}

TEST(WinTypes, IntersectRect) {
    struct Case {
        RECT a, b;
        BOOL result;
        RECT expected;
    };
    // When there is no overlap, the destination is set to zeros and FALSE is returned; touching
    // edges and empty or unnormalised sources give no overlap.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}},  // disjoint
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},   // sharing an edge only
        {{0, 0, 10, 10}, {3, 3, 3, 8}, FALSE, {0, 0, 0, 0}},      // empty source inside
        {{0, 0, 10, 10}, {8, 8, 2, 2}, FALSE, {0, 0, 0, 0}},      // unnormalised source
    };
    for (const Case& c : cases) {
        // Filled with -1, so a destination that is left unwritten shows up as unequal.
        RECT result{-1, -1, -1, -1};
        EXPECT_EQ(IntersectRect(&result, &c.a, &c.b), c.result);
        EXPECT_TRUE(EqualRect(&result, &c.expected))
            << result.left << "," << result.top << "," << result.right << "," << result.bottom;
    }
}

TEST(WinTypes, UnionRect) {
    struct Case {
        RECT a, b;
        BOOL result;
        RECT expected;
    };
    // Empty sources are skipped: {50,50,40,60} has right < left and is ignored. When both sources
    // are empty, the result is zeros and FALSE.
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 5, 30, 30}, TRUE, {0, 0, 30, 30}},
        {{0, 0, 0, 0}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},  // an empty source is ignored
        {{2, 3, 4, 5}, {50, 50, 40, 60}, TRUE, {2, 3, 4, 5}},
        {{1, 1, 1, 9}, {7, 7, 7, 7}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RECT result{-1, -1, -1, -1};
        EXPECT_EQ(UnionRect(&result, &c.a, &c.b), c.result);
        EXPECT_TRUE(EqualRect(&result, &c.expected))
            << result.left << "," << result.top << "," << result.right << "," << result.bottom;
    }
}

TEST(WinTypes, MovingAndCopying) {
    RECT rect{};
    ASSERT_TRUE(SetRect(&rect, 1, 2, 3, 4));
    // InflateRect moves each side outward by dx and dy: {1,2,3,4} with 2 and -1 becomes
    // {-1,3,5,3}.
    ASSERT_TRUE(InflateRect(&rect, 2, -1));
    const RECT inflated{-1, 3, 5, 3};
    EXPECT_TRUE(EqualRect(&rect, &inflated));
    // All four edges shift together: +10 and -3 give {9,0,15,0}.
    ASSERT_TRUE(OffsetRect(&rect, 10, -3));
    const RECT moved{9, 0, 15, 0};
    EXPECT_TRUE(EqualRect(&rect, &moved));

    RECT copy{};
    ASSERT_TRUE(CopyRect(&copy, &rect));
    EXPECT_TRUE(EqualRect(&copy, &rect));
    // SetRectEmpty zeroes copy, so it no longer equals {9,0,15,0}.
    ASSERT_TRUE(SetRectEmpty(&copy));
    EXPECT_FALSE(EqualRect(&copy, &rect));

    // Null destination or source pointers make these functions return FALSE.
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(CopyRect(&copy, nullptr));
    EXPECT_FALSE(IntersectRect(nullptr, &rect, &rect));
    EXPECT_FALSE(EqualRect(&rect, nullptr));
}

TEST(WinTypes, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // The product is divided with rounding: 100*96/72 = 133.33 gives 133, 3/2 = 1.5 gives 2, -3/2
    // gives -2, and both 5*1/-2 and -5*-1/-2 are -2.5 and give -3. 2^30 * 4 = 2^32 is beyond int,
    // so the result is -1.
    const Case cases[] = {
        {100, 96, 72, 133},  // 10 pt at 96 dpi, in tenths of a pixel
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {1 << 30, 1 << 30, 1 << 30, 1 << 30},  // the product needs 64 bits
        {7, 1, 0, -1},
        {1 << 30, 4, 1, -1},  // does not fit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    }
}

}  // namespace
