// The legend of an indicator pane: one entry row per indicator in the pane,
// and beside the pane, in the price-ruler column, the active indicator's
// scale labels and one label row per indicator that the mouse can press and
// drag.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/GdiCanvas.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneLegendRows.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/TradingApi.h"

namespace {

// An entry's reads from the chart's series, keyed by the chart and the
// entry's place.
class SeriesLegendSource final : public render::LegendEntrySource {
public:
    SeriesLegendSource(TRAPI::DrawnData& series, std::uint32_t chartId, const PaneIndicator& indicator,
                       int shownBar, int lastBar)
        : m_series(series),
          m_chartId(chartId),
          m_pane(indicator.pane),
          m_slot(indicator.position),
          m_shownBar(shownBar),
          m_lastBar(lastBar) {}

    double Value(int seriesCode) override {
        return m_series.IndicatorValue(m_chartId, seriesCode, m_pane, m_slot, m_shownBar);
    }
    int Int(int type, int paramId) override {
        return m_series.IndicatorInt(m_chartId, type, m_pane, m_slot, true, paramId, 0);
    }
    bool Bool(int type, int paramId) override {
        return m_series.IndicatorBool(m_chartId, type, m_pane, m_slot, true, paramId, false);
    }
    COLORREF PenColor(int type, int paramId) override {
        return m_series.IndicatorPen(m_chartId, type, m_pane, m_slot, true, paramId, LOGPEN{}).lopnColor;
    }
    std::int64_t VolumeFigure(bool intraday) override {
        // Read through a locked view: the series' shared cursor stays where
        // it is.
        const TRAPI::LockedBars bars = m_series.LockBars();
        if (m_lastBar < 0 || static_cast<std::size_t>(m_lastBar) >= bars.size()) {
            return 0;
        }
        const PriceRecord& bar = bars[static_cast<std::size_t>(m_lastBar)];
        return intraday ? bar.GetIntradayVolume() : bar.GetVolume();
    }

private:
    TRAPI::DrawnData& m_series;
    std::uint32_t m_chartId;
    int m_pane;
    int m_slot;
    int m_shownBar;
    int m_lastBar;
};

// The bar the entries show: the one before the last drawn bar with a broker
// account (its last bar is still forming), else the last drawn bar.
int ShownBar(int lastBar) {
    const std::shared_ptr<TRAPI::TradingApi> api = TRAPI::ApplicationTradingApi();
    const int shown = api && api->IsBrokerAccount() ? lastBar - 1 : lastBar;
    return shown < 0 ? 0 : shown;
}

// The strategy the series' Auto Pilot trades. The series' engine does not
// tell its strategy's system, pane and slot yet, so no entry carries the
// marker until it does.
std::optional<render::AutoTradeTarget> AutoTradeTargetOf(const TRAPI::DrawnData& /*series*/) {
    return std::nullopt;
}

bool Contains(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

void ChartRendererGDI::DrawPaneLegend(int lastBar, int paneIndex, int mouseX, int mouseY, bool highlight) {
    if (!m_chart) {
        return;
    }
    const IndicatorPane* pane = m_chart->GetPane(paneIndex);
    if (pane == nullptr) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const chart::ChartPreferences& prefs = m_chart->GetPreferences();
    const IndicatorPane::Rect& bounds = pane->GetRect();
    const RECT& ruler = m_chart->GetRect(kRegionPriceRuler);
    const render::LabelRowColors rowColors = render::MakeLabelRowColors(prefs.COLOR_RULER_BG);

    // The column covers what the price ruler drew beside the pane.
    m_target.FillSolidRect(RECT{ruler.left, bounds.top, ruler.right, bounds.bottom}, prefs.COLOR_RULER_BG);

    // Entries never reach outside the pane: long ones are cut, not wrapped.
    const plat::GdiRegion paneClip =
        plat::CreateRectRgn(bounds.left, bounds.top, bounds.right, bounds.bottom);
    m_target.SelectClipRgn(&paneClip);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    m_target.SetBkMode(TRANSPARENT);
    m_target.SelectFont(prefs.FONT_OVERLAY_HUD);
    int textHeight = m_target.GetTextMetrics().tmHeight;

    render::ScaleLabelPair shownLabels;
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (prefs.BOOL_CHART_SHOW_HUD && series) {
        const std::uint32_t chartId = static_cast<std::uint32_t>(m_chart->GetChartId());
        const int shownBar = ShownBar(lastBar);
        const render::LegendEntryFacts facts{m_chart->GetTimeFrameMode(), m_chart->GetPriceDecimals()};
        const std::optional<render::AutoTradeTarget> target = AutoTradeTargetOf(*series);
        const auto measure = [this](std::string_view text) { return m_target.GetTextExtent(text).cx; };
        int row = 0;
        for (int position = 0; position < pane->GetIndicatorCount(); ++position) {
            const PaneIndicator* indicator = pane->GetIndicator(position);
            if (indicator == nullptr) {
                break;
            }
            SeriesLegendSource source(*series, chartId, *indicator, shownBar, lastBar);
            const std::optional<render::LegendEntry> entry =
                render::BuildLegendEntry(indicator->type, facts, source);
            if (!entry) {
                continue;
            }
            const int y =
                render::LegendRowTop(bounds.top, bounds.bottom, row, textHeight, prefs.BOOL_CHART_HUD_POS);
            if (position == pane->GetActiveEntry()) {
                const std::pair<std::string, std::string>& pair = ScaleLabels(indicator->type);
                shownLabels = render::RulerScaleLabels(entry->labels, {pair.first, pair.second});
            }
            const bool marker = render::ShowsAutoTradingMarker(*entry, target, paneIndex, position);
            for (const render::PlacedLegendPiece& piece :
                 render::PlaceLegendPieces(*entry, marker, measure)) {
                m_target.SetTextColor(piece.color);
                m_target.TextOut(bounds.left + piece.x, y, piece.text);
            }
            ++row;
        }
    }

    // The ruler column, drawn whether or not the entries are.
    m_target.SelectFont(prefs.FONT_RULER_FG);
    textHeight = m_target.GetTextMetrics().tmHeight;
    const int count = pane->GetIndicatorCount();
    const render::RulerColumnLayout column =
        render::LayoutRulerColumn(ruler.left, ruler.right, bounds.top, bounds.bottom, textHeight, count);
    const plat::GdiRegion columnClip =
        plat::CreateRectRgn(column.column.left, column.column.top, column.column.right, column.column.bottom);
    m_target.SelectClipRgn(&columnClip);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    // The column's lines take the ruler's text colour.
    m_target.SelectPen(plat::CreatePen(PS_SOLID, 1, prefs.COLOR_RULER_FG));

    RECT topCell = column.topCell;
    m_target.DrawText(shownLabels.top, topCell, DT_RIGHT);
    RECT bottomCell = column.bottomCell;
    m_target.DrawText(shownLabels.bottom, bottomCell, DT_RIGHT);
    m_target.MoveTo(column.bottomCell.left, column.bottomCell.top);
    m_target.LineTo(column.bottomCell.right, column.bottomCell.top);

    const bool pressedPane = paneIndex == m_chart->GetActivePane();
    const bool leftButtonDown = m_chart->GetDragFlags().buttonHeld;
    for (int i = 0; i < static_cast<int>(column.labelRows.size()); ++i) {
        const PaneIndicator* indicator = pane->GetIndicator(i);
        RECT cell = column.labelRows[static_cast<std::size_t>(i)];
        render::LabelRowState rowState;
        rowState.highlight = highlight;
        rowState.active = i == pane->GetActiveEntry();
        rowState.pressedPane = pressedPane;
        rowState.pressedRow = i == m_chart->GetActiveEntry();
        rowState.mouseInside = Contains(cell, mouseX, mouseY);
        rowState.leftButtonDown = leftButtonDown;
        for (const COLORREF fill : render::LabelRowFills(rowState, rowColors)) {
            m_target.FillSolidRect(cell, fill);
        }
        m_target.DrawText(render::LabelRowText(indicator != nullptr ? indicator->type : -1), cell, DT_CENTER);
        m_target.MoveTo(cell.left, cell.top);
        m_target.LineTo(cell.right, cell.top);
    }

    if (paneIndex != m_chart->GetPaneCount() - 1) {
        m_target.SelectPen(PaneSeparatorPen());
        m_target.MoveTo(ruler.left, bounds.top);
        m_target.LineTo(ruler.right, bounds.top);
    }
}
