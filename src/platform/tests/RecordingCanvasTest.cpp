/*
 * Checks plat::RecordingCanvas, which mimics a Windows device context by keeping a drawing state
 * and, instead of drawing, appending a RecordedCall with a copy of the state in effect for each
 * drawing operation. Selections and mode setters change only State and return the previous value,
 * while drawing calls such as LineTo, Polyline, TextOut, DrawText and the bit-block copies go into
 * Calls, which LinesDrawn, TextsDrawn and CallsOf filter. SaveDC and RestoreDC keep a stack of
 * whole states, and text is measured with fixed per-font metrics so layout results are exact
 * numbers.
 */
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

using Kind = plat::RecordedCall::Kind;

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

bool Same(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) == TRUE;
}

TEST(RecordingCanvas, RecordsCallsWithTheStateInEffect) {
    plat::RecordingCanvas canvas;
    const plat::GdiPen red =
        plat::ExtCreatePen(PS_GEOMETRIC | PS_DOT, 2, LOGBRUSH{BS_SOLID, RGB(255, 0, 0), 0});
    // SelectPen returns the pen it replaces, the stock black pen on a new canvas, which is
    // selected again before Polyline.
    const plat::GdiPen previous = canvas.SelectPen(red);
    EXPECT_EQ(previous, plat::GetStockPen(BLACK_PEN));
    canvas.MoveTo(1, 2);
    canvas.LineTo(5, 2);
    canvas.LineTo(5, 9);
    const POINT points[] = {{0, 0}, {3, 4}, {6, 0}};
    canvas.SelectPen(previous);
    canvas.Polyline(points);
    EXPECT_TRUE(Same(canvas.State().currentPosition, POINT{5, 9}));  // Polyline leaves it

    canvas.SelectFont(plat::PointFont(100, "Arial"));
    canvas.SetTextColor(RGB(0, 0, 255));
    EXPECT_EQ(canvas.SetBkMode(TRANSPARENT), OPAQUE);
    canvas.TextOut(7, 8, "Hi");
    canvas.FillSolidRect(RECT{0, 0, 4, 4}, RGB(9, 9, 9));
    canvas.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
    canvas.Rectangle(RECT{1, 1, 3, 3});

    const std::vector<plat::RecordedCall>& calls = canvas.Calls();
    // Only the six drawing operations appear: the two LineTo calls, Polyline, TextOut,
    // FillSolidRect and Rectangle; MoveTo, selections and setters add no entry.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, Kind::Line);
    EXPECT_TRUE(Same(calls[0].points[0], POINT{1, 2}));
    EXPECT_TRUE(Same(calls[0].points[1], POINT{5, 2}));
    // Each call carries the state of its moment, so the first line keeps the red pen although the
    // black pen is selected later.
    EXPECT_EQ(calls[0].state.pen, red);
    EXPECT_EQ(calls[1].kind, Kind::Line);
    EXPECT_TRUE(Same(calls[1].points[0], POINT{5, 2}));
    EXPECT_EQ(calls[2].kind, Kind::Polyline);
    EXPECT_EQ(calls[2].state.pen, plat::GetStockPen(BLACK_PEN));
    EXPECT_EQ(calls[3].kind, Kind::TextOut);
    EXPECT_EQ(calls[3].text, "Hi");
    EXPECT_TRUE(Same(calls[3].points[0], POINT{7, 8}));
    EXPECT_EQ(calls[3].state.font.lfHeight, 100);
    EXPECT_EQ(calls[3].state.textColor, RGB(0, 0, 255));
    EXPECT_EQ(calls[3].state.bkMode, TRANSPARENT);
    EXPECT_EQ(calls[4].kind, Kind::FillSolidRect);
    EXPECT_EQ(calls[4].color, RGB(9, 9, 9));
    EXPECT_EQ(calls[5].kind, Kind::Rectangle);
    EXPECT_EQ(calls[5].state.brush.style, BS_NULL);
    // The class library's solid fill leaves its colour as the background.
    EXPECT_EQ(canvas.State().bkColor, RGB(9, 9, 9));

    // LinesDrawn gives one segment per LineTo and one per pair of neighbouring Polyline points: 2
    // + 2 = 4, the last running from {3,4} to {6,0}.
    const std::vector<plat::RecordedLine> lines = canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(Same(lines[1].to, POINT{5, 9}));
    EXPECT_TRUE(Same(lines[3].from, POINT{3, 4}));
    EXPECT_EQ(lines[3].pen, plat::GetStockPen(BLACK_PEN));
    EXPECT_EQ(canvas.TextsDrawn(), std::vector<std::string>{"Hi"});
    EXPECT_EQ(canvas.CallsOf(Kind::Line).size(), 2u);

    canvas.Clear();
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST(RecordingCanvas, SaveAndRestoreTheWholeState) {
    plat::RecordingCanvas canvas;
    canvas.MoveTo(3, 3);
    canvas.SetTextColor(RGB(1, 1, 1));
    const int first = canvas.SaveDC();
    // Save levels count from 1, so the saves below are levels 2 and 3.
    EXPECT_EQ(first, 1);

    const plat::GdiRegion clip = plat::CreateRectRgn(0, 0, 10, 10);
    canvas.SelectClipRgn(&clip);
    canvas.SetTextColor(RGB(2, 2, 2));
    canvas.MoveTo(4, 4);
    canvas.SetROP2(R2_NOTXORPEN);
    EXPECT_EQ(canvas.SaveDC(), 2);
    canvas.SelectClipRgn(nullptr);
    canvas.SetTextColor(RGB(3, 3, 3));
    EXPECT_EQ(canvas.SaveDC(), 3);

    // -1: the latest save.
    canvas.SetTextColor(RGB(4, 4, 4));
    // Restoring -1 pops save 3, taken after the clip was removed and colour 3 set, so the later
    // colour 4 is lost.
    EXPECT_EQ(canvas.RestoreDC(-1), TRUE);
    EXPECT_EQ(canvas.State().textColor, RGB(3, 3, 3));
    EXPECT_FALSE(canvas.State().clip.has_value());

    // An absolute level drops the saves made after it.
    canvas.SaveDC();
    // The new save takes level 3 again; restoring 2 discards it and brings back that save's clip,
    // colour 2 and NOTXOR mix mode, and level 2 is consumed, so a second RestoreDC(2) fails.
    EXPECT_EQ(canvas.RestoreDC(2), TRUE);
    EXPECT_EQ(canvas.State().textColor, RGB(2, 2, 2));
    ASSERT_TRUE(canvas.State().clip.has_value());
    EXPECT_EQ(*canvas.State().clip, clip);
    EXPECT_EQ(canvas.State().rop2, R2_NOTXORPEN);
    EXPECT_EQ(canvas.RestoreDC(2), FALSE);

    // Level 1 holds the state from before every later change, so position, colour, clip and the
    // default R2_COPYPEN all return.
    EXPECT_EQ(canvas.RestoreDC(first), TRUE);
    EXPECT_EQ(canvas.State().textColor, RGB(1, 1, 1));
    EXPECT_TRUE(Same(canvas.State().currentPosition, POINT{3, 3}));
    EXPECT_FALSE(canvas.State().clip.has_value());
    EXPECT_EQ(canvas.State().rop2, R2_COPYPEN);

    // With every save consumed, 0, -1 and each positive level fail alike.
    for (int level : {0, -1, 1, 5}) {
        EXPECT_EQ(canvas.RestoreDC(level), FALSE) << level;
    }
}

TEST(RecordingCanvas, UnknownModesChangeNothing) {
    plat::RecordingCanvas canvas;
    // A mode the canvas does not know returns 0 and leaves the state as it was, while a known one
    // returns the mode it replaces.
    EXPECT_EQ(canvas.SetBkMode(3), 0);
    EXPECT_EQ(canvas.State().bkMode, OPAQUE);
    EXPECT_EQ(canvas.SetROP2(R2_XORPEN), R2_COPYPEN);
    EXPECT_EQ(canvas.SetROP2(1), 0);
    EXPECT_EQ(canvas.State().rop2, R2_XORPEN);
}

TEST(RecordingCanvas, FixedTextMeasures) {
    plat::RecordingCanvas canvas;
    canvas.SelectFont(plat::PointFont(80, "Arial"));
    SIZE size = canvas.GetTextExtent("abc");
    // Each character advances by the average width: three characters at 6 give 18, and with the
    // 160 font 36 is three times 12.
    EXPECT_EQ(size.cx, 18);
    EXPECT_EQ(size.cy, 11);
    EXPECT_EQ(canvas.GetTextExtent("\xC3\xA9t\xC3\xA9").cx, 18);  // characters, not bytes
    const TEXTMETRIC metrics = canvas.GetTextMetrics();
    EXPECT_EQ(metrics.tmHeight, 11);
    EXPECT_EQ(metrics.tmAscent, 9);
    EXPECT_EQ(metrics.tmDescent, 2);
    EXPECT_EQ(metrics.tmAveCharWidth, 6);

    canvas.SelectFont(plat::PointFont(160, "Tahoma"));
    size = canvas.GetTextExtent("abc");
    EXPECT_EQ(size.cx, 36);
    EXPECT_EQ(size.cy, 21);
}

TEST(RecordingCanvas, DrawTextRecordsTheLayoutAndCalcRectDrawsNothing) {
    plat::RecordingCanvas canvas;
    canvas.SelectFont(plat::PointFont(80, "Arial"));
    RECT rect{0, 0, 100, 31};
    // DT_CALCRECT only measures: the & marks a mnemonic and is not drawn, so "Open" is 4
    // characters of 6, giving a 24 by 11 rectangle; the height is returned and nothing is
    // recorded.
    EXPECT_EQ(canvas.DrawText("&Open", rect, DT_CALCRECT | DT_SINGLELINE), 11);
    EXPECT_TRUE(Same(rect, RECT{0, 0, 24, 11}));
    EXPECT_TRUE(canvas.Calls().empty());

    rect = RECT{0, 0, 100, 31};
    EXPECT_EQ(canvas.DrawText("&Open", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 21);
    const std::vector<plat::RecordedCall> texts = canvas.CallsOf(Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "&Open");
    EXPECT_EQ(texts[0].flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(texts[0].lines, std::vector<std::string>{"Open"});
    // Centring the 24 by 11 text in the 100 by 31 rectangle puts it at (100 - 24) / 2 = 38 and (31
    // - 11) / 2 = 10; the recorded text keeps the &, while lines holds what is shown.
    EXPECT_TRUE(Same(texts[0].points[0], POINT{38, 10}));
}

TEST(RecordingCanvas, CopiesRecordOnlyWhatWouldDraw) {
    plat::RecordingCanvas canvas;
    const plat::GdiBitmap bitmap(8, 4);
    EXPECT_EQ(canvas.BitBlt(1, 2, 3, 4, bitmap, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(canvas.StretchBlt(0, 0, 16, 8, bitmap, 0, 0, 8, 4, SRCAND), TRUE);
    EXPECT_EQ(canvas.TransparentBlt(0, 0, 8, 4, bitmap, 0, 0, 8, 4, RGB(255, 0, 255)), TRUE);
    EXPECT_EQ(canvas.BitBlt(0, 0, 3, 4, bitmap, 0, 0, 0x00EE0086), FALSE);  // SRCPAINT: not supported
    // A zero width and an empty bitmap also return FALSE and leave no record, which is why only
    // three calls remain.
    EXPECT_EQ(canvas.BitBlt(0, 0, 0, 4, bitmap, 0, 0, SRCCOPY), FALSE);
    EXPECT_EQ(canvas.BitBlt(0, 0, 3, 4, plat::GdiBitmap(), 0, 0, SRCCOPY), FALSE);

    const std::vector<plat::RecordedCall>& calls = canvas.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::BitBlt);
    // The destination is stored as corners, so origin 1,2 with size 3 by 4 becomes {1, 2, 4, 6}.
    EXPECT_TRUE(Same(calls[0].rect, RECT{1, 2, 4, 6}));
    EXPECT_EQ(calls[0].sourceSize.cx, 8);
    EXPECT_EQ(calls[1].kind, Kind::StretchBlt);
    EXPECT_EQ(calls[1].flags, SRCAND);
    EXPECT_TRUE(Same(calls[1].source, RECT{0, 0, 8, 4}));
    EXPECT_EQ(calls[2].kind, Kind::TransparentBlt);
    EXPECT_EQ(calls[2].color, RGB(255, 0, 255));
}

}  // namespace
