// The percent-level oscillator panes: RSI, SRSI, SSTO, PRCR, MFI and ULT.
// Their threshold levels are always percentages; each draws its lines and
// threshold lines in the line-pane frame and nothing else.

#include "chart/IndicatorPane.h"
#include "render/ChartRendererGDI.h"
#include "render/LinePaneLook.h"

namespace {

using Look = ChartRendererGDI::LinePaneLook;
using render::ThresholdRule;

}  // namespace

void ChartRendererGDI::DrawRSI(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 16;
    look.lines[0] = {16, 0};
    look.high = 1.0;  // the series holds fractions
    look.low = 0.0;
    look.labelFactor = 100.0;
    look.percentRule = ThresholdRule::PercentOfUnitScale;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawSRSI(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 17;
    look.lines[0] = {17, 0};
    // The search only raises high from 0 and lowers low from 10000.
    look.scale = Look::Scale::SearchFromSeeds;
    look.high = 0.0;
    look.low = 10000.0;
    look.labelFactor = 100.0;
    look.percentRule = ThresholdRule::PercentOfUnitScale;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawSSTO(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 19;
    look.lines = {Look::Line{19, 1}, Look::Line{45, 2}};  // %K, then %D over it
    look.lineCount = 2;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawPRCR(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 14;
    look.lines[0] = {14, 0};
    look.high = 0.0;
    look.low = -100.0;
    look.thresholds = Look::Thresholds::PercentRange;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawMFI(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 9;
    look.lines[0] = {9, 0};
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawULT(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 21;
    look.lines[0] = {21, 0};
    look.high = 90.0;  // values outside 10 .. 90 leave the pane and are clipped
    look.low = 10.0;
    DrawLinePane(lastBar, indicator, rect, look);
}
