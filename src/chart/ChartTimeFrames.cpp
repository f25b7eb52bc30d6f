// The chart's nine time-frame modes and the change between them.
#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "foundation/UpdateHints.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"
#include "trading/TradingApi.h"

namespace {

// Symbols of this form keep the frame they have: no intraday series for them.
bool KeepsItsFrame(const std::string& symbol) {
    // Matches five characters ending in 'X'; SetTimeFrame restores the previous mode when such a
    // symbol is set below kDailyMode.
    return symbol.size() == 5 && symbol[4] == 'X';
}

}  // namespace

int CChart::GetTimeFrameMode() const {
    return m_prefs.timeFrameMode;
}

int CChart::GetTimeFrameMinutes() const {
    const int mode = GetTimeFrameMode();
    // Custom modes read m_customMinutes; daily, weekly and monthly give 1440, five times that and
    // twenty times that; the ninth mode gives -1 and any other mode 0.
    if (mode >= 0 && mode < kCustomFrames) {
        return m_customMinutes[mode];
    }
    switch (mode) {
        case kDailyMode:
            return 1440;
        case kWeeklyMode:
            return 7200;
        case kMonthlyMode:
            return 28800;
        case kNinthMode:
            return -1;
        default:
            return 0;
    }
}

int CChart::GetCustomTimeFrameMinutes() const {
    const int mode = GetTimeFrameMode();
    return mode >= 0 && mode < kCustomFrames ? m_customMinutes[mode] : -1;
}

void CChart::SetTimeFrame(const int& mode) {
    if (mode < 0) {
        return;
    }
    // An auto-traded series asks first: No changes nothing, while Yes turns autopilot off using
    // the old frame's minutes, which are read before the mode changes.
    if (const auto series = GetChartData(); series && series->IsAutoTraded() && mode != GetTimeFrameMode()) {
        const int answer = plat::Services::GetPrompter().MessageBox(
            "You can not change the Chart's Time Frame for a\nsystem you are auto trading.\n\n"
            "Would you like to turn Autopilot off?\n",
            "Auto Trade Error", MB_YESNO);
        if (answer != IDYES) {
            return;
        }
        marketdata::SetAutoPilot(*series, TradingInterface().get(), GetSymbol(), GetTimeFrameMinutes(),
                                 false);
    }
    ChartDocument* document = m_document;
    if (!document) {
        return;
    }
    DeselectAllTools();
    const int previous = GetTimeFrameMode();
    m_prefs.timeFrameMode = mode;
    // Below daily, a symbol that keeps its frame returns to the previous mode, though the rest of
    // the switch still runs.
    if (mode < kDailyMode && KeepsItsFrame(GetSymbol())) {
        m_prefs.timeFrameMode = previous;
    }
    // The new mode has its own spacing and bars, so the view returns to the end and the range is
    // recomputed.
    m_scrollToEnd = true;
    InvalidatePriceRange();
    const auto series = GetChartData();
    if (series) {
        series->ResetIndicator(static_cast<std::uint32_t>(m_chartId), -1, 0, 0, true);
    }
    // A maximized layout stays maximized, now on this chart.
    if (document->GetMaximizedChartId() >= 0) {
        document->SetMaximizedChartId(m_chartId);
    }
    document->SetActiveChart(m_chartId);
    document->UpdateAllViews(kHintChartPage, &m_chartId);
    document->UpdateAllViews(kHintOrderChanged, nullptr);
    const int nothing = kSelectNothing;
    document->UpdateAllViews(kHintSelection, &nothing);
    // Unless autofollow play is on, the play date is applied again to the loaded bars.
    if (series && series->GetBarCount() > 0 && !document->IsAutofollowPlay()) {
        document->ApplyPlayDateAgain();
    }
    if (const auto api = TradingInterface()) {
        if (const HWND window = api->GetMainWindow()) {
            plat::MessageBus::Instance().Post(window, plat::Message{RWM_REFRESH_AP, 1, 0, {}});
        }
    }
    InvalidateAllLists();
    RefreshViews();
}

void CChart::SetTimeFrameFromButton(int mode) {
    ChartDocument* document = m_document;
    // Unlike SetTimeFrame, this rejects modes at or above kModes; it then clears the selected
    // overlay and reports a settings change.
    if (mode < 0 || mode >= kModes || !document) {
        return;
    }
    SetTimeFrame(mode);
    m_selectedOverlay = -1;
    const int changed = kSelectSettingsChanged;
    document->UpdateAllViews(kHintSelection, &changed);
}
