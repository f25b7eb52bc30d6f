/*
 * Shares the OpenGL pane drawers' steps. RowsOf turns a pane's scale into a row map, and
 * PaneListTransform joins it with the bar axis into the matrix from list units to pixels.
 * DrawPaneThroughList keys the kind's list, draws the last bar at once and draws the older ones
 * through the list. DrawPaneInListUnits draws under the same matrix without a list. Each leaves
 * one layer step along z, and the primitives below draw in list units under that matrix.
 */
#include "render/PaneGLDrawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/CciScale.h"
#include "render/ChartRendererGL.h"
#include "render/OverlayGLLists.h"
#include "render/OverlayGLPen.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PixelGuard.h"
#include "render/VolumeBars.h"
#include "render/ZeroCentredScale.h"

namespace render {

PaneListAxis MakePaneListAxis(const PaneBarAxis& axis) {
    return PaneListAxis{axis.plotRight, axis.scrollX, axis.spacing, axis.barCount};
}

ChartLayer PaneLayerOf(int type) {
    static constexpr std::array<ChartLayer, 29> kLayers{
        ChartLayer::ATR,  ChartLayer::AD,   ChartLayer::CCI,  ChartLayer::CMF,  ChartLayer::DMI,
        ChartLayer::GTR,  ChartLayer::HVOL, ChartLayer::KST,  ChartLayer::MACD, ChartLayer::MFI,
        ChartLayer::MOM,  ChartLayer::PPO,  ChartLayer::PVO,  ChartLayer::OBV,  ChartLayer::PRCR,
        ChartLayer::ROC,  ChartLayer::RSI,  ChartLayer::SRSI, ChartLayer::FSTO, ChartLayer::SSTO,
        ChartLayer::TRIX, ChartLayer::ULT,  ChartLayer::VOL,  ChartLayer::PRCB, ChartLayer::BW,
        ChartLayer::RBN,  ChartLayer::SEAS, ChartLayer::PROB, ChartLayer::COT,
    };
    // The type code is the index, so at() throws std::out_of_range for a code outside 0 to 28.
    return kLayers.at(static_cast<std::size_t>(type));
}

PaneRows RowsOf(const PaneValueScale& scale) {
    // Y(v) = top + (high - v) x h / range. With top 100, h 200, high 50 and range 100, v = 50
    // lands at 100 and v = -50 at 300. A range of 0 gives a non-finite map, which
    // PaneListTransform turns into nothing.
    const double perUnit = scale.h / scale.range;
    return PaneRows{scale.top + scale.high * perUnit, -perUnit};
}

PaneRows RowsOf(const ZeroCentredScale& scale) {
    // Zero sits at the span's middle. With top 10, span 100 and magnitude 5, offset 60 and factor
    // -10 put +5 at 10 and -5 at 110.
    return PaneRows{scale.top + scale.span / 2.0, -scale.span / (2.0 * scale.magnitude)};
}

PaneRows RowsOf(const CciScale& scale) {
    const double perUnit = scale.h / (2.0 * kCciLimit);
    return PaneRows{scale.top + 1.0 + kCciLimit * perUnit, -perUnit};
}

std::optional<ListTransform> PaneListTransform(const PaneListAxis& axis, const PaneRows& rows) {
    ListTransform transform;
    // Screen x = translateX + scaleX x list x, so list x R lands on scrollX + R. With R 800,
    // spacing 10 and scroll 0, translateX is -800 and scaleX is 2, and list x 795 lands at 790,
    // one spacing left.
    transform.translateX = axis.scrollX + axis.plotRight * (kPaneListStep - axis.spacing) / kPaneListStep;
    transform.scaleX = axis.spacing / kPaneListStep;
    transform.translateY = rows.offset;
    transform.scaleY = rows.factor;
    if (!std::isfinite(transform.translateX) || !std::isfinite(transform.translateY) ||
        !std::isfinite(transform.scaleY)) {
        return std::nullopt;
    }
    return transform;
}

std::vector<int> PaneListProbeBars(int lastBar, int firstBar) {
    constexpr int kSpread = 8;
    std::vector<int> bars;
    // The last bar is drawn outside the list, so the list's newest bar is lastBar - 1.
    const int newest = lastBar - 1;
    if (newest < firstBar) {
        return bars;
    }
    bars.push_back(newest);
    for (int k = 0; k <= kSpread; ++k) {
        // The product is widened to long long so that a long series cannot overflow int. Only a
        // repeat of the previous entry is dropped: lastBar 11 and firstBar 1 give 10, 1, 2, 3, 4,
        // 5, 6, 7, 8, 10.
        const int bar = firstBar + static_cast<int>(static_cast<long long>(newest - firstBar) * k / kSpread);
        if (bar != bars.back()) {
            bars.push_back(bar);
        }
    }
    return bars;
}

void DrawPaneThroughList(ChartRendererGL& renderer, CChart& chart, const TRAPI::DrawnData& series,
                         const PaneIndicator& indicator, const RECT& rect, int lastBar,
                         const PaneListedDraw& draw) {
    const PaneListAxis axis = MakePaneListAxis(MakePaneBarAxis(chart, series.GetBarCount()));
    // A list shows one indicator in one place: the kind's list follows the
    // pane indicator it was last compiled for.
    SettingsFingerprint settings = draw.settings;
    settings.Add(indicator.type);
    settings.Add(indicator.pane);
    settings.Add(indicator.position);
    // plotRight is in the key because list x is measured from it; scroll and spacing stay out,
    // since the transform carries them.
    settings.Add(axis.plotRight);
    settings.Add(series.IsHeikinAshi() ? 1 : 0);
    if (draw.probe) {
        for (const int bar : PaneListProbeBars(lastBar, draw.firstBar)) {
            // Each probe goes in by its bit pattern, so 0.0 and -0.0 give different keys.
            settings.Add(std::bit_cast<long long>(draw.probe(bar)));
        }
    }
    OverlayListKey key;
    key.barCount = axis.barCount;
    key.lastBar = lastBar;
    key.settings = settings.Value();
    key.timeFrameMode = chart.GetTimeFrameMode();
    key.timeFrameMinutes = chart.GetTimeFrameMinutes();

    ListedDraw listed;
    listed.slot = LayerSlot(chart.GetLayerCaches(), draw.layer);
    listed.key = key;
    // These lambdas capture locals by reference, so they hold only during this call; the transform
    // ignores its flag.
    listed.transform = [&](bool) { return PaneListTransform(axis, draw.rows); };
    const auto drawRange = [&](int newest, int oldest) {
        if (newest < oldest) {
            return;
        }
        if (draw.drawBars) {
            draw.drawBars(newest, oldest);
            return;
        }
        for (int bar = newest; bar >= oldest; --bar) {
            draw.drawBar(bar);
        }
    };
    listed.newest = [&] { drawRange(lastBar, std::max(lastBar, draw.firstBar)); };
    listed.older = [&] { drawRange(lastBar - 1, draw.firstBar); };
    DrawThroughList(renderer.Target(), rect, listed);
    glTranslated(0.0, 0.0, kLayerStep);
}

void DrawPaneInListUnits(ChartRendererGL& renderer, CChart& chart, const TRAPI::DrawnData& series,
                         const RECT& rect, const PaneRows& rows, const std::function<void()>& draw) {
    const PaneListAxis axis = MakePaneListAxis(MakePaneBarAxis(chart, series.GetBarCount()));
    // Without a finite transform nothing is drawn, yet the layer step below is still taken, so
    // later layers keep their depth.
    if (const std::optional<ListTransform> transform = PaneListTransform(axis, rows)) {
        const GL::MatrixScope matrix;
        const GL::ScissorScope scissor(rect, renderer.Target().GetViewport());
        glTranslated(transform->translateX, transform->translateY, 0.0);
        glScaled(transform->scaleX, transform->scaleY, 1.0);
        draw();
    }
    glTranslated(0.0, 0.0, kLayerStep);
}

LOGPEN PaneLinePen(const LOGPEN& pen) {
    return OverlayGLPen(pen);
}

void ValueSegment(GL::DrawContext& dc, double x0, double v0, double x1, double v1) {
    if (!IsDrawableValue(v0) || !IsDrawableValue(v1)) {
        return;
    }
    dc.MoveTo(x0, v0);
    dc.LineTo(x1, v1);
}

PaneRows RowsOf(const VolumeScale& scale) {
    // The counts stand on a base 3 pixels above the pane's bottom, lifted by
    // 3 counts: c lies at bottom - 3 - S (c - 3), S = h / max.
    const double perUnit = ScaleOf(scale.h, scale.max);
    const double base = scale.top + scale.h + 1.0 - 3.0;
    return PaneRows{base + 3.0 * perUnit, -perUnit};
}

void ValueSegments(GL::DrawContext& dc, const LOGPEN& pen, const PaneListAxis& list, int newest, int oldest,
                   const std::function<double(int bar)>& value) {
    // A null pen draws nothing, and the values are not even read.
    if ((pen.lopnStyle & PS_STYLE_MASK) == PS_NULL || newest < oldest) {
        return;
    }
    dc.SelectPen(pen);
    dc.ApplyPen();
    glBegin(GL_LINES);
    // Walking leftwards, this segment's left value is the next one's right.
    double right = value(newest);
    for (int bar = newest; bar >= oldest; --bar) {
        // value is called once per bar and also for oldest - 1, the left end of the oldest
        // segment: oldest 1 reads bar 0.
        const double left = value(bar - 1);
        if (IsDrawableValue(left) && IsDrawableValue(right)) {
            glVertex2d(list.Point(bar - 1), left);
            glVertex2d(list.Point(bar), right);
        }
        right = left;
    }
    glEnd();
}

void ValueBar(GL::DrawContext& dc, double slotEnd, double value, COLORREF fill) {
    if (!IsDrawableValue(value)) {
        return;
    }
    // With slotEnd 795 the bar spans 791 to 795.
    const double left = slotEnd - (kPaneListStep - 1.0);
    // A quad of zero height would show nothing, hence the line.
    if (value == 0.0) {
        dc.MoveTo(left, 0.0);
        dc.LineTo(slotEnd, 0.0);
        return;
    }
    dc.FillQuad(left, slotEnd, 0.0, value, GL::Color::FromColorRef(fill));
}

void FillToZero(double x0, double v0, double x1, double v1, COLORREF fill) {
    if (!IsDrawableValue(v0) || !IsDrawableValue(v1)) {
        return;
    }
    glColor3ub(GetRValue(fill), GetGValue(fill), GetBValue(fill));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if ((v0 > 0.0 && v1 < 0.0) || (v0 < 0.0 && v1 > 0.0)) {
        // Linear interpolation: x0 0, v0 2, x1 5 and v1 -3 cross at 0 + 5 x 2 / 5 = 2.
        const double crossing = x0 + (x1 - x0) * v0 / (v0 - v1);
        glBegin(GL_TRIANGLES);
        glVertex2d(x0, 0.0);
        glVertex2d(x0, v0);
        glVertex2d(crossing, 0.0);
        glVertex2d(crossing, 0.0);
        glVertex2d(x1, v1);
        glVertex2d(x1, 0.0);
        glEnd();
        return;
    }
    // Values of one sign, or with either one exactly 0, fill as one quad.
    glBegin(GL_QUADS);
    glVertex2d(x0, 0.0);
    glVertex2d(x0, v0);
    glVertex2d(x1, v1);
    glVertex2d(x1, 0.0);
    glEnd();
}

void InFront(int lines, const std::function<void()>& draw) {
    // The translation is undone after draw(), so the net depth is unchanged.
    glTranslated(0.0, 0.0, kLineDepthStep * lines);
    draw();
    glTranslated(0.0, 0.0, -kLineDepthStep * lines);
}

void DrawPaneThresholdsGL(ChartRendererGL& renderer, const PaneIndicatorData& data, const RECT& rect,
                          const std::function<ThresholdPlace(double level, int unit)>& place) {
    ForEachShownThreshold(data, [&](double level, int unit, const LOGPEN& pen) {
        const ThresholdPlace at = place(level, unit);
        // A level whose y makes no pixel is skipped.
        if (const std::optional<int> y = ToPixel(at.y)) {
            renderer.DrawThresholdLine(rect.left, rect.right, *y, at.label, pen);
        }
    });
}

}  // namespace render
