/*
 * Checks DrawContext drawing in a 256-pixel Mesa buffer. Coordinates run from the top left, and
 * the scissor box is counted from the bottom and nests. Pen styles map to stipple patterns scaled
 * by width, and only listed stock objects change the selection. Polygons and later layers sit
 * nearer in z. Ellipses, half arcs, lines and Bézier curves land where expected and move the
 * current point.
 */
#include "gl/DrawContext.h"

#include <gtest/gtest.h>

#include "gl/Scopes.h"
#include "gl/tests/OsMesaContext.h"

namespace GL {
namespace {

using testing::OsMesaContext;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr Color kRedColor{255, 0, 0, 255};
constexpr Color kGreenColor{0, 255, 0, 255};
constexpr Color kBlueColor{0, 0, 255, 255};

class DrawContextTest : public ::testing::Test {
protected:
    // m_context is declared before m_dc, so the off-screen context is current and sized before
    // Attach.
    DrawContextTest() { m_dc.Attach(&m_context); }

    void FillAll(Color c) { m_dc.FillQuad(0, OsMesaContext::kSize, 0, OsMesaContext::kSize, c); }
    int InkIn(int left, int top, int right, int bottom) const {
        return m_context.CountOtherThan(kBlack, left, top, right, bottom);
    }

    OsMesaContext m_context;
    DrawContext m_dc;
};

TEST_F(DrawContextTest, DrawingIsInWindowPixelsFromTheTopLeft) {
    const RECT r{0, 0, 10, 10};
    m_dc.FillRect(&r, kRedColor);
    EXPECT_EQ(m_context.Pixel(1, 1), kRed);
    // Row 250 is near the bottom of the buffer and stays black, since y grows downward.
    EXPECT_EQ(m_context.Pixel(1, 250), kBlack);
    EXPECT_EQ(m_context.Pixel(12, 1), kBlack);
    const RECT viewport = m_context.GetViewport();
    EXPECT_EQ(viewport.right, OsMesaContext::kSize);
    EXPECT_EQ(viewport.bottom, OsMesaContext::kSize);
}

TEST_F(DrawContextTest, ScissorBoxIsCountedFromTheWindowBottom) {
    {
        const ScissorScope scope(RECT{10, 20, 110, 70}, RECT{0, 0, 800, 600});
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(box[0], 10);
        // Example: 600 - 70 = 530 for the bottom edge, width 110 - 10 = 100, height 70 - 20 = 50.
        EXPECT_EQ(box[1], 530);
        EXPECT_EQ(box[2], 100);
        EXPECT_EQ(box[3], 50);
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(DrawContextTest, NestedScissorScopesRestoreTheOuterRectangle) {
    const RECT viewport = m_context.GetViewport();
    {
        const ScissorScope outer(RECT{0, 0, 128, 128}, viewport);
        {
            const ScissorScope inner(RECT{64, 64, 200, 200}, viewport);
            FillAll(kGreenColor);
            EXPECT_EQ(m_context.Pixel(100, 100), kGreen);
            // The outer scope cuts the inner box down to 64 to 128 on both axes.
            EXPECT_EQ(m_context.Pixel(150, 150), kBlack) << "the inner clip stays within the outer one";
            EXPECT_EQ(m_context.Pixel(30, 30), kBlack);
        }
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << "the outer clip is still in force";
        // Without this step, the red fill would fail the depth test where green was drawn at the
        // same depth.
        PushLayer();
        FillAll(kRedColor);
        EXPECT_EQ(m_context.Pixel(30, 30), kRed);
        EXPECT_EQ(m_context.Pixel(150, 150), kBlack);
        EXPECT_EQ(m_context.Pixel(30, 200), kBlack);
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(DrawContextTest, PenStylesStippleLines) {
    struct Case {
        UINT style;
        int width;
        GLint pattern;
        GLint factor;
        bool stippled;
    };
    // Each case gives a style, a width, the expected pattern and repeat, and whether stippling is
    // on. The repeat follows the width (3 gives 3, 2 gives 2), but widths 0 and 300 give 1. Style
    // 0x11 gets the dash pattern, and solid, null and inside-frame pens switch stippling off.
    const Case cases[] = {
        {PS_DASH, 3, 0x0F0F, 3, true},       {0x11, 1, 0x0F0F, 1, true},
        {PS_DASH, 0, 0x0F0F, 1, true},       {PS_DASH, 300, 0x0F0F, 1, true},
        {PS_DOT, 1, 0x5555, 1, true},        {PS_DASHDOT, 1, 0xF5F5, 1, true},
        {PS_DASHDOTDOT, 2, 0x7575, 2, true}, {PS_SOLID, 1, 0xFFFF, 1, false},
        {PS_NULL, 1, 0xFFFF, 1, false},      {PS_INSIDEFRAME, 1, 0xFFFF, 1, false},
    };
    for (const Case& c : cases) {
        ApplyLineStipple(c.style, c.width);
        GLint pattern = 0;
        GLint factor = 0;
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
        glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor);
        EXPECT_EQ(pattern, c.pattern) << "style " << c.style << " width " << c.width;
        EXPECT_EQ(factor, c.factor) << "style " << c.style << " width " << c.width;
        EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE, c.stippled) << "style " << c.style;
    }
}

TEST_F(DrawContextTest, ADashedPenLeavesGapsAndTheNullPenDrawsNothing) {
    const auto litAlong = [this](UINT style, int y) {
        m_dc.SelectPen(LOGPEN{style, {1, 1}, 0x0000FF});
        m_dc.MoveTo(0, y + 0.5);
        m_dc.LineTo(128, y + 0.5);
        // Counts lit pixels only in the row the line crosses; y + 0.5 puts the line on pixel
        // centres.
        return m_context.CountOtherThan(kBlack, 0, y, 128, y + 1);
    };
    EXPECT_GE(litAlong(PS_SOLID, 10), 120);
    const int dashed = litAlong(PS_DASH, 20);
    // The bounds require gaps without fixing the dash length.
    EXPECT_GT(dashed, 40);
    EXPECT_LT(dashed, 90);
    EXPECT_EQ(litAlong(PS_NULL, 30), 0);
    EXPECT_DOUBLE_EQ(m_dc.CurrentX(), 128) << "the null pen still moves the current point";
}

TEST_F(DrawContextTest, StockObjectsOutsideTheTableChangeNothing) {
    m_dc.SelectBrush(0x123456);
    m_dc.SelectPen(LOGPEN{PS_DOT, {2, 2}, 0x654321});
    // Numbers 9, 12, 15 and 17 return 0 and leave brush, fill and pen as selected.
    for (unsigned number : {9u, 12u, 15u, 17u}) {
        EXPECT_EQ(m_dc.SelectStockObject(number), 0);
        EXPECT_EQ(m_dc.Brush(), 0x123456u);
        EXPECT_TRUE(m_dc.Fill());
        EXPECT_EQ(m_dc.Pen().lopnColor, 0x654321u);
    }
    m_dc.SelectStockObject(5);
    m_dc.SelectStockObject(0);
    // Stock object 5 turns fill off and 0 sets a white brush without turning fill back on. Object
    // 8 selects the null pen but keeps the width.
    EXPECT_FALSE(m_dc.Fill()) << "a stock brush does not turn fill on";
    EXPECT_EQ(m_dc.Brush(), 0xFFFFFFu);
    m_dc.SelectStockObject(8);
    EXPECT_EQ(m_dc.Pen().lopnStyle, PS_NULL);
    EXPECT_EQ(m_dc.Pen().lopnWidth.x, 2);
}

TEST_F(DrawContextTest, PolygonFillsThenOutlinesOneLayerNearer) {
    const POINT square[] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    m_dc.SelectBrush(0x00FF00);
    m_dc.SelectStockObject(8);  // null pen: the fill alone
    m_dc.Polygon(square, 4);
    EXPECT_EQ(m_context.Pixel(50, 50), kGreen);
    GLdouble matrix[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
    // Element 14 of the column-major model-view matrix is the z translation: one layer step after
    // the polygon.
    EXPECT_NEAR(matrix[14], 0.02, 1e-9);

    m_dc.SelectStockObject(5);  // fill off: the outline alone
    m_dc.SelectPen(LOGPEN{PS_SOLID, {1, 1}, 0x0000FF});
    const POINT other[] = {{120, 20}, {180, 20}, {180, 80}, {120, 80}};
    m_dc.Polygon(other, 4);
    EXPECT_EQ(m_context.Pixel(150, 50), kBlack);
    EXPECT_GT(m_context.CountOtherThan(kBlack, 115, 15, 185, 85), 100);
    glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
    // Each Polygon call leaves the matrix one step nearer, 0.04 after two.
    EXPECT_NEAR(matrix[14], 0.04, 1e-9);
}

TEST_F(DrawContextTest, LaterLayersCoverEarlierOnesButTheSameLayerDoesNot) {
    FillAll(kRedColor);
    PushLayer();
    m_dc.FillQuad(0, 50, 0, 50, kGreenColor);
    PopLayers(1);
    m_dc.FillQuad(0, 100, 0, 100, kBlueColor);
    EXPECT_EQ(m_context.Pixel(25, 25), kGreen);
    // After PopLayers, blue is back at red's depth, so it loses to green and, at equal depth, to
    // red.
    EXPECT_EQ(m_context.Pixel(75, 75), kRed) << "equal depth does not pass the strict test";
}

TEST_F(DrawContextTest, EllipseIsACircleOfTheBoxWidth) {
    // The radius is half the box width, 50, so the filled circle around (50, 120) reaches row 165
    // but not row 175.
    m_dc.DrawEllipse(0, 100, 100, 140, kRedColor, 1, 1, false);
    EXPECT_EQ(m_context.Pixel(50, 120), kRed);
    EXPECT_EQ(m_context.Pixel(50, 165), kRed) << "radius 50, not the box's height";
    EXPECT_EQ(m_context.Pixel(50, 175), kBlack);
    EXPECT_EQ(m_context.Pixel(105, 120), kBlack);
}

TEST_F(DrawContextTest, HalfArcsRunOverTheTopWhenStartingOnTheRight) {
    m_dc.SelectPen(LOGPEN{PS_SOLID, {2, 2}, 0x0000FF});
    const RECT box{50, 0, 150, 200};
    // Going from the right end to the left end inks near (100, 50) and nothing below row 103,
    // which is the upper half.
    m_dc.DrawHalfEllipse(&box, POINT{150, 100}, POINT{50, 100});
    EXPECT_GT(InkIn(90, 45, 110, 55), 0) << "the top point";
    EXPECT_EQ(InkIn(0, 103, 256, 256), 0);
    m_context.ClearToBlack();
    m_dc.DrawHalfEllipse(&box, POINT{100, 100}, POINT{100, 100});
    EXPECT_GT(InkIn(90, 145, 110, 155), 0) << "equal ends give the lower half";
    EXPECT_EQ(InkIn(0, 0, 256, 97), 0);
}

TEST_F(DrawContextTest, LinesAndCurvesMoveTheCurrentPoint) {
    m_dc.MoveTo(0, 0);
    m_dc.LineTo(10, 0);
    m_dc.LineTo(10, 10);
    EXPECT_DOUBLE_EQ(m_dc.CurrentX(), 10);
    EXPECT_DOUBLE_EQ(m_dc.CurrentY(), 10);
    const POINT same[] = {{40, 40}, {40, 40}, {40, 40}, {40, 40}};
    // Four equal points return 1 and still move the current point there.
    EXPECT_EQ(m_dc.PolyBezier(same, 4), 1);
    EXPECT_DOUBLE_EQ(m_dc.CurrentX(), 40);
    const POINT curve[] = {{100, 10}, {150, 10}, {150, 60}, {200, 60}};
    m_dc.PolyBezier(curve, 4);
    EXPECT_NEAR(m_dc.CurrentX(), 100, 1) << "drawn from the last point to the first";
    EXPECT_NEAR(m_dc.CurrentY(), 10, 1);
}

}  // namespace
}  // namespace GL
