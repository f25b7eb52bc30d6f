#pragma once

#include <string_view>

#include "gl/BitmapFont.h"
#include "gl/Color.h"
#include "gl/RenderContext.h"
#include "platform/WinTypes.h"

namespace GL {

// Makes style (its low four bits: 1 dash, 2 dot, 3 dash-dot, 4
// dash-dot-dot; anything else solid) the line stipple, repeated width times
// when width is 1 to 256.
void ApplyLineStipple(UINT style, int width);

// A short-lived drawing state in the manner of a GDI device context over the
// current rendering context: current point, pen, brush and selected font,
// with the primitives the OpenGL chart renderers use. Coordinates are window
// pixels, y downwards. GL state (polygon mode, line width, stipple, colour,
// the model-view matrix) outlives the context, as the last primitive left it.
class DrawContext {
public:
    // Draws into rc with the font cache's default font.
    void Attach(RenderContext* rc);
    RenderContext* Target() const { return m_target; }

    void MoveTo(double x, double y);
    void MoveToPoint(const POINT& p) { MoveTo(p.x, p.y); }
    // With the pen; (x, y) becomes the current point, also for the null pen.
    void LineTo(double x, double y);
    void LineToPoint(const POINT& p) { LineTo(p.x, p.y); }
    int Polyline(const POINT* pts, int n);
    // Filled with the brush when fill is on, one layer step nearer, then
    // outlined with the pen.
    void Polygon(const POINT* pts, int n);
    void FillPolygon(const POINT* pts, Color c, int n);
    void FillQuad(double x1, double x2, double y1, double y2, Color c);
    // The outline with its four corner pixels; leaves polygon mode point.
    void FrameQuad(double x1, double x2, double y1, double y2, Color c);
    void FillRect(const RECT* r, Color c);
    // left, top, right, bottom
    void FillDoubleRect(const double r[4], Color c);
    // The outline in the brush colour.
    void FrameRect(const RECT* r);
    // A circle of the box's width about its centre, scaled by (sx, sy):
    // outlined with the pen, or filled with c.
    int DrawEllipse(double x1, double y1, double x2, double y2, Color c, double sx, double sy, bool outline);
    // The upper half-circle when start lies right of end, else the lower.
    int DrawHalfEllipse(const RECT* box, POINT start, POINT end);
    // One cubic segment through the first four points.
    int PolyBezier(const POINT* pts, int count);

    LOGPEN SelectPen(const LOGPEN& pen);
    // Also turns fill on.
    COLORREF SelectBrush(COLORREF c);
    // GDI's stock brushes, pens and fonts; always 0.
    int SelectStockObject(unsigned i);
    void ApplyPen();

    // Text. Selecting a font resets the text and background colours and the
    // background mode to those of a new font; the previous description
    // returns.
    LOGFONT SelectFont(const LOGFONT& lf);
    COLORREF SetTextAttrA(COLORREF c);
    // 1 transparent; any other mode fills the text block's background.
    int SetTextAttrB(int mode);
    void GetFontMetric(int& out) const { out = m_font.height; }
    void TextOut(int x, int y, std::string_view text);
    SIZE GetTextExtent(std::string_view text) const;
    void DrawText(std::string_view text, RECT r, unsigned format);

    const BitmapFont& Font() const { return m_font; }
    const LOGPEN& Pen() const { return m_pen; }
    COLORREF Brush() const { return m_brush; }
    bool Fill() const { return m_fill; }
    double CurrentX() const { return m_x; }
    double CurrentY() const { return m_y; }

private:
    bool NullPen() const { return (m_pen.lopnStyle & PS_STYLE_MASK) == PS_NULL; }

    RenderContext* m_target = nullptr;
    BitmapFont m_font;
    LOGFONT m_fontDescription{};
    COLORREF m_brush = 0xFFFFFF;
    bool m_fill = false;
    LOGPEN m_pen{PS_SOLID, {1, 1}, 0x000000};
    double m_x = 0.0;
    double m_y = 0.0;
};

}  // namespace GL
