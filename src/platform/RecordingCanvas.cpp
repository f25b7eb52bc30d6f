/*
 * Records each drawing call on a canvas that draws nothing, as a RecordedCall holding the
 * arguments and a copy of the canvas state at that moment, so tests can inspect them afterwards.
 * Each drawing override goes through Record, which appends to m_calls and hands back the new entry
 * for the override to fill; copies go through RecordCopy, which builds on Record. CallsOf,
 * LinesDrawn and TextsDrawn filter m_calls in call order, and text measures come from
 * FixedTextMetrics, so no installed fonts are needed.
 */
#include "platform/RecordingCanvas.h"

#include "platform/FixedTextMetrics.h"

namespace plat {

// Returns copies, so the result stays valid after Clear or further drawing.
std::vector<RecordedCall> RecordingCanvas::CallsOf(RecordedCall::Kind kind) const {
    std::vector<RecordedCall> calls;
    for (const RecordedCall& call : m_calls) {
        if (call.kind == kind) {
            calls.push_back(call);
        }
    }
    return calls;
}

std::vector<RecordedLine> RecordingCanvas::LinesDrawn() const {
    std::vector<RecordedLine> lines;
    for (const RecordedCall& call : m_calls) {
        // Polygon points are left out, so a closed figure's edges are not reported as lines.
        if (call.kind != RecordedCall::Kind::Line && call.kind != RecordedCall::Kind::Polyline) {
            continue;
        }
        // n points give n-1 segments, so a Polyline of one point or none adds nothing; each
        // segment carries the pen of its own call.
        for (std::size_t i = 1; i < call.points.size(); ++i) {
            lines.push_back(RecordedLine{call.points[i - 1], call.points[i], call.state.pen});
        }
    }
    return lines;
}

std::vector<std::string> RecordingCanvas::TextsDrawn() const {
    std::vector<std::string> texts;
    for (const RecordedCall& call : m_calls) {
        // DrawText contributes the text as passed, not its laid-out lines.
        if (call.kind == RecordedCall::Kind::TextOut || call.kind == RecordedCall::Kind::DrawText) {
            texts.push_back(call.text);
        }
    }
    return texts;
}

// The returned reference points into m_calls and is invalidated by the next emplace_back, so
// callers fill it before recording another call. The state is copied here, so it shows what was
// selected when the call was made.
RecordedCall& RecordingCanvas::Record(RecordedCall::Kind kind) {
    RecordedCall& call = m_calls.emplace_back();
    call.kind = kind;
    call.state = State();
    return call;
}

void RecordingCanvas::DoLineTo(POINT from, POINT to) {
    Record(RecordedCall::Kind::Line).points = {from, to};
}

void RecordingCanvas::Polyline(std::span<const POINT> points) {
    Record(RecordedCall::Kind::Polyline).points.assign(points.begin(), points.end());
}

void RecordingCanvas::Polygon(std::span<const POINT> points) {
    Record(RecordedCall::Kind::Polygon).points.assign(points.begin(), points.end());
}

void RecordingCanvas::Rectangle(const RECT& rect) {
    Record(RecordedCall::Kind::Rectangle).rect = rect;
}

void RecordingCanvas::RoundRect(const RECT& rect, int cornerWidth, int cornerHeight) {
    RecordedCall& call = Record(RecordedCall::Kind::RoundRect);
    call.rect = rect;
    // The corner size has no field of its own and is stored as the single point.
    call.points = {POINT{cornerWidth, cornerHeight}};
}

void RecordingCanvas::Ellipse(const RECT& rect) {
    Record(RecordedCall::Kind::Ellipse).rect = rect;
}

void RecordingCanvas::Arc(const RECT& rect, POINT start, POINT end) {
    RecordedCall& call = Record(RecordedCall::Kind::Arc);
    call.rect = rect;
    call.points = {start, end};
}

void RecordingCanvas::FillRect(const RECT& rect, const GdiBrush& brush) {
    RecordedCall& call = Record(RecordedCall::Kind::FillRect);
    call.rect = rect;
    call.brush = brush;
}

void RecordingCanvas::DoFillSolidRect(const RECT& rect, COLORREF color) {
    RecordedCall& call = Record(RecordedCall::Kind::FillSolidRect);
    call.rect = rect;
    call.color = color;
}

void RecordingCanvas::FrameRect(const RECT& rect, const GdiBrush& brush) {
    RecordedCall& call = Record(RecordedCall::Kind::FrameRect);
    call.rect = rect;
    call.brush = brush;
}

void RecordingCanvas::DoDraw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    RecordedCall& call = Record(RecordedCall::Kind::Draw3dRect);
    call.rect = rect;
    call.color = topLeft;
    call.color2 = bottomRight;
}

void RecordingCanvas::DrawEdge(const RECT& rect, UINT edge, UINT sides) {
    RecordedCall& call = Record(RecordedCall::Kind::DrawEdge);
    call.rect = rect;
    call.flags = edge;
    call.sides = sides;
}

void RecordingCanvas::DrawFocusRect(const RECT& rect) {
    Record(RecordedCall::Kind::FocusRect).rect = rect;
}

void RecordingCanvas::FillRgn(const GdiRegion& region, const GdiBrush& brush) {
    RecordedCall& call = Record(RecordedCall::Kind::FillRgn);
    call.region = region;
    // The region's bounds also go into rect, so a test that looks only at rect still sees where
    // the fill landed.
    call.rect = region.Bounds();
    call.brush = brush;
}

void RecordingCanvas::TextOut(int x, int y, std::string_view text) {
    RecordedCall& call = Record(RecordedCall::Kind::TextOut);
    call.points = {POINT{x, y}};
    call.text = text;
}

void RecordingCanvas::DoDrawText(std::string_view text, const RECT& rect, UINT format,
                                 const DrawTextLayout& layout) {
    RecordedCall& call = Record(RecordedCall::Kind::DrawText);
    call.rect = rect;
    call.text = text;
    call.flags = format;
    // points[i] is where lines[i] was placed, both taken from the layout in the same order.
    for (const DrawTextLine& line : layout.lines) {
        call.points.push_back(POINT{line.x, line.y});
        call.lines.push_back(line.text);
    }
}

SIZE RecordingCanvas::GetTextExtent(std::string_view text) {
    // Measured from the selected font alone, with no device involved.
    return FixedTextMetrics().TextExtent(State().font, text);
}

TEXTMETRIC RecordingCanvas::GetTextMetrics() {
    const LOGFONT& font = State().font;
    const FontMetrics metrics = FixedTextMetrics().Metrics(font);
    // An unset weight (FW_DONTCARE) is reported as FW_NORMAL; the weight changes none of the
    // sizes.
    return TEXTMETRIC{metrics.height,           metrics.ascent,
                      metrics.descent,          0,
                      0,                        metrics.averageCharWidth,
                      metrics.averageCharWidth, font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight};
}

RecordedCall& RecordingCanvas::RecordCopy(RecordedCall::Kind kind, int x, int y, int width, int height,
                                          const GdiBitmap& source, int sourceX, int sourceY, int sourceWidth,
                                          int sourceHeight) {
    RecordedCall& call = Record(kind);
    // Width and height become right and bottom edges: x 10 with width 5 gives left 10, right 15.
    // sourceSize keeps the whole bitmap's size, so tests can check the source rectangle against
    // it.
    call.rect = RECT{x, y, x + width, y + height};
    call.source = RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight};
    call.sourceSize = SIZE{source.Width(), source.Height()};
    return call;
}

BOOL RecordingCanvas::BitBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                             int sourceY, DWORD rop) {
    // A copy CanBlt rejects leaves no record and returns FALSE; BitBlt passes its destination size
    // as the source size, since it does not stretch.
    if (!CanBlt(source, width, height, width, height, rop)) {
        return FALSE;
    }
    RecordCopy(RecordedCall::Kind::BitBlt, x, y, width, height, source, sourceX, sourceY, width, height)
        .flags = rop;
    return TRUE;
}

BOOL RecordingCanvas::StretchBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                                 int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    if (!CanBlt(source, width, height, sourceWidth, sourceHeight, rop)) {
        return FALSE;
    }
    RecordCopy(RecordedCall::Kind::StretchBlt, x, y, width, height, source, sourceX, sourceY, sourceWidth,
               sourceHeight)
        .flags = rop;
    return TRUE;
}

BOOL RecordingCanvas::TransparentBlt(int x, int y, int width, int height, const GdiBitmap& source,
                                     int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                     COLORREF key) {
    // TransparentBlt has no raster operation, so it is checked as SRCCOPY and stores its
    // transparent key in color instead of flags.
    if (!CanBlt(source, width, height, sourceWidth, sourceHeight, SRCCOPY)) {
        return FALSE;
    }
    RecordCopy(RecordedCall::Kind::TransparentBlt, x, y, width, height, source, sourceX, sourceY, sourceWidth,
               sourceHeight)
        .color = key;
    return TRUE;
}

void RecordingCanvas::PaintLayer(CanvasLayer& layer, bool /*redraw*/, const std::function<void(GdiCanvas&)>& draw) {
    // Pixels drawn meanwhile by a canvas that keeps them would miss what
    // this draw changed.
    layer.Release();
    // redraw is ignored and draw runs every time, drawing on this canvas so its calls land in
    // m_calls; SaveDC and RestoreDC keep any pen, font or clip that draw selects from carrying
    // into later calls.
    const int saved = SaveDC();
    draw(*this);
    RestoreDC(saved);
}

}  // namespace plat
