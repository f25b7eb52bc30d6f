#pragma once

#include <string>
#include <vector>

#include "platform/GdiCanvas.h"

namespace plat {

// One drawing call on a RecordingCanvas with the state it was made in.
struct RecordedCall {
    enum class Kind {
        Line,
        Polyline,
        Polygon,
        Rectangle,
        RoundRect,
        Ellipse,
        Arc,
        FillRect,
        FillSolidRect,
        FrameRect,
        Draw3dRect,
        DrawEdge,
        FocusRect,
        FillRgn,
        TextOut,
        DrawText,
        BitBlt,
        StretchBlt,
        TransparentBlt,
    };

    Kind kind = Kind::Line;
    // Line: from and to; Polyline and Polygon: the points; Arc: the start and
    // end points; RoundRect: the corner size; TextOut: the origin.
    std::vector<POINT> points;
    // The figure, fill, frame, edge or DrawText rectangle, or a copy's
    // destination.
    RECT rect{0, 0, 0, 0};
    std::string text;                // TextOut and DrawText, as passed
    std::vector<std::string> lines;  // DrawText, as laid out
    // DrawText's format, DrawEdge's edge, a copy's raster operation.
    UINT flags = 0;
    UINT sides = 0;           // DrawEdge
    COLORREF color = 0;       // FillSolidRect; Draw3dRect's top left; TransparentBlt's key
    COLORREF color2 = 0;      // Draw3dRect's bottom right
    GdiBrush brush;           // the brush FillRect, FrameRect and FillRgn were given
    GdiRegion region;         // FillRgn
    RECT source{0, 0, 0, 0};  // a copy's source rectangle
    SIZE sourceSize{0, 0};    // the copied bitmap's size
    GdiState state;           // pen, brush, font, colours, modes and clip in effect
};

// One segment drawn by LineTo or Polyline.
struct RecordedLine {
    POINT from;
    POINT to;
    GdiPen pen;
};

// A canvas that draws nothing and records every call, for tests of drawing
// code. Its text measures need no fonts and match the test text metrics:
// each UTF-8 character is 6 pixels wide at 8 points and a line is the point
// font's pixel height at 96 dots per inch (11 at 8 points), both scaling
// with the font's height; the ascent is four fifths of the height. Face,
// weight and italic change nothing.
class RecordingCanvas final : public GdiCanvas {
public:
    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    std::vector<RecordedCall> CallsOf(RecordedCall::Kind kind) const;
    // The segments of LineTo and Polyline calls, in order.
    std::vector<RecordedLine> LinesDrawn() const;
    // The texts of TextOut and DrawText calls, in order.
    std::vector<std::string> TextsDrawn() const;
    void Clear() { m_calls.clear(); }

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
    // Runs draw on this canvas, so that its calls are recorded, every time.
    void PaintLayer(CanvasLayer& layer, bool redraw, const std::function<void(GdiCanvas&)>& draw) override;

protected:
    void DoLineTo(POINT from, POINT to) override;
    void DoFillSolidRect(const RECT& rect, COLORREF color) override;
    void DoDraw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) override;
    void DoDrawText(std::string_view text, const RECT& rect, UINT format,
                    const DrawTextLayout& layout) override;

private:
    RecordedCall& Record(RecordedCall::Kind kind);
    RecordedCall& RecordCopy(RecordedCall::Kind kind, int x, int y, int width, int height,
                             const GdiBitmap& source, int sourceX, int sourceY, int sourceWidth,
                             int sourceHeight);

    std::vector<RecordedCall> m_calls;
};

}  // namespace plat
