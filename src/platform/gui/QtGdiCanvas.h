#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/GdiCanvas.h"
#include "platform/gui/QtCanvasTexts.h"

class QPaintDevice;
class QPainter;

namespace plat {

// The system's 3-D colours DrawEdge paints with (Windows' defaults until the
// program sets the palette's).
struct EdgeColors {
    COLORREF highlight = RGB(255, 255, 255);   // COLOR_3DHILIGHT
    COLORREF light = RGB(227, 227, 227);       // COLOR_3DLIGHT
    COLORREF shadow = RGB(160, 160, 160);      // COLOR_3DSHADOW
    COLORREF darkShadow = RGB(105, 105, 105);  // COLOR_3DDKSHADOW
};

// The canvas over QPainter, without antialiasing of lines and fills (text is
// antialiased). Pens:
// - One pixel wide (cosmetic, or geometric of width 0 or 1): lines,
//   polylines and the outlines of rectangles and polygons are drawn pixel by
//   pixel with GDI's rules: the end pixel left out whatever the direction,
//   each pixel once, the pattern carried on along lines joined end to start;
//   a line with a coordinate beyond GDI's 27 bits is not drawn. Cosmetic
//   patterns in pixels: PS_DASH 18 on 6 off, PS_DOT 3/3, PS_DASHDOT
//   9/6/3/6, PS_DASHDOTDOT 9/3/3/3/3/3; a geometric pen of width 1 uses the
//   geometric patterns below, one pixel per unit.
// - Cosmetic wider than 1 (CreatePen): solid, round caps and joins.
// - Geometric wider than 1: the PS_ENDCAP_ and PS_JOIN_ flags (miter limit
//   10); patterns in multiples of the width: PS_DASH 3 on 1 off, PS_DOT 1/1,
//   PS_DASHDOT 3/1/1/1, PS_DASHDOTDOT 3/1/1/1/1/1. With round or square caps
//   every dash is drawn half a width shorter at each end, so that with its
//   caps it keeps the pattern's length and gaps.
// - PS_INSIDEFRAME keeps a wide pen inside the rectangle of Rectangle,
//   Ellipse and RoundRect.
// Curves (ellipses, rounded corners, arcs) and wide pens are Qt's strokes,
// which may fall a pixel short of GDI's. Raster operations map to
// QPainter's exact raster operations (R2_XORPEN, R2_NOTXORPEN, R2_NOT), so
// they need a raster paint device (a QImage, a GdiBitmap, a widget); a curve
// drawn with an inverting pen and brush inverts its outline twice.
class QtGdiCanvas final : public GdiCanvas {
public:
    // Paints on the device (a QImage, a widget in its paint event) until the
    // canvas is destroyed. Throws std::runtime_error when it cannot paint.
    explicit QtGdiCanvas(QPaintDevice& device);
    // A memory canvas painting into the bitmap, which must outlive the canvas
    // and keep its size. Throws std::invalid_argument for an empty bitmap.
    explicit QtGdiCanvas(GdiBitmap& bitmap);
    // Paints through an active painter (an item delegate's, say) within its
    // clip; the painter's state is put back when the canvas is destroyed.
    explicit QtGdiCanvas(QPainter& painter);
    ~QtGdiCanvas() override;

    static constexpr int kDefaultDpi = 96;
    // The resolution point fonts are sized for.
    void SetDpi(int dpi);
    void SetEdgeColors(const EdgeColors& colors) { m_edgeColors = colors; }

    struct LinePattern;  // a pen's dashes, defined with the drawing code

    void Polyline(std::span<const POINT> points) override;
    void Polygon(std::span<const POINT> points) override;
    void Rectangle(const RECT& rect) override;
    void RoundRect(const RECT& rect, int cornerWidth, int cornerHeight) override;
    void Ellipse(const RECT& rect) override;
    void Arc(const RECT& rect, POINT start, POINT end) override;
    void FillRect(const RECT& rect, const GdiBrush& brush) override;
    void FrameRect(const RECT& rect, const GdiBrush& brush) override;
    void DrawEdge(const RECT& rect, UINT edge, UINT sides) override;
    void DrawFocusRect(const RECT& rect) override;
    void FillRgn(const GdiRegion& region, const GdiBrush& brush) override;
    void TextOut(int x, int y, std::string_view text) override;
    SIZE GetTextExtent(std::string_view text) override;
    TEXTMETRIC GetTextMetrics() override;
    BOOL BitBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX, int sourceY,
                DWORD rop) override;
    BOOL StretchBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD rop) override;
    BOOL TransparentBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                        int sourceY, int sourceWidth, int sourceHeight, COLORREF key) override;
    // The layer holds the pixels of a 32-bit image painted without a
    // transform (the pixels the canvas writes straight); over another device
    // draw runs on this canvas.
    void PaintLayer(CanvasLayer& layer, bool redraw, const std::function<void(GdiCanvas&)>& draw) override;

protected:
    void DoLineTo(POINT from, POINT to) override;
    void DoFillSolidRect(const RECT& rect, COLORREF color) override;
    void DoDraw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) override;
    void DoDrawText(std::string_view text, const RECT& rect, UINT format,
                    const DrawTextLayout& layout) override;

private:
    struct Font {
        QFont font;
        QFontMetrics metrics;
        TEXTMETRIC textMetric;
        // The texts measured and drawn in the font on this thread so far.
        CanvasTexts* texts = nullptr;
    };

    // The last few objects made, so selecting the same pen, brush or font
    // again costs a comparison, not a conversion.
    template <typename Key, typename Value>
    class RecentObjects {
    public:
        template <typename Equal, typename Make>
        const Value& Get(const Key& key, Equal equal, Make make);
        void Clear() { m_entries.clear(); }

    private:
        static constexpr std::size_t kSize = 8;
        std::vector<std::pair<Key, Value>> m_entries;
        std::size_t m_last = 0;
        std::size_t m_next = 0;
    };

    // What decides the pixels of a stroke: the pen's style and width,
    // whether its gaps take the background, the figure (a line between the
    // ends, or an arc of the ellipse in the box from the radial through one
    // end to the other's), the clip and the device's size (the colours do
    // not).
    struct StrokeKey {
        UINT style = 0;
        int width = 0;
        bool gaps = false;
        std::optional<std::array<LONG, 4>> arcBox;  // left, top, right, bottom; none for a line
        QPoint from;
        QPoint to;
        std::optional<QRect> clip;
        QSize device;
        friend bool operator==(const StrokeKey&, const StrokeKey&) = default;
    };
    struct StrokeKeyHash {
        std::size_t operator()(const StrokeKey& key) const;
    };
    // What the one-pixel lines read of the canvas's state.
    struct ThinLineState {
        GdiPen pen;
        COLORREF background = CLR_INVALID;
        int backgroundMode = 0;
        int rop2 = 0;
        unsigned clipVersion = 0;
        friend bool operator==(const ThinLineState&, const ThinLineState&) = default;
    };
    // A row of pixels of a stroke, in the pen's colour or, in a gap, the
    // background's.
    struct StrokeRow {
        QRect pixels;
        bool gap = false;
    };

    void Begin();
    // A wide line or an arc from the rows of pixels Qt's stroker covers for
    // it, kept for the next draws of the same figure (a dotted line of round
    // dots, an arc's curve, cost the stroker far more than their pixels);
    // false, nothing drawn, where the painter must draw it: another device,
    // clip or raster operation.
    bool DrawStoredStroke(std::optional<std::array<LONG, 4>> arcBox, POINT from, POINT to);
    // The rows, from a scratch image of the device's size with the clip.
    static std::vector<StrokeRow> MeasureStroke(const StrokeKey& key, const QPen& pen);
    // The pixels a copied colour may be written to straight (the image's,
    // within a rectangular clip); none on another device or clip.
    std::optional<QRect> WritablePixels() const;
    // The part of area within writable set to color.
    void FillPixels(const QRect& area, const QRect& writable, QRgb color);
    // One-pixel lines, drawn pixel by pixel with GDI's rules: the end pixel
    // left out in every direction, the pattern carried on from segment to
    // segment, each pixel once.
    bool ThinPen() const;
    void PrepareThinLines();
    void ThinSegment(POINT from, POINT to);
    void ThinOutline(std::span<const POINT> points, bool closed);
    const QPen& CurrentPen();
    const QBrush& BrushOf(const GdiBrush& brush);
    const Font& CurrentFont();
    const QPen& TextPen();
    void ApplyClip();
    // Painter state for a figure (the pen, the brush when filled, the raster
    // operation) or for a fill with the given brush (copied).
    void PrepareFigure(bool filled);
    void PrepareFill(const QBrush& brush);
    void PrepareBackground(bool patterned);
    QRectF FigureRect(const RECT& rect) const;
    void FillSides(const RECT& rect, UINT sides, COLORREF topLeft, COLORREF bottomRight);
    // The glyphs kept for the text where they draw it as the painter would.
    const KeptGlyphs* GlyphsToDraw(const Font& font, std::string_view text);
    // Whether the line's pixels all lie within the box: known for kept
    // glyphs only.
    bool PaintsWithin(const DrawTextLine& line, const Font& font, const QRect& box);
    // The pixels a text may be blended into straight (see BlendGlyphs): the
    // writable pixels, for a text over a transparent background.
    std::optional<QRect> TextPixels() const;
    // Whether the text's kept glyphs have their coverage to blend.
    bool BlendsText(const Font& font, std::string_view text);
    // The text with its cell's top left at (x, y): blended into the pixels
    // within `pixels` where it can be, else drawn by the painter.
    void DrawTextCell(int x, int y, std::string_view text, const Font& font,
                      const std::optional<QRect>& pixels);
    const std::vector<QPoint>& ToQPoints(std::span<const POINT> points);

    std::optional<QImage> m_bitmapImage;  // a memory canvas's bitmap
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;
    bool m_borrowed = false;
    std::optional<QPainterPath> m_baseClip;  // a borrowed painter's own clip
    unsigned m_appliedClipVersion = 0;
    int m_dpi = kDefaultDpi;
    EdgeColors m_edgeColors;
    RecentObjects<GdiPen, QPen> m_pens;
    RecentObjects<GdiBrush, QBrush> m_brushes;
    RecentObjects<LOGFONT, Font> m_fonts;
    // Enough for the arcs and wide lines of a crowded chart's frame, kept
    // within bounds by starting afresh.
    static constexpr std::size_t kKeptStrokes = 8192;
    static thread_local std::unordered_map<StrokeKey, std::vector<StrokeRow>, StrokeKeyHash> s_strokes;
    QPen m_textPen;
    COLORREF m_textPenColor = CLR_INVALID;
    QBrush m_background;
    COLORREF m_backgroundColor = CLR_INVALID;
    std::vector<QPoint> m_points;
    // Texts are drawn from the glyphs kept for them on the raster engine.
    bool m_rasterText = false;
    uchar* m_pixels = nullptr;  // a 32-bit image without a transform
    qsizetype m_pixelsPerLine = 0;
    QRect m_pixelArea;
    ThinLineState m_thinState;  // the state the fields below were prepared for
    const LinePattern* m_thinPattern = nullptr;
    bool m_thinDirect = false;  // the lines' pixels are written straight
    QRect m_thinBounds;
    QRgb m_thinColor = 0;
    QRgb m_thinGapColor = 0;
    bool m_thinGaps = false;
    int m_stylePosition = 0;
    POINT m_styleEnd{0, 0};
    GdiPen m_stylePen;
};

// A bitmap holding a copy of the image's colours (alpha dropped), for
// pictures loaded by Qt.
GdiBitmap ToGdiBitmap(const QImage& image);

}  // namespace plat
