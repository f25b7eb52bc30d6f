#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/CanvasLayer.h"
#include "platform/DrawTextLayout.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiObjects.h"

namespace plat {

// What a device context holds between calls; SaveDC keeps a copy of all of it.
struct GdiState {
    GdiPen pen = GetStockPen(BLACK_PEN);
    GdiBrush brush = GetStockBrush(WHITE_BRUSH);
    LOGFONT font = PointFont(80, "MS Shell Dlg");  // lfHeight in tenths of a point
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    std::optional<GdiRegion> clip;  // none: the whole surface
    POINT currentPosition{0, 0};
};

// The device context the renderers and owner-drawn controls draw on, with
// GDI's rules. Coordinates are device pixels. Texts are UTF-8.
//
// Pixel rules:
// - LineTo and Polyline leave out the end pixel of what they draw.
// - Rectangle, Ellipse, RoundRect and Arc draw within left..right-1 and
//   top..bottom-1: the right and bottom edges are outside; a figure with the
//   null pen fills one pixel less to the right and bottom.
// - FillRect, FillSolidRect and regions cover left..right-1, top..bottom-1.
// - Arcs run counter-clockwise from the start radial to the end radial.
// - The raster operation (SetROP2) applies to pens and to the brush of
//   figures; fills of rectangles and regions, text and bitmaps copy.
// - In OPAQUE mode the gaps of styled pens and of hatches take the
//   background colour, and text cells are filled with it.
//
// The state setters answer what they replaced, so a caller puts it back the
// way it would select the old object back.
class GdiCanvas {
public:
    GdiCanvas() = default;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;
    virtual ~GdiCanvas() = default;

    GdiPen SelectPen(const GdiPen& pen);
    GdiBrush SelectBrush(const GdiBrush& brush);
    // A point font: lfHeight in tenths of a point (CreatePointFontIndirect),
    // lfEscapement turns TextOut's text counter-clockwise in tenths of a degree.
    LOGFONT SelectFont(const LOGFONT& pointFont);
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    // TRANSPARENT or OPAQUE; another mode answers 0 and changes nothing.
    int SetBkMode(int mode);
    // R2_COPYPEN, R2_NOT, R2_XORPEN or R2_NOTXORPEN; another answers 0 and
    // changes nothing.
    int SetROP2(int mode);
    // A copy of the region becomes the clip; nullptr removes the clip.
    void SelectClipRgn(const GdiRegion* region);
    // Answers the new save level (1 for the first).
    int SaveDC();
    // A positive level restores the state that SaveDC answered with it, a
    // negative one counts back from the latest save (-1: the latest); the
    // states saved after it are dropped. FALSE for a level that is not saved.
    BOOL RestoreDC(int savedDC);
    const GdiState& State() const { return m_state; }

    // Moves the current position; answers the previous one.
    POINT MoveTo(int x, int y);
    // Draws from the current position to (x, y), the end pixel left out, and
    // moves the current position there.
    void LineTo(int x, int y);

    // The points joined in order, the last point left out. The current
    // position neither counts nor moves.
    virtual void Polyline(std::span<const POINT> points) = 0;
    // Closed, outlined with the pen and filled with the brush (ALTERNATE).
    virtual void Polygon(std::span<const POINT> points) = 0;
    virtual void Rectangle(const RECT& rect) = 0;
    virtual void RoundRect(const RECT& rect, int cornerWidth, int cornerHeight) = 0;
    virtual void Ellipse(const RECT& rect) = 0;
    // Start and end are points on the radials; equal radials draw the whole
    // ellipse.
    virtual void Arc(const RECT& rect, POINT start, POINT end) = 0;

    virtual void FillRect(const RECT& rect, const GdiBrush& brush) = 0;
    // The class library's fill: it leaves the background colour set to color.
    void FillSolidRect(const RECT& rect, COLORREF color);
    // One-pixel frame inside the rectangle.
    virtual void FrameRect(const RECT& rect, const GdiBrush& brush) = 0;
    // The class library's 3-D frame: top and left edges in topLeft, right and
    // bottom edges (whole length) in bottomRight; leaves the background colour
    // set to bottomRight.
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    // EDGE_ borders on the BF_ sides (BF_LEFT, BF_TOP, BF_RIGHT, BF_BOTTOM);
    // other BF_ flags are not drawn.
    virtual void DrawEdge(const RECT& rect, UINT edge, UINT sides) = 0;
    // The dotted focus frame, drawn by inverting, so a second call removes it.
    virtual void DrawFocusRect(const RECT& rect) = 0;
    virtual void FillRgn(const GdiRegion& region, const GdiBrush& brush) = 0;

    // Text whose cell has its top-left corner at (x, y), turned by the font's
    // escapement about that corner; OPAQUE fills the cell with the background
    // colour first.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // The width of the text as one line and the font's height.
    virtual SIZE GetTextExtent(std::string_view text) = 0;
    virtual TEXTMETRIC GetTextMetrics() = 0;
    // DrawText with the DT_ formats LayoutDrawText describes, lines drawn as
    // TextOut draws them (without the escapement); clipped to the rectangle
    // unless DT_NOCLIP. With DT_CALCRECT nothing is drawn and the rectangle
    // becomes the layout's bounds. Answers the layout's height.
    int DrawText(std::string_view text, RECT& rect, UINT format);

    // Copies with SRCCOPY or SRCAND; FALSE for another raster operation, an
    // empty bitmap or a size below 1. StretchBlt scales by repeating and
    // dropping pixels (COLORONCOLOR).
    virtual BOOL BitBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                        int sourceY, DWORD rop) = 0;
    virtual BOOL StretchBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                            int sourceY, int sourceWidth, int sourceHeight, DWORD rop) = 0;
    // As StretchBlt with SRCCOPY, leaving out the source pixels of the key
    // colour.
    virtual BOOL TransparentBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                                int sourceY, int sourceWidth, int sourceHeight, COLORREF key) = 0;

    // Paints what draw draws through the layer, which keeps it for the next
    // paint: when redraw is asked, or the layer does not fit the canvas's
    // pixels, the layer is cleared and draw runs on a canvas of this kind
    // over the layer's pixels (in this canvas's coordinates, from the first
    // state: draw sets the font, clip and the rest it needs); then the layer
    // is blended over this canvas, source over, within its clip. A canvas
    // whose pixels a layer cannot hold runs draw on itself and lets the
    // layer's pixels go.
    virtual void PaintLayer(CanvasLayer& layer, bool redraw, const std::function<void(GdiCanvas&)>& draw) = 0;

protected:
    virtual void DoLineTo(POINT from, POINT to) = 0;
    virtual void DoFillSolidRect(const RECT& rect, COLORREF color) = 0;
    virtual void DoDraw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) = 0;
    virtual void DoDrawText(std::string_view text, const RECT& rect, UINT format,
                            const DrawTextLayout& layout) = 0;

    // Changes whenever the clip may have changed (a selection or a restore).
    unsigned ClipVersion() const { return m_clipVersion; }

    // Whether a bitmap copy has what it needs to draw.
    static bool CanBlt(const GdiBitmap& source, int width, int height, int sourceWidth, int sourceHeight,
                       DWORD rop);

private:
    GdiState m_state;
    std::vector<GdiState> m_saved;
    unsigned m_clipVersion = 0;
};

}  // namespace plat
