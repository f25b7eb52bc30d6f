/*
 * Builds the plain pen, brush, font and region values that the canvas selects, mapping the GDI
 * creation calls onto them. Pens clamp negative widths to zero. Extended pens take their width
 * only when geometric, and a hollow brush turns them into PS_NULL pens. Brushes drop the hatch
 * unless they are hatched, and stock ids outside the ones handled throw std::invalid_argument.
 * Regions keep a normalized rectangle or a polygon with its bounding box, and compare by bounds,
 * fill mode and points.
 */
#include "platform/GdiObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace plat {

GdiPen CreatePen(int style, int width, COLORREF color) {
    // A negative width becomes 0, which the pen rules treat as one pixel for a cosmetic pen.
    return GdiPen{static_cast<UINT>(style), std::max(width, 0), color};
}

GdiPen CreatePenIndirect(const LOGPEN& pen) {
    // Only lopnWidth.x is read; lopnWidth.y plays no part.
    return CreatePen(static_cast<int>(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor);
}

GdiPen ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush) {
    // A geometric width above INT_MAX is clamped to INT_MAX rather than wrapping negative in the
    // int conversion.
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A cosmetic extended pen is always one pixel wide.
    const int penWidth =
        geometric ? static_cast<int>(std::min<DWORD>(width, std::numeric_limits<int>::max())) : 1;
    UINT penStyle = style;
    // A hollow brush keeps the cap, join and type bits but replaces the line style with PS_NULL,
    // so the pen draws nothing.
    if (brush.lbStyle == BS_NULL) {
        penStyle = (style & ~PS_STYLE_MASK) | PS_NULL;
    }
    return GdiPen{penStyle, penWidth, brush.lbColor};
}

GdiBrush CreateSolidBrush(COLORREF color) {
    return GdiBrush{BS_SOLID, color, HS_HORIZONTAL};
}

GdiBrush CreateHatchBrush(int hatch, COLORREF color) {
    return GdiBrush{BS_HATCHED, color, hatch};
}

GdiBrush CreateBrushIndirect(const LOGBRUSH& brush) {
    // The hatch means something only to a hatched brush; keeping it out of
    // the others lets equal brushes compare equal.
    const int hatch =
        brush.lbStyle == BS_HATCHED
            ? static_cast<int>(std::min<std::uintptr_t>(brush.lbHatch, std::numeric_limits<int>::max()))
            : HS_HORIZONTAL;
    // For a hatched brush, an lbHatch too large for an int is clamped to INT_MAX, an unknown hatch
    // that fills nothing.
    return GdiBrush{brush.lbStyle, brush.lbColor, hatch};
}

GdiPen GetStockPen(int id) {
    switch (id) {
        case WHITE_PEN:
            return GdiPen{PS_SOLID, 1, RGB(255, 255, 255)};
        case BLACK_PEN:
            return GdiPen{PS_SOLID, 1, RGB(0, 0, 0)};
        case NULL_PEN:
            return GdiPen{PS_NULL, 1, RGB(0, 0, 0)};
        default:
            throw std::invalid_argument("GetStockPen: no stock pen " + std::to_string(id));
    }
}

GdiBrush GetStockBrush(int id) {
    switch (id) {
        case WHITE_BRUSH:
            return CreateSolidBrush(RGB(255, 255, 255));
        case LTGRAY_BRUSH:
            return CreateSolidBrush(RGB(192, 192, 192));
        case GRAY_BRUSH:
            return CreateSolidBrush(RGB(128, 128, 128));
        case DKGRAY_BRUSH:
            return CreateSolidBrush(RGB(64, 64, 64));
        case BLACK_BRUSH:
            return CreateSolidBrush(RGB(0, 0, 0));
        case NULL_BRUSH:
            return GdiBrush{BS_NULL, RGB(0, 0, 0), HS_HORIZONTAL};
        default:
            throw std::invalid_argument("GetStockBrush: no stock brush " + std::to_string(id));
    }
}

LOGFONT PointFont(int tenthsOfPoint, const char* face) {
    // The value-initialised font starts all zero, so copying at most LF_FACESIZE-1 bytes always
    // leaves a terminator; a null face leaves the name empty.
    LOGFONT font{};
    font.lfHeight = tenthsOfPoint;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    if (face) {
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    }
    return font;
}

bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    // Face names compare only up to their terminator, so bytes left after it never make equal
    // fonts differ.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

int PointFontPixelHeight(LONG tenthsOfPoint, int dpi) {
    constexpr LONG kDefaultTenths = 120;
    // Height 0 means 120 tenths, so at 96 dpi MulDiv(120, 96, 720) gives 16 pixels. Negative
    // heights count by their size, and the 64-bit absolute value cannot overflow for LONG_MIN.
    const std::int64_t tenths = tenthsOfPoint == 0 ? kDefaultTenths : std::abs(std::int64_t{tenthsOfPoint});
    const int clamped = static_cast<int>(std::min<std::int64_t>(tenths, kMaxPointFontTenths));
    // 8000 tenths clamps to 7200, giving 960 pixels at 96 dpi; 1 tenth rounds to 0 and is raised
    // to 1.
    return std::max(1, MulDiv(clamped, dpi, 720));
}

GdiRegion::GdiRegion(const RECT& rect) : m_bounds(rect) {
    NormalizeRect(&m_bounds);
}

GdiRegion::GdiRegion(std::span<const POINT> polygon, int fillMode) : m_fillMode(fillMode) {
    if (fillMode != ALTERNATE && fillMode != WINDING) {
        throw std::invalid_argument("CreatePolygonRgn: fill mode " + std::to_string(fillMode));
    }
    // Fewer than three points leave the bounds all zero, an empty region, but the fill mode was
    // already checked and is kept.
    if (polygon.size() < 3) {
        return;
    }
    m_polygon.assign(polygon.begin(), polygon.end());
    // Bounds start at the first point and widen to the extremes: (0,0), (10,2), (4,8) give {0, 0,
    // 10, 8}.
    m_bounds = RECT{polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
    for (const POINT& point : polygon) {
        m_bounds.left = std::min(m_bounds.left, point.x);
        m_bounds.top = std::min(m_bounds.top, point.y);
        m_bounds.right = std::max(m_bounds.right, point.x);
        m_bounds.bottom = std::max(m_bounds.bottom, point.y);
    }
}

bool operator==(const GdiRegion& a, const GdiRegion& b) {
    // Points must match in the same order, so the same shape listed from another starting point
    // compares unequal.
    return EqualRect(&a.m_bounds, &b.m_bounds) && a.m_fillMode == b.m_fillMode &&
           std::equal(a.m_polygon.begin(), a.m_polygon.end(), b.m_polygon.begin(), b.m_polygon.end(),
                      [](const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; });
}

GdiRegion CreateRectRgn(int left, int top, int right, int bottom) {
    return GdiRegion(RECT{left, top, right, bottom});
}

GdiRegion CreatePolygonRgn(std::span<const POINT> points, int fillMode) {
    return GdiRegion(points, fillMode);
}

}  // namespace plat
