/*
 * Implements DrawContext's GDI-style primitives in immediate-mode OpenGL. The pen, brush and fill
 * flag are plain fields that reach GL only when a primitive runs: lines go through ApplyPen
 * (colour, line width, point size, stipple), and fills go through ColorOf with the brush or an
 * explicit colour. MoveTo sets the current point and LineTo advances it. Ellipse outlines,
 * half-ellipses and Bézier curves are built from many short MoveTo/LineTo segments, so they draw
 * with the pen and leave the current point at the last segment.
 */
#include "gl/DrawContext.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "gl/CurrentColor.h"
#include "gl/FontCache.h"
#include "gl/GlErrorText.h"
#include "gl/Scopes.h"
#include "foundation/DebugTrace.h"

namespace GL {
namespace {

// The constant the arcs step with, not the exact value of pi.
constexpr double kPi = 3.14159;

void Vertices(const POINT* pts, int n) {
    for (int i = 0; i < n; ++i) {
        glVertex2i(pts[i].x, pts[i].y);
    }
}

// Corners go in the order (x1,y2), (x1,y1), (x2,y1), (x2,y2). Callers set the colour and the
// polygon mode, which decides whether the quad is filled, outlined or drawn as four points.
void Quad(double x1, double x2, double y1, double y2) {
    glBegin(GL_QUADS);
    glVertex2d(x1, y2);
    glVertex2d(x1, y1);
    glVertex2d(x2, y1);
    glVertex2d(x2, y2);
    glEnd();
}

void FillRectangle(double left, double top, double right, double bottom, Color c) {
    ColorOf(c);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_QUADS);
    glVertex2d(right, bottom);
    glVertex2d(left, bottom);
    glVertex2d(left, top);
    glVertex2d(right, top);
    glEnd();
}

// glLineStipple's two possible errors get texts of their own; other codes take the shared names.
const char* StippleErrorText(GLenum error) {
    switch (error) {
        case GL_INVALID_OPERATION:
            return "Invalid Operation\n";
        case GL_STACK_OVERFLOW:
            return "Stack Overflow(depth = %d)\n";
        default:
            return GlErrorText(error);
    }
}

}  // namespace

void ApplyLineStipple(UINT style, int width) {
    // Stipple is switched off first, so a solid style leaves it off; only the four dashed styles
    // turn it back on below.
    glDisable(GL_LINE_STIPPLE);
    GLushort pattern = 0xFFFF;
    switch (style & PS_STYLE_MASK) {
        case PS_DASH:
            pattern = 0x0F0F;
            break;
        case PS_DOT:
            pattern = 0x5555;
            break;
        case PS_DASHDOT:
            pattern = 0xF5F5;
            break;
        case PS_DASHDOTDOT:
            pattern = 0x7575;
            break;
        default:
            break;
    }
    if (pattern != 0xFFFF) {
        glEnable(GL_LINE_STIPPLE);
    }
    // glLineStipple's factor range is 1 to 256, and widths outside it fall back to 1. With width
    // 3, each bit of the pattern covers three pixels.
    const GLint factor = width >= 1 && width <= 256 ? width : 1;
    // Takes a pending error off, so the check after glLineStipple reports its own failure rather
    // than an earlier call's.
    glGetError();
    glLineStipple(factor, pattern);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        DebugTrace("Stippling (factor, pattern) = (%d, %d): %s", factor, pattern, StippleErrorText(error));
    }
}

void DrawContext::Attach(RenderContext* rc) {
    m_target = rc;
    m_font = FontCache::SelectDefault(rc);
    m_fontDescription = FontCache::DefaultFont;
}

void DrawContext::MoveTo(double x, double y) {
    m_x = x;
    m_y = y;
}

void DrawContext::LineTo(double x, double y) {
    if (!NullPen()) {
        ApplyPen();
        glBegin(GL_LINES);
        glVertex2d(m_x, m_y);
        glVertex2d(x, y);
        glEnd();
    }
    MoveTo(x, y);
}

int DrawContext::Polyline(const POINT* pts, int n) {
    if (!NullPen()) {
        ApplyPen();
        glBegin(GL_LINE_STRIP);
        Vertices(pts, n);
        glEnd();
    }
    return 1;
}

void DrawContext::Polygon(const POINT* pts, int n) {
    // The fill uses the brush and runs only while fill is on: SelectBrush turns it on and stock
    // object 5 turns it off. The outline comes after PushLayer, so it lies over the fill.
    if (m_fill) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        ColorOf(m_brush);
        glBegin(GL_POLYGON);
        Vertices(pts, n);
        glEnd();
    }
    PushLayer();
    if (!NullPen()) {
        ApplyPen();
        glBegin(GL_LINE_LOOP);
        Vertices(pts, n);
        glEnd();
    }
}

void DrawContext::FillPolygon(const POINT* pts, Color c, int n) {
    ColorOf(c);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_POLYGON);
    Vertices(pts, n);
    glEnd();
}

void DrawContext::FillQuad(double x1, double x2, double y1, double y2, Color c) {
    ColorOf(c);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    Quad(x1, x2, y1, y2);
}

void DrawContext::FrameQuad(double x1, double x2, double y1, double y2, Color c) {
    ColorOf(c);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    Quad(x1, x2, y1, y2);
    // Line rasterisation may leave the corner pixels open.
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    Quad(x1, x2, y1, y2);
}

void DrawContext::FillRect(const RECT* r, Color c) {
    FillRectangle(r->left, r->top, r->right, r->bottom, c);
}

void DrawContext::FillDoubleRect(const double r[4], Color c) {
    FillRectangle(r[0], r[1], r[2], r[3], c);
}

void DrawContext::FrameRect(const RECT* r) {
    // The rectangle's left and right become x1 and x2, and its top and bottom y1 and y2, in
    // FrameQuad's parameter order. The colour is the brush, not the pen.
    FrameQuad(r->left, r->right, r->top, r->bottom, Color::FromColorRef(m_brush));
}

int DrawContext::DrawEllipse(double x1, double y1, double x2, double y2, Color c, double sx, double sy,
                             bool outline) {
    // The radius comes from the box width alone; the height is not used. The translation followed
    // by the scale maps p to c + s*(p - c), so scaling is about the centre: with cx 100 and sx 2,
    // x 110 goes to 120.
    const MatrixScope matrix;
    const double cx = (x1 + x2) / 2;
    const double cy = (y1 + y2) / 2;
    const double r = (x2 - x1) / 2;
    glTranslated(cx - cx * sx, cy - cy * sy, 0);
    glScaled(sx, sy, 1);
    ColorOf(c);
    if (outline) {
        // About 629 segments start 0.01 radians apart, but each spans 0.1, so they overlap. They
        // go through LineTo, where the pen's colour replaces c. Angle 0 is (cx, cy + r), the
        // bottom point with y downwards.
        for (double a = 0; a < 2 * kPi; a += 0.01) {
            MoveTo(cx + r * std::sin(a), cy + r * std::cos(a));
            LineTo(cx + r * std::sin(a + 0.1), cy + r * std::cos(a + 0.1));
        }
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glBegin(GL_TRIANGLE_FAN);
        glVertex2f(static_cast<float>(cx), static_cast<float>(cy));
        for (int d = 0; d < 360; ++d) {
            const double a = d * kPi / 180;
            glVertex2f(static_cast<float>(cx + r * std::sin(a)), static_cast<float>(cy + r * std::cos(a)));
        }
        glEnd();
    }
    return 1;
}

int DrawContext::DrawHalfEllipse(const RECT* box, POINT start, POINT end) {
    // The centre's y comes from start, not from the box. Integer division truncates both the
    // centre and the radius.
    const int cx = (box->left + box->right) / 2;
    const int r = (box->right - box->left) / 2;
    const int cy = start.y;
    // With y downwards, sin on x and cos on y, the first range passes over
    // the top point.
    const double first = start.x > end.x ? 0.5 * kPi : 1.5 * kPi;
    const double last = first + kPi;
    // With start right of end, the angle runs from 0.5π to 1.5π: from (cx + r, cy) through (cx, cy
    // - r) to (cx - r, cy). Otherwise it runs from 1.5π to 2.5π and passes (cx, cy + r).
    for (double a = first; a <= last; a += 0.01) {
        MoveTo(cx + r * std::sin(a), cy + r * std::cos(a));
        LineTo(cx + r * std::sin(a + 0.01), cy + r * std::cos(a + 0.01));
    }
    return 1;
}

int DrawContext::PolyBezier(const POINT* pts, int /*count*/) {
    // count is ignored, and exactly four points are read. The weights give pts[3] at t = 0 and
    // pts[0] at t = 1, so the curve is traced from the last point to the first. Because previous
    // starts at pts[3], the first segment has zero length.
    POINT previous = pts[3];
    for (double t = 0; t <= 1.01; t += 0.01) {
        const double u = 1 - t;
        const auto at = [t, u](LONG p0, LONG p1, LONG p2, LONG p3) {
            // static_cast truncates toward zero, so the segments join on whole pixels.
            return static_cast<LONG>(p0 * t * t * t + 3 * p1 * t * t * u + 3 * p2 * t * u * u +
                                     p3 * u * u * u);
        };
        const POINT p{at(pts[0].x, pts[1].x, pts[2].x, pts[3].x), at(pts[0].y, pts[1].y, pts[2].y, pts[3].y)};
        MoveToPoint(previous);
        LineToPoint(p);
        previous = p;
    }
    return 1;
}

LOGPEN DrawContext::SelectPen(const LOGPEN& pen) {
    const LOGPEN previous = m_pen;
    m_pen = pen;
    return previous;
}

COLORREF DrawContext::SelectBrush(COLORREF c) {
    const COLORREF previous = m_brush;
    m_brush = c;
    m_fill = true;
    return previous;
}

int DrawContext::SelectStockObject(unsigned i) {
    // Indices 0 to 4 set only the brush colour and leave fill as it is. 5 turns fill off, 6 and 7
    // make a solid one-pixel pen, and 8 keeps the pen's colour and width but makes it null.
    constexpr COLORREF kStockBrushes[] = {0xFFFFFF, 0xE1E1E1, 0x808080, 0x0A0A0A, 0x000000};
    switch (i) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            m_brush = kStockBrushes[i];
            break;
        case 5:
            m_fill = false;
            break;
        case 6:
        case 7:
            m_pen = LOGPEN{PS_SOLID, {1, 1}, i == 6 ? 0xFFFFFFu : 0x000000u};
            break;
        case 8:
            m_pen.lopnStyle = PS_NULL;
            break;
        case 10:
        case 11:
        case 13:
        case 14:
        case 16: {
            // Every font index selects the same description through SelectFont: normal-weight
            // Arial at 120 tenths of a point. Indices 9, 12, 15 and anything above 16 are only
            // traced.
            LOGFONT arial{};
            arial.lfHeight = 120;
            arial.lfWeight = FW_NORMAL;
            arial.lfOutPrecision = 4;
            arial.lfQuality = 4;
            arial.lfPitchAndFamily = 0x11;
            std::snprintf(arial.lfFaceName, LF_FACESIZE, "%s", "Arial");
            SelectFont(arial);
            break;
        }
        default:
            DebugTrace("Don't know what this stock object is: %d\n", static_cast<int>(i));
            break;
    }
    return 0;
}

void DrawContext::ApplyPen() {
    // Line width and point size both take the pen's x width, so FrameQuad's corner points are as
    // thick as its lines. The same width also serves as the stipple factor.
    ColorOf(m_pen.lopnColor);
    const int width = m_pen.lopnWidth.x;
    glLineWidth(static_cast<GLfloat>(width));
    glPointSize(static_cast<GLfloat>(width));
    ApplyLineStipple(m_pen.lopnStyle, width);
}

}  // namespace GL
