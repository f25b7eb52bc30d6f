// The percent-level oscillator panes: RSI, SRSI, SSTO, PRCR, MFI and ULT.
// Their threshold levels are always percentages; each draws its lines and
// threshold lines in the line-pane frame and nothing else.

#include "chart/IndicatorPane.h"
#include "render/ChartRendererGDI.h"

void ChartRendererGDI::DrawRSI(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 16);
}

void ChartRendererGDI::DrawSRSI(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 17);
}

void ChartRendererGDI::DrawSSTO(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 19);
}

void ChartRendererGDI::DrawPRCR(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 14);
}

void ChartRendererGDI::DrawMFI(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 9);
}

void ChartRendererGDI::DrawULT(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect, 21);
}
