// The price overlays and the price-pane legend of the OpenGL view. The
// moving averages and their channels keep the older segments of their lines
// in the chart's display lists, compiled in list units (OverlayScale.h) and
// replayed under a transform, so that scrolling and zooming only change the
// matrix; the newest segment, which moves with every tick, is drawn beside
// the list each frame.

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "chart/CChart.h"
#include "gl/DisplayList.h"
#include "gl/DrawContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayDrawing.h"
#include "render/OverlayIndicator.h"
#include "render/OverlayLegendLayout.h"
#include "render/OverlayLegendLines.h"
#include "render/OverlayGLLists.h"
#include "render/OverlayGLPen.h"
#include "render/OverlayListKeys.h"
#include "render/OverlayScale.h"

namespace {

// The int parameters of the averages (types, sources, periods, offsets) and
// of the channels (types and sources) that shape their lines.
constexpr int kMovingAverageIntParams = 24;
constexpr int kMAChannelIntParams = 8;

using render::OverlayGLPen;

// The fingerprint of an overlay's pens, int parameters and, for the
// averages, their show settings.
render::SettingsFingerprint LineSettings(const render::OverlayIndicator& overlay,
                                         const std::vector<int>& lines, int intParams) {
    render::SettingsFingerprint settings;
    for (const int line : lines) {
        settings.Add(line);
        settings.Add(overlay.Pen(render::FindMovingAverageLine(line)->penParam));
    }
    for (int param = 0; param < intParams; ++param) {
        settings.Add(overlay.Int(param));
    }
    return settings;
}

// The lines of one listed overlay, following the list protocol: the newest
// segments drawn at once, the older ones from the overlay's list, which is
// compiled first when there is none or it does not show the chart.
void DrawListedOverlayLines(ChartRendererGL& renderer, CChart& chart, int lastBar, ChartLayer layer,
                            const std::vector<int>& lines, const render::SettingsFingerprint& settings) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayScale scale =
        render::ChartOverlayScale(chart, renderer.GetPlotRect(), series->GetBarCount());
    render::ListedDraw draw;
    draw.slot = render::LayerSlot(chart.GetLayerCaches(), layer);
    draw.key = render::OverlayListKeyOf(chart, *series, scale, lastBar, settings);
    draw.transform = [&scale](bool) { return render::OverlayListTransform(scale); };
    draw.newest = [&] {
        for (const int line : lines) {
            renderer.DrawMovingAverageLine(lastBar, line, true);
        }
    };
    draw.older = [&] {
        for (const int line : lines) {
            renderer.DrawMovingAverageLine(lastBar, line, false);
        }
    };
    render::DrawThroughList(renderer.Target(), scale.priceArea, draw);
}

// One moving-average channel: its two lines and its list.
void DrawMAChannel(ChartRendererGL& renderer, CChart& chart, int lastBar, ChartLayer layer,
                   const std::vector<int>& lines) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator channels(*series, static_cast<std::uint32_t>(chart.GetChartId()),
                                            render::kMAChannelsOverlay);
    DrawListedOverlayLines(renderer, chart, lastBar, layer, lines,
                           LineSettings(channels, lines, kMAChannelIntParams));
}

}  // namespace

void ChartRendererGL::DrawOverlays(int lastBar) {
    if (m_chart) {
        render::DrawOverlaysInOrder(*this, *m_chart, lastBar);
    }
}

void ChartRendererGL::DrawMovingAverages(int lastBar) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator averages(*series, m_chart->GetChartId(), render::kMovingAveragesOverlay);
    const std::vector<int> lines = render::ShownMovingAverageLines(averages);
    DrawListedOverlayLines(*this, *m_chart, lastBar, ChartLayer::MA, lines,
                           LineSettings(averages, lines, kMovingAverageIntParams));
}

void ChartRendererGL::DrawMAChannel10x8(int lastBar) {
    if (m_chart) {
        DrawMAChannel(*this, *m_chart, lastBar, ChartLayer::MAC10x8, {7, 8});
    }
}

void ChartRendererGL::DrawMAChannel3x3(int lastBar) {
    if (m_chart) {
        DrawMAChannel(*this, *m_chart, lastBar, ChartLayer::MAC3x3, {9, 10});
    }
}

void ChartRendererGL::DrawMovingAverageLine(int lastBar, int line, bool newest) {
    const std::optional<render::MovingAverageLine> info = render::FindMovingAverageLine(line);
    if (!m_chart || !info) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::OverlayIndicator overlay(*series, m_chart->GetChartId(), info->overlay);
    const LOGPEN pen = overlay.Pen(info->penParam);
    const int offset = info->offsetParam ? overlay.Int(*info->offsetParam) : 0;
    const render::OverlayScale scale = render::ChartOverlayScale(*m_chart, m_plotRect, series->GetBarCount());
    const std::vector<render::ListSegment> segments = render::MovingAverageListSegments(
        lastBar, offset, newest, scale.logScale, [&](int bar) { return overlay.Value(info->series, bar); });
    if (segments.empty()) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const LOGPEN previous = dc.SelectPen(OverlayGLPen(pen));
    for (const render::ListSegment& segment : segments) {
        dc.MoveTo(segment.x0, segment.y0);
        dc.LineTo(segment.x1, segment.y1);
    }
    dc.SelectPen(previous);
}

void ChartRendererGL::DrawMAMax(int lastBar) {
    const std::optional<render::MAMaxLines> maMax =
        m_chart ? render::MAMaxToDraw(*m_chart, m_plotRect, lastBar) : std::nullopt;
    if (!maMax) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const LOGPEN previous = dc.SelectPen(OverlayGLPen(maMax->pen));
    const GL::ScissorScope scissor(maMax->priceArea, m_target.GetViewport());
    for (const render::ScreenSegment& segment : maMax->segments) {
        dc.MoveToPoint(segment.from);
        dc.LineToPoint(segment.to);
    }
    dc.SelectPen(previous);
}

void ChartRendererGL::DrawOverlayLegend(int lastBar, int mouseX, int mouseY) {
    if (!m_chart) {
        return;
    }
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    if (!prefs.BOOL_CHART_SHOW_HUD) {
        return;
    }
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::ScissorScope scissor(area, m_target.GetViewport());
    // Selecting the font resets the text colour, so the font goes first.
    const LOGFONT previousFont = dc.SelectFont(prefs.FONT_OVERLAY_HUD);
    const COLORREF previousColor = dc.SetTextAttrA(prefs.COLOR_RULER_FG);
    int lineHeight = 0;
    dc.GetFontMetric(lineHeight);

    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    // The OpenGL legend shows only while the mouse is over the chart.
    const bool overChart = m_chart->HitTestRegion(mouseX, mouseY, kRegionPriceArea) ||
                           m_chart->HitTestRegion(mouseX, mouseY, kRegionTimeAxis) ||
                           m_chart->PaneFromPoint(mouseX, mouseY) >= 0;
    if (series && overChart) {
        const render::OverlayLegendRequest request{lastBar, mouseX, mouseY, true, m_zigZagStopPrice};
        const auto measure = [&dc](std::string_view text) {
            return static_cast<int>(dc.GetTextExtent(text).cx);
        };
        for (const render::PlacedText& text :
             render::PlacedOverlayLegend(*m_chart, m_document, m_api.get(), *series, request, area,
                                         lineHeight, prefs.BOOL_CHART_HUD_POS, measure)) {
            dc.SetTextAttrA(text.color);
            dc.TextOut(text.x, text.y, text.text);
        }
    }
    dc.SelectFont(previousFont);
    dc.SetTextAttrA(previousColor);
}
