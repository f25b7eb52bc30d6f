#pragma once

// The drawing steps the OpenGL pane drawers share. A pane's display list
// holds its older bars in list units: x in steps of 5 per bar, the last
// drawn bar a's slot ending at R - 5 (D - a) (R the price area's right edge,
// D the series' last bar), so bar i's slot ends at R - 5 (D - i); y is the
// indicator's value itself. The transform of the moment maps both onto the
// pane as the GDI twin places them, so scrolling, zooming, a new visible
// range and a new pane height never rebuild a list; a new bar, another last
// drawn bar, other settings or another place of the indicator do.

#include <functional>
#include <optional>
#include <vector>

#include "gl/ChartLayerCaches.h"
#include "platform/WinTypes.h"
#include "render/OverlayListKeys.h"
#include "render/OverlayScale.h"
#include "render/PaneScale.h"

class ChartRendererGL;
class CChart;
struct PaneIndicator;

namespace GL {
class DrawContext;
}  // namespace GL

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace render {

class PaneIndicatorData;
struct ZeroCentredScale;
struct CciScale;
struct VolumeScale;

inline constexpr double kPaneListStep = 5.0;

// Where bars lie in list units.
struct PaneListAxis {
    int plotRight = 0;
    int scrollX = 0;
    int spacing = 1;
    int barCount = 0;

    // The right end of bar i's slot.
    double SlotEnd(int bar) const { return plotRight - kPaneListStep * (barCount - 1 - bar); }
    // The bar's point, the centre of its slot.
    double Point(int bar) const { return SlotEnd(bar) - kPaneListStep / 2; }
};
PaneListAxis MakePaneListAxis(const PaneBarAxis& axis);

// How a pane maps a value onto a row: y = offset + factor x v.
struct PaneRows {
    double offset = 0.0;
    double factor = -1.0;

    double Y(double value) const { return offset + factor * value; }
};
// The line panes' scale: (high - v) x h / range + top.
PaneRows RowsOf(const PaneValueScale& scale);
// The zero-centred scale: +M at its top, -M span pixels below.
PaneRows RowsOf(const ZeroCentredScale& scale);
// The CCI's fixed scale, one pixel lower than the frame's.
PaneRows RowsOf(const CciScale& scale);
// The volume counts: 0 on a base 3 pixels above the pane's bottom (lifted
// by 3 counts), the highest count about 2 pixels above the pane's top.
PaneRows RowsOf(const VolumeScale& scale);

// The transform that takes list units onto the pane: list x R lands on R +
// scroll and a step of 5 becomes one bar spacing; a value lands on its row.
// Nothing when it is not finite.
std::optional<ListTransform> PaneListTransform(const PaneListAxis& axis, const PaneRows& rows);

// The chart's display list of a pane indicator's type code (0 to 28); the
// accumulation/distribution line's is AD.
ChartLayer PaneLayerOf(int type);

// A pane indicator's drawing through its kind's list.
struct PaneListedDraw {
    ChartLayer layer = ChartLayer::RSI;
    // The settings that change what the list holds.
    SettingsFingerprint settings;
    PaneRows rows;
    // Bar i's part in list units (bars from firstBar up to the last drawn).
    std::function<void(int bar)> drawBar;
    // Or, drawing many bars at once: the parts of the bars from newest down
    // to oldest.
    std::function<void(int newest, int oldest)> drawBars;
    int firstBar = 1;
    // The values the list holds, sampled at a few bars into the list's key:
    // a new calculation (another period, say) over the same bars compiles
    // the list again. Nothing: only the settings above count.
    std::function<double(int bar)> probe;
};

// The bars whose values a list's key samples: the newest bar in the list
// and eight more spread down to the first.
std::vector<int> PaneListProbeBars(int lastBar, int firstBar);

// Clipped to the pane's rectangle, under the transform: the last drawn bar
// at once, the older ones through the kind's list, compiled first when it is
// stale. Then one layer step towards the viewer, not taken back.
void DrawPaneThroughList(ChartRendererGL& renderer, CChart& chart, const TRAPI::DrawnData& series,
                         const PaneIndicator& indicator, const RECT& rect, int lastBar,
                         const PaneListedDraw& draw);

// Clipped to the pane's rectangle, under the same transform, what draw()
// draws in list units, without a list (for the panes that walk only the
// visible bars). Then one layer step towards the viewer.
void DrawPaneInListUnits(ChartRendererGL& renderer, CChart& chart, const TRAPI::DrawnData& series,
                         const RECT& rect, const PaneRows& rows, const std::function<void()>& draw);

// The pen of a pane line: geometric in the indicator's style, at least one
// pixel wide.
LOGPEN PaneLinePen(const LOGPEN& pen);

// A segment between two values in list units, skipped when either has none.
void ValueSegment(GL::DrawContext& dc, double x0, double v0, double x1, double v1);

// The segments of one line from bar `newest` down to `oldest` (each joining
// bar i - 1 to bar i) in the pen, as one batch; a bar without a value breaks
// the line.
void ValueSegments(GL::DrawContext& dc, const LOGPEN& pen, const PaneListAxis& list, int newest, int oldest,
                   const std::function<double(int bar)>& value);

// A histogram bar in list units: four of its slot's five units wide, from
// the zero line to the value, filled in the colour; a value of exactly 0
// as a line along the zero line in the current pen. Nothing for a bar
// without a value.
void ValueBar(GL::DrawContext& dc, double slotEnd, double value, COLORREF fill);

// The area between the segment from (x0, v0) to (x1, v1) and the zero
// line, filled in the colour; a segment that crosses zero fills the two
// triangles on either side of the crossing.
void FillToZero(double x0, double v0, double x1, double v1, COLORREF fill);

// Each further line of a pane lies this much nearer than the one before, so
// that it is drawn over it as in the GDI view; well inside one layer step.
inline constexpr double kLineDepthStep = 0.004;
// Draws what draw() draws `lines` line steps nearer.
void InFront(int lines, const std::function<void()>& draw);

// Threshold lines 1 to 4 of the usual parameter ids (shown flag, level,
// unit and pen under 100 to 103) through the renderer's threshold line:
// place(level, unit) answers where each shown one lies and what it reads.
void DrawPaneThresholdsGL(ChartRendererGL& renderer, const PaneIndicatorData& data, const RECT& rect,
                          const std::function<ThresholdPlace(double level, int unit)>& place);

}  // namespace render
