// The overlay commands: the price overlays switched on and off, with the
// legend selection and the preference page kept in step, and the guard of
// the overlays an auto-traded strategy may trade.
#include <cstdint>
#include <memory>

#include "chart/CChart.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/ChartCommands.h"
#include "chartview/ChartCommandsAutoTrade.h"
#include "chartview/ChartCommandsTables.h"
#include "foundation/UpdateHints.h"
#include "marketdata/DrawnData.h"
#include "trading/Conn.h"
#include "workspace/KOVDoc.h"

using namespace chart_commands;

bool chart_commands::PivotItemOffered(int id, int mode, chart_views::ViewKind kind) {
    if (kind == chart_views::ViewKind::Gdi) {
        return id != ID_OVERLAY_PIVOTS_INTRADAY || mode != CChart::kDailyMode;
    }
    // None beyond the daily chart, the session pivots on intraday charts
    // only, the weekly and monthly sets on the daily chart only.
    if (mode > CChart::kDailyMode) {
        return false;
    }
    if (id == ID_OVERLAY_PIVOTS_INTRADAY) {
        return mode < CChart::kDailyMode;
    }
    if (id == ID_OVERLAY_PIVOTS_WEEKLY || id == ID_OVERLAY_PIVOTS_MONTHLY) {
        return mode == CChart::kDailyMode;
    }
    return true;
}

void ChartCommands::OnOverlaySwitch(int id) {
    const OverlaySwitch* overlay = OverlaySwitchOf(id);
    if (overlay == nullptr) {
        return;
    }
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        bool& shown = chart->GetPreferences().*(overlay->flag);
        // Only switching a guarded overlay off asks; No leaves everything,
        // the click state included, as it was.
        if (shown && overlay->system >= 0 &&
            !ConfirmAutoTradedChange(*chart, overlay->system, overlay->question)) {
            return;
        }
        shown = !shown;
        if (id == ID_OVERLAY_RED_GREEN_LIGHT) {
            // The lights colour the price bars, which the OpenGL view keeps
            // in a display list.
            chart->InvalidateGLList_PriceBars();
        }
        if (overlay->cacheType >= 0) {
            if (const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData()) {
                series->ResetIndicator(static_cast<std::uint32_t>(chart->GetChartId()), overlay->cacheType,
                                       CChart::kPricePane, CChart::kOverlaySlot, true);
            }
        }
        const int selected = chart->GetSelectedOverlay();
        if (shown || selected == overlay->selectOff || selected == overlay->selectOn) {
            chart->SetSelectedOverlay(shown ? overlay->selectOn : -1);
            m_document.UpdateAllViews(kHintOverlayPage, shown ? overlay->page : kSelectNothing);
        }
        m_document.UpdateAllViews(kHintChartDataChanged);
        if (overlay->system >= 0) {
            m_document.UpdateAllViews(kHintChartSetChanged);
        }
        m_document.SetModifiedFlag(true);
        Render();
    }
    if (overlay->resetsChart) {
        ResetChart();
    }
}

void ChartCommands::OnTimeZones() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        bool& shown = chart->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE;
        shown = !shown;
        m_document.UpdateAllViews(kHintOverlayPage, shown ? kSelectTimeZones : kSelectNothing);
        m_document.SetModifiedFlag(true);
        Render();
    }
    ResetChart();
}

ChartCommandState ChartCommands::OverlayState(int id) const {
    const std::shared_ptr<CChart> chart = ClickedChart();
    if (!chart) {
        return {};
    }
    const int mode = chart->GetTimeFrameMode();
    const chart::ChartPreferences& prefs = chart->GetPreferences();
    if (id == ID_OVERLAY_TIME_ZONES) {
        // The session time zones are offered where the market has them, on
        // intraday frames.
        return {m_document.GetSession().Traits().timeZonesOffered && mode < CChart::kDailyMode, true,
                prefs.BOOL_OVERLAY_SHOW_T_ZONE};
    }
    const OverlaySwitch* overlay = OverlaySwitchOf(id);
    ChartCommandState state{true, true, prefs.*(overlay->flag)};
    switch (id) {
        case ID_OVERLAY_PIVOTS_INTRADAY:
        case ID_OVERLAY_PIVOTS_DAILY:
        case ID_OVERLAY_PIVOTS_WEEKLY:
        case ID_OVERLAY_PIVOTS_MONTHLY:
            state.enabled = PivotItemOffered(id, mode, m_kind);
            break;
        case ID_OVERLAY_HISTORICAL_AVERAGES:
            state.enabled = mode == CChart::kDailyMode;
            break;
        default:
            break;
    }
    return state;
}
