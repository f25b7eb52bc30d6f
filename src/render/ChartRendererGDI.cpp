/*
 * Prepares and runs one draw of a chart tile. The constructor looks the chart up by id, fills the
 * header values, and lays the chart out for the tile unless the chart is missing or suspended.
 * Draw fills the price area, works out the plot rectangle and re-anchors the horizontal scroll
 * when the chart asks for it. It then runs DrawLayers under the series lock, or shows the
 * retrieving-data notice when there are no bars, and ends with the title strip, window buttons and
 * corner mark. ApplyLayout measures the ruler font so that the layout fits the text the ruler will
 * draw.
 */
#include "render/ChartRendererGDI.h"

#include <optional>
#include <utility>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "platform/TextMetrics.h"
#include "render/CanvasStateScope.h"
#include "render/ChartFrameMath.h"
#include "trading/TradingApi.h"

ChartRendererGDI::ChartRendererGDI(plat::GdiCanvas& target, const RECT& tile, KOVDoc& document, int chartId,
                                   std::shared_ptr<TRAPI::TradingApi> api, bool buttonStrip)
    : m_target(target), m_document(document), m_api(std::move(api)), m_chartId(chartId) {
    // FindChartToDraw also fills m_header with the symbol, the suspended flag and the changes.
    // m_chart stays null when the document has no chart of the id, and every drawing method checks
    // for that.
    m_chart = render::FindChartToDraw(m_document, chartId, m_header);
    if (m_chart && !m_header.suspended) {
        // Layout is skipped for a suspended chart, because Draw returns at once for it.
        ApplyLayout(buttonStrip, tile);
    }
}

ChartRendererGDI::~ChartRendererGDI() = default;

std::pair<std::string, std::string>& ChartRendererGDI::ScaleLabels(int kind) {
    return m_scaleLabels.At(kind);
}

void ChartRendererGDI::ApplyLayout(bool buttonStrip, const RECT& tile) {
    if (!m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    m_target.SelectFont(m_chart->GetPreferences().FONT_RULER_FG);
    const TEXTMETRIC text = m_target.GetTextMetrics();
    plat::FontMetrics metrics;
    metrics.height = text.tmHeight;
    metrics.ascent = text.tmAscent;
    metrics.descent = text.tmDescent;
    metrics.averageCharWidth = text.tmAveCharWidth;
    metrics.externalLeading = text.tmExternalLeading;
    // The width is taken with the ruler font selected above, so it matches the ruler's text at the
    // chart's price decimals.
    const int sampleWidth = m_target.GetTextExtent(render::SamplePrice(m_chart->GetPriceDecimals())).cx;
    m_chart->Layout(buttonStrip, tile, metrics, sampleWidth);
}

void ChartRendererGDI::Draw(bool active, int mouseX, int mouseY) {
    if (m_header.suspended || !m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    const RECT& priceArea = m_chart->GetRect(kRegionPriceArea);
    m_target.FillSolidRect(priceArea, prefs.COLOR_CHART_BACKGROUND);
    // Uses margins 0 and 1 (top and bottom). The layers and GetPlotRect read the stored result.
    m_plotRect = render::PlotRect(priceArea, prefs.FLT_CHART_MARGINS[0], prefs.FLT_CHART_MARGINS[1]);

    // Scroll-to-end is a one-shot request. It is cleared before use, so later draws keep the
    // user's scroll.
    if (m_chart->IsScrollToEnd()) {
        m_chart->SetScrollToEnd(false);
        const auto series = m_chart->GetChartData();
        if (series) {
            // In autofollow the anchor is the last bar's date; otherwise it is the play date, so
            // replay keeps the played bar in view.
            const int anchor = m_document.GetPlayCommand() == KOVDoc::kPlayAutofollow
                                   ? series->GetBarIndex(series->GetLastDate())
                                   : series->GetBarIndex(m_document.GetPlayDate());
            // An anchor so far outside the data that the scroll leaves int
            // keeps the scroll as it was.
            if (const auto scroll =
                    render::ReanchorScrollX(m_plotRect.right - m_plotRect.left, prefs.FLT_CHART_MARGINS[2],
                                            series->GetBarCount(), anchor, m_chart->GetBarSpacingValue())) {
                m_chart->SetScrollX(*scroll);
            }
        }
    }
    if (prefs.BOOL_CHART_SCALE_AUTO) {
        m_chart->SetScrollY(0);
        m_chart->InvalidatePriceRange();
    }

    // The data-arrived flag follows the bar count on every draw, so it turns false again if the
    // bars go away.
    if (m_chart->HasBars()) {
        m_chart->SetDataArrived(true);
        DrawLayers(mouseX, mouseY, active);
    } else {
        m_chart->SetDataArrived(false);
        DrawNotice();
    }
    // Outside the series' lock: the chrome reads no bars.
    DrawHeader(active);
    DrawMinimizeButton(active);
    DrawMaximizeButton(active);
    DrawCloseButton(active);
    DrawCornerMark();
}

void ChartRendererGDI::DrawLayers(int mouseX, int mouseY, bool active) {
    if (!m_chart) {
        return;
    }
    // The series' lock for the whole sequence: the intake waits until the
    // tile is drawn. The layers' own accessor calls take it again, and they
    // reach the series through the chart, which takes the data set's lock:
    // so the set's lock is taken first, in the order the intake takes both,
    // and a layer never waits for the set while holding the series.
    // The orders are read first, under their own locks, which come before
    // the data set's and the series' (OrderLabels.h).
    const std::vector<render::OrderSnapshot> orders = render::SnapshotChartOrders(
        *m_chart, m_api.get(), m_document.GetPlayDate(), render::ClosedOrdersShown());
    const std::optional<render::LockedSeries> locked =
        render::LockChartSeries(*m_chart, m_api.get(), m_header.symbol);
    if (!locked) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData>& series = locked->series;
    const TRAPI::LockedBars& bars = locked->bars;
    const int count = static_cast<int>(bars.size());
    if (count == 0) {
        return;
    }
    // The play date's index may lie outside 0 .. count - 1, so ClampLastDrawnBar bounds it against
    // count. In autofollow with 500 bars the wanted bar is 499.
    const int wanted = m_document.GetPlayCommand() == KOVDoc::kPlayAutofollow
                           ? count - 1
                           : series->GetBarIndex(m_document.GetPlayDate());
    const int lastBar = render::ClampLastDrawnBar(wanted, count);
    // Kept for GetLastDrawnBar. It stays -1 if the sequence returned earlier because there was no
    // lock or no bars.
    m_lastDrawnBar = lastBar;

    // Painter's order: pane backgrounds and tool fills first, then rulers and scales, price bars
    // before overlays and panes, then orders and tools over them, and the frame pieces last.
    DrawPaneBackgrounds();
    if (m_document.GetShowDrawingTools()) {
        DrawAnalysisToolBackgrounds();
    }
    DrawPriceRuler();
    DrawTimeScale(mouseX, mouseY);
    DrawTimeZones();
    if (m_document.GetShowExpirationLines()) {
        DrawExpiration();
    }
    DrawStartMarker();
    DrawPriceBars(lastBar, mouseX, mouseY);
    DrawOverlays(lastBar);
    DrawOverlayLegend(lastBar, mouseX, mouseY);
    DrawIndicatorPanes(lastBar, mouseX, mouseY, active);
    DrawPriceMarkers(mouseX, mouseY);
    DrawCursorDateLabel(mouseX, mouseY);
    DrawOrders(orders);
    if (m_document.GetShowDrawingTools()) {
        DrawAnalysisTools(lastBar);
    }
    DrawSignalArrows(lastBar);
    DrawButtonFace();
    DrawTimeFrameTabs();
    DrawPsarHistLabels();
}

void ChartRendererGDI::DrawNotice() {
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    const RECT& priceArea = m_chart->GetRect(kRegionPriceArea);
    // The notice covers the price area from its left and top to the ruler's right edge and the
    // time axis's bottom.
    const RECT area{priceArea.left, priceArea.top, m_chart->GetRect(kRegionPriceRuler).right,
                    m_chart->GetRect(kRegionTimeAxis).bottom};
    m_target.FillSolidRect(area, prefs.COLOR_CHART_BACKGROUND);
    // The inverse of the background keeps the text readable on any background colour. The previous
    // colour is put back at the end.
    const COLORREF previous = m_target.SetTextColor(render::InverseColor(prefs.COLOR_CHART_BACKGROUND));
    auto [upper, lower] = render::NoticeHalves(area);
    m_target.DrawText(render::kRetrievingDataText, upper, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    m_target.DrawText(render::ReceivedRecordsText(render::ReceivedBarCount(m_api.get(), m_header.symbol)),
                      lower, DT_SINGLELINE | DT_CENTER | DT_TOP);
    m_target.SetTextColor(previous);
}
