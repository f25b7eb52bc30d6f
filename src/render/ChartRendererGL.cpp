#include "render/ChartRendererGL.h"

#include <optional>
#include <utility>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/BitmapFont.h"
#include "gl/Color.h"
#include "gl/DrawContext.h"
#include "gl/FontCache.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "platform/TextMetrics.h"
#include "render/ChartFrameMath.h"
#include "trading/TradingApi.h"

namespace {

// The overlays lie this many steps in front of the time scale; coming back
// by one step fewer, the layers after them go on just above the time scale.
constexpr int kOverlaySteps = 20;
// The corner mark lies in front of everything else of the tile.
constexpr int kCornerMarkSteps = 100;

}  // namespace

ChartRendererGL::ChartRendererGL(GL::RenderContext& target, const RECT& tile, KOVDoc& document, int chartId,
                                 std::shared_ptr<TRAPI::TradingApi> api, bool buttonStrip)
    : m_target(target), m_document(document), m_api(std::move(api)), m_chartId(chartId) {
    m_chart = render::FindChartToDraw(m_document, chartId, m_header);
    if (m_chart && !m_header.suspended) {
        ApplyLayout(buttonStrip, tile);
    }
}

ChartRendererGL::~ChartRendererGL() = default;

std::pair<std::string, std::string>& ChartRendererGL::ScaleLabels(int kind) {
    return m_scaleLabels.At(kind);
}

void ChartRendererGL::ApplyLayout(bool buttonStrip, const RECT& tile) {
    if (!m_chart) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectFont(m_chart->GetPreferences().FONT_RULER_FG);
    plat::FontMetrics metrics;
    dc.GetFontMetric(metrics.height);
    metrics.ascent = metrics.height;
    metrics.averageCharWidth = dc.Font().averageWidth;
    const int sampleWidth = dc.GetTextExtent(render::SamplePrice(m_chart->GetPriceDecimals())).cx;
    m_chart->Layout(buttonStrip, tile, metrics, sampleWidth);
}

void ChartRendererGL::Draw(bool active, int mouseX, int mouseY) {
    if (m_header.suspended || !m_chart) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const GL::MatrixScope matrix;
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    const RECT& priceArea = m_chart->GetRect(kRegionPriceArea);

    StepLayers(1);
    dc.FillRect(&priceArea, GL::Color::FromColorRef(prefs.COLOR_CHART_BACKGROUND));

    StepLayers(1);
    m_plotRect = render::PlotRect(priceArea, prefs.FLT_CHART_MARGINS[0], prefs.FLT_CHART_MARGINS[1]);
    if (m_chart->IsScrollToEnd()) {
        m_chart->SetScrollToEnd(false);
        const auto series = m_chart->GetChartData();
        if (series) {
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
    StepLayers(1);
    if (prefs.BOOL_CHART_SCALE_AUTO) {
        m_chart->SetScrollY(0);
        m_chart->InvalidatePriceRange();
    }

    if (m_chart->HasBars()) {
        m_chart->SetDataArrived(true);
        StepLayers(1);
        DrawLayers(mouseX, mouseY, active);
    } else {
        m_chart->SetDataArrived(false);
        DrawNotice(dc);
    }

    // The header and the three window buttons take a step each, and the
    // corner picture lies in front of everything.
    StepLayers(1);
    DrawHeader(active);
    StepLayers(1);
    DrawMinimizeButton(active);
    StepLayers(1);
    DrawMaximizeButton(active);
    StepLayers(1);
    DrawCloseButton(active);
    StepLayers(kCornerMarkSteps);
    DrawDataPicture();
    StepLayers(-(kCornerMarkSteps - 1));
}

void ChartRendererGL::DrawLayers(int mouseX, int mouseY, bool active) {
    if (!m_chart) {
        return;
    }
    // The orders are read first, under their own locks, which come before
    // the data set's and the series' (OrderLabels.h).
    const std::vector<render::OrderSnapshot> orders = render::SnapshotChartOrders(
        *m_chart, m_api.get(), m_document.GetPlayDate(), render::ClosedOrdersShown());
    // The series' lock for the whole sequence: the intake waits until the
    // tile is drawn. The layers' own accessor calls take it again.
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
    const int wanted = m_document.GetPlayCommand() == KOVDoc::kPlayAutofollow
                           ? series->GetBarIndex(plat::OleDate(bars[bars.size() - 1].GetDate()))
                           : series->GetBarIndex(m_document.GetPlayDate());
    const int lastBar = render::ClampLastDrawnBar(wanted, count);
    m_lastDrawnBar = lastBar;
    const bool tools = m_document.GetShowDrawingTools();
    const bool expiration = m_document.GetShowExpirationLines();

    // Slots that draw nothing in this view keep their steps, so every layer
    // lies at its own depth.
    const GL::MatrixScope matrix;
    StepLayers(1);
    StepLayers(1);  // tool backgrounds
    if (tools) {
        DrawToolBackgrounds();
    }
    StepLayers(1);
    DrawPriceBars(lastBar, mouseX, mouseY);
    StepLayers(1);
    DrawTimeScale(lastBar);
    StepLayers(kOverlaySteps);
    DrawOverlays(lastBar);
    StepLayers(-(kOverlaySteps - 1));
    StepLayers(1);
    DrawOverlayLegend(lastBar, mouseX, mouseY);
    StepLayers(1);  // pane backgrounds and time zones, at one depth
    DrawPaneBackgrounds();
    DrawTimeZones();
    if (expiration) {
        StepLayers(1);
        DrawExpiration();
    }
    StepLayers(1);
    DrawPriceRuler();
    StepLayers(1);
    DrawPriceMarkers(mouseX, mouseY);
    StepLayers(1);
    {
        // The pane drawers step towards the viewer as they go; the layers
        // after them start from the panes' slot again.
        const GL::MatrixScope panes;
        DrawIndicatorPanes(lastBar, mouseX, mouseY, active);
    }
    StepLayers(1);
    DrawCursorDateLabel(mouseX, mouseY);
    StepLayers(1);
    {
        const GL::MatrixScope orderLayer;
        DrawOrders(orders);
    }
    StepLayers(1);
    if (tools) {
        DrawAnalysisTools(lastBar);
    }
    StepLayers(1);
    DrawSignalArrows(lastBar);
    StepLayers(1);
    StepLayers(1);
    DrawButtonFace();
    StepLayers(1);
    DrawTimeFrameTabs();
    StepLayers(1);
    DrawPsarHistLabels();
    StepLayers(1);
}

void ChartRendererGL::DrawNotice(GL::DrawContext& dc) {
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    const RECT& priceArea = m_chart->GetRect(kRegionPriceArea);
    const RECT area{priceArea.left, priceArea.top, m_chart->GetRect(kRegionPriceRuler).right,
                    m_chart->GetRect(kRegionTimeAxis).bottom};
    dc.FillRect(&area, GL::Color::FromColorRef(prefs.COLOR_CHART_BACKGROUND));
    dc.SetTextAttrA(render::InverseColor(prefs.COLOR_CHART_BACKGROUND));
    const auto [upper, lower] = render::NoticeHalves(area);
    // The text primitive has no top alignment: the second line, meant for
    // the top of the lower half, sits at its bottom.
    StepLayers(1);
    dc.DrawText(render::kRetrievingDataText, upper, GL::kDtSingleLine | GL::kDtCenter);
    StepLayers(1);
    dc.DrawText(render::ReceivedRecordsText(render::ReceivedBarCount(m_api.get(), m_header.symbol)), lower,
                GL::kDtSingleLine | GL::kDtCenter);
}
