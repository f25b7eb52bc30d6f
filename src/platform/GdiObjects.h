#pragma once

// The GDI objects the canvas selects (pens, brushes, point fonts, regions) as
// plain values, and the GDI constants of the calls the system makes. The
// constants stay global because they stand for the global Windows names.

#include <span>
#include <vector>

#include "platform/WinTypes.h"

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Raster operations of pens and shape fills (the modes the system uses).
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_COPYPEN = 13;

// Raster operations of bitmap copies.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCAND = 0x008800C6;

// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// DrawEdge borders and sides.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// What GetTextMetrics answers, in pixels (the fields the system reads).
struct TEXTMETRIC {
    LONG tmHeight;  // ascent + descent, the line height
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};

// One entry of CreateMappedBitmap's colour map.
struct COLORMAP {
    COLORREF from;
    COLORREF to;
};

namespace plat {

// A pen as CreatePen, CreatePenIndirect or ExtCreatePen made it: the style
// holds the PS_ line style, end cap, join and type bits. A cosmetic pen of
// width 0 or 1 is one pixel wide; a cosmetic pen wider than 1 (CreatePen) is
// solid with round caps and joins whatever its line style; a geometric pen
// (ExtCreatePen with PS_GEOMETRIC) keeps its style, caps and joins.
struct GdiPen {
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
    friend bool operator==(const GdiPen&, const GdiPen&) = default;
};

// A brush: BS_SOLID, BS_NULL or BS_HATCHED with an HS_ hatch. Other styles
// (patterns) and unknown hatches fill nothing: the system never supplies a
// pattern.
struct GdiBrush {
    UINT style = BS_SOLID;
    COLORREF color = RGB(255, 255, 255);
    int hatch = HS_HORIZONTAL;
    friend bool operator==(const GdiBrush&, const GdiBrush&) = default;
};

GdiPen CreatePen(int style, int width, COLORREF color);
GdiPen CreatePenIndirect(const LOGPEN& pen);
// The brush gives the colour; a hollow brush makes a pen that draws nothing.
GdiPen ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush);
GdiBrush CreateSolidBrush(COLORREF color);
GdiBrush CreateHatchBrush(int hatch, COLORREF color);
GdiBrush CreateBrushIndirect(const LOGBRUSH& brush);
// WHITE_PEN, BLACK_PEN, NULL_PEN and the five brushes; throws
// std::invalid_argument for another id.
GdiPen GetStockPen(int id);
GdiBrush GetStockBrush(int id);

// Point fonts are LOGFONTs whose lfHeight counts tenths of a point.
// CreatePointFont's description: the face (cut to 31 bytes), the height and
// everything else at its default (weight 400).
LOGFONT PointFont(int tenthsOfPoint, const char* face);
bool SameFont(const LOGFONT& a, const LOGFONT& b);
// The largest point font drawn, in tenths of a point (720 points): a larger
// typed size is drawn at this one rather than as a glyph no screen holds.
inline constexpr LONG kMaxPointFontTenths = 7200;
// The character (em) height in pixels of a point font, as
// CreatePointFontIndirect computes it; a height of 0 means 12 points, a
// larger one than kMaxPointFontTenths that one.
int PointFontPixelHeight(LONG tenthsOfPoint, int dpi);

// A clip or fill region: a rectangle, or a polygon with its fill mode
// (ALTERNATE or WINDING). Pixels follow GDI's rule for fills: left and top
// edges inside, right and bottom edges outside.
class GdiRegion {
public:
    GdiRegion() = default;  // empty
    explicit GdiRegion(const RECT& rect);
    // Throws std::invalid_argument for a fill mode other than ALTERNATE or
    // WINDING. Fewer than three points make an empty region.
    GdiRegion(std::span<const POINT> polygon, int fillMode);

    bool IsRect() const { return m_polygon.empty(); }
    bool IsEmpty() const { return IsRectEmpty(&m_bounds); }
    // The rectangle, or the bounding box of the polygon.
    const RECT& Bounds() const { return m_bounds; }
    const std::vector<POINT>& Polygon() const { return m_polygon; }
    int FillMode() const { return m_fillMode; }

    friend bool operator==(const GdiRegion& a, const GdiRegion& b);

private:
    RECT m_bounds{0, 0, 0, 0};
    std::vector<POINT> m_polygon;
    int m_fillMode = ALTERNATE;
};

GdiRegion CreateRectRgn(int left, int top, int right, int bottom);
GdiRegion CreatePolygonRgn(std::span<const POINT> points, int fillMode);

}  // namespace plat
