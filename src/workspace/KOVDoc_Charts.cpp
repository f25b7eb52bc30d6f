// Opening and closing the charts of the workspace, and the reset of a new one.
#include <algorithm>
#include <cctype>

#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"
#include "workspace/WorkspaceSettings.h"
#include "chart/CChart.h"
#include "foundation/DebugTrace.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "trading/TradingApi.h"

namespace {

// The futures broker answers this when its limit of streamed symbols is
// reached.
constexpr int kSymbolLimitAnswer = 300;

// Shows a message box through the platform prompter and returns its answer; callers compare that
// answer with IDYES or IDCANCEL.
int Ask(const std::string& text, const char* caption, UINT style) {
    return plat::Services::GetPrompter().MessageBox(text, caption, style);
}

}  // namespace

// Resets the workspace to empty and always returns true. Views get the starting hint before any
// state is cleared. They get the completion hint only after every chart has been released.
bool KOVDoc::OnNewDocument() {
    DebugTrace("KOVDoc::OnNewDocument()\n");
    m_pathName.clear();
    m_modified = false;
    UpdateAllViews(kHintNewDocumentStarting);

    // The frame may be null, so each frame call below is guarded on its own.
    DocumentFrame* frame = m_session.frame;
    m_singleChartId = -1;
    m_grid.Clear();
    m_tileDragActive = false;
    m_activeChartId = -1;
    m_toolCommand = kPointerCommand;
    // A replay left running would step the new workspace.
    if (frame) {
        frame->KillReplayTimer();
    }
    // Play returns to autofollow, and the frame's button is updated so it shows the same command.
    m_playCommand = kPlayAutofollow;
    if (frame) {
        frame->UpdateAutofollowButton(m_playCommand);
    }
    m_playDirection = 0;
    // The play date moves to server time only when a trading interface exists; otherwise it keeps
    // its previous value.
    if (const auto api = m_session.TradingInterface()) {
        m_playDate = api->GetServerTime();
    }
    m_redrawSuspended = false;

    // Charts are released before the completion hint so views redraw against an empty chart set.
    ReleaseCharts();
    UpdateAllViews(kHintNewDocumentComplete);

    // The flag is cleared whether or not the setting allowed the how-to, so ShowHowTo(false) runs
    // at most once each time the flag is set.
    if (m_showHowTo) {
        if (kShowHowTosSetting.Read()) {
            ShowHowTo(false);
        }
        m_showHowTo = false;
    }
    // The URL and post data are stored before the web window command is posted, so they are in
    // place when that command is handled.
    m_pendingWebUrl = GetDefaultWebUrl();
    m_pendingWebPostData = GetDefaultWebPostData();
    if (frame) {
        DebugTrace("KOVDoc::OnNewDocument posting message\n");
        frame->PostCommand(DocumentFrame::kViewWebWindow);
    }
    DebugTrace("KOVDoc::OnNewDocument() returning TRUE\n");
    return true;
}

// Runs under m_lock. It releases symbol data once per chart, so a symbol shown by two charts is
// released twice. It detaches every chart from the document and then empties all chart maps,
// including the record of closed charts' symbols. Without a trading interface nothing is released,
// but the maps are still cleared.
void KOVDoc::ReleaseCharts() {
    std::lock_guard lock(m_lock);
    if (const auto api = m_session.TradingInterface()) {
        for (const auto& [id, chart] : m_charts) {
            if (chart) {
                api->ReleaseSymbolData(chart->GetSymbol());
            }
        }
    }
    DetachCharts();
    m_charts.clear();
    m_chartsNotDrawn.clear();
    m_symbolGroups.clear();
    m_chartSymbols.clear();
    m_closedChartSymbols.clear();
}

// Clears each chart's document pointer. The maps themselves are left untouched.
void KOVDoc::DetachCharts() {
    for (const auto& [id, chart] : m_charts) {
        if (chart) {
            chart->SetDocument(nullptr);
        }
    }
}

// Drops every backtick and upper-cases the rest. For example, "es`z4" becomes "ESZ4", and a symbol
// made only of backticks becomes empty.
std::string KOVDoc::NormalizeSymbol(const std::string& symbol) {
    std::string normal;
    for (const char c : symbol) {
        if (c != '`') {
            normal += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return normal;
}

// An answer of 0 means unsupported. kSymbolLimitAnswer means over the limit only when the
// interface's traits set symbolLimit. Every other answer is usable, including kSymbolLimitAnswer
// from an interface without that trait.
KOVDoc::SymbolAnswer KOVDoc::ClassifySymbol(TRAPI::TradingApi& api, const std::string& symbol) {
    const int answer = api.CheckSymbol(symbol);
    if (answer == 0) {
        return SymbolAnswer::Unsupported;
    }
    if (answer == kSymbolLimitAnswer && api.Traits().symbolLimit) {
        return SymbolAnswer::OverLimit;
    }
    return SymbolAnswer::Usable;
}

// Returns null when there is no trading interface or the symbol is rejected. The user is told why
// only when not loading, so a workspace being loaded drops unusable symbols silently.
std::shared_ptr<CChart> KOVDoc::AddChart(const std::string& symbol, bool loading, bool inGrid, int mode) {
    const std::string normal = NormalizeSymbol(symbol);
    const auto api = m_session.TradingInterface();
    if (!api) {
        return nullptr;
    }
    const SymbolAnswer answer = ClassifySymbol(*api, normal);
    if (answer == SymbolAnswer::Unsupported) {
        if (!loading) {
            Ask(plat::StrFormat("%s is not a supported symbol.", normal.c_str()), "Invalid Symbol", MB_OK);
        }
        return nullptr;
    }
    if (answer == SymbolAnswer::OverLimit) {
        if (!loading) {
            Ask(plat::StrFormat(
                    "You have reached the maximum number of symbols allowed (%d). Please remove one of "
                    "the other symbols to continue. You are allowed to stream data for a maximum of "
                    "(%d) symbols at any one time. You may, however, open multiple timeframes (ie. 5, "
                    "10, 30 min) for any of the currently opened symbols from the charts tab.",
                    kStreamedSymbolLimit, kStreamedSymbolLimit),
                "Symbol Limit Reached", MB_OK | MB_ICONERROR);
        }
        return nullptr;
    }
    return CreateChart(normal, loading, inGrid, mode);
}

// An empty symbol yields null before any chart is built.
std::shared_ptr<CChart> KOVDoc::CreateChart(const std::string& symbol, bool loading, bool inGrid, int mode) {
    if (symbol.empty()) {
        return nullptr;
    }
    auto chart = std::make_shared<CChart>(m_session.api, symbol, loading, mode);
    EnterChart(chart, loading, inGrid);
    return chart;
}

// The chart goes into m_charts first, because the refresh, the grid placement and the active-chart
// change below all find charts by id. Only the map insertion itself holds m_lock.
void KOVDoc::EnterChart(const std::shared_ptr<CChart>& chart, bool loading, bool inGrid) {
    const int id = chart->GetChartId();
    const std::string symbol = chart->GetSymbol();
    {
        std::lock_guard lock(m_lock);
        m_charts[id] = chart;
    }
    chart->SetDocument(m_chartSide.get());
    RefreshShownCharts();
    if (!loading) {
        SetModifiedFlag();
    }
    if (inGrid) {
        if (!loading) {
            SetActiveChart(id, false);
        }
        // The mode is read before placement, because placement can add cells. If the workspace was
        // in single-chart mode, the new chart becomes the single shown chart.
        const bool singleMode = !IsGridMode();
        PlaceChartInGrid(id, loading);
        if (singleMode) {
            m_singleChartId = id;
        }
    }
    // m_symbolGroups lists every chart id per symbol, so several timeframes of one symbol share a
    // group. m_chartSymbols maps each id back to its symbol.
    m_symbolGroups[symbol].push_back(id);
    m_chartSymbols[id] = symbol;

    if (const auto api = m_session.TradingInterface()) {
        chart->SetPriceDecimals(api->GetPriceDecimals(symbol));
        // If GetSessionHours leaves them unset, start and end stay 0.
        int start = 0;
        int end = 0;
        api->GetSessionHours(symbol, start, end);
        chart->SetTradingHours(start, end);
        api->SubscribeQuotes(symbol);
    }
    if (DocumentFrame* frame = m_session.frame) {
        frame->PostCommand(DocumentFrame::kViewChartsWindow);
    }
    // The opened hint marks only charts the user opened. The created and select hints are sent for
    // loaded charts too.
    if (!loading) {
        UpdateAllViews(kHintChartOpened, id);
    }
    UpdateAllViews(kHintChartCreated, -1);
    UpdateAllViews(kHintSelectChartInList, id);
}

// Holds m_lock throughout, including while prompting. It returns false with nothing removed when
// the id is unknown, when the user keeps autopilot on, or when settling orders of the symbol's
// last chart is declined.
bool KOVDoc::DeleteChart(int id) {
    std::lock_guard lock(m_lock);
    const std::shared_ptr<CChart> chart = GetChart(id);
    if (!chart) {
        return false;
    }
    const std::string symbol = chart->GetSymbol();
    const auto api = m_session.TradingInterface();
    if (const auto series = chart->GetChartData(); series && series->IsAutoTraded()) {
        if (Ask("You can not delete this chart. You\nare auto trading a system on this chart.\n\nWould you "
                "like "
                "to turn Autopilot off?\n",
                "Auto Trade Error", MB_YESNO) != IDYES) {
            return false;
        }
        marketdata::SetAutoPilot(*series, api.get(), symbol, chart->GetTimeFrameMinutes(), false);
    }
    // The count includes this chart, so 1 means it is the symbol's last chart. Only then are its
    // orders settled and its symbol data released. Without an interface, this step is skipped.
    const auto sameSymbol = std::count_if(m_charts.begin(), m_charts.end(), [&](const auto& entry) {
        return entry.second && entry.second->GetSymbol() == symbol;
    });
    if (sameSymbol == 1 && api && !SettleOrdersOfLastChart(*api, symbol)) {
        return false;
    }

    // The symbol's group entry stays in the map even when it becomes empty. The closed id's symbol
    // is kept in m_closedChartSymbols.
    chart->SetDocument(nullptr);
    m_charts.erase(id);
    if (const auto group = m_symbolGroups.find(symbol); group != m_symbolGroups.end()) {
        if (const auto at = std::find(group->second.begin(), group->second.end(), id);
            at != group->second.end()) {
            group->second.erase(at);
        }
    }
    if (const auto entry = m_chartSymbols.find(id); entry != m_chartSymbols.end()) {
        m_closedChartSymbols[id] = entry->second;
        m_chartSymbols.erase(entry);
    }

    // With one chart left, that chart becomes the single and active chart. With more, the last id
    // in m_charts' iteration order replaces the deleted id only where that id was active or
    // single.
    std::vector<int> remaining;
    for (const auto& [chartId, other] : m_charts) {
        if (other) {
            remaining.push_back(chartId);
        }
    }
    if (remaining.size() == 1) {
        m_singleChartId = remaining.front();
        SetActiveChart(remaining.front(), false);
    } else if (remaining.size() > 1) {
        const int highest = remaining.back();
        if (m_activeChartId == id) {
            SetActiveChart(highest, false);
        }
        if (m_singleChartId == id) {
            m_singleChartId = highest;
        }
    }
    // Closes the hole left by the deleted chart's cell.
    CompactGrid();

    UpdateAllViews(kHintSelection, -1);
    UpdateAllViews(kHintChartClosed, id);
    UpdateAllViews(kHintChartDataChanged);
    UpdateAllViews(kHintChartSetChanged);
    RefreshShownCharts();
    if (DocumentFrame* frame = m_session.frame) {
        frame->PostRefreshAutoPilot(0);
    }
    return true;
}

// Both order checks are made before any prompt. For local orders, Yes sends them, No deletes them,
// and Cancel returns false with nothing changed. Declining the trailing prompt returns false.
// Symbol data is released only when true is returned.
bool KOVDoc::SettleOrdersOfLastChart(TRAPI::TradingApi& api, const std::string& symbol) {
    const bool trailing = api.HasTrailingOrders(symbol);
    const bool local = api.HasLocalOrders(symbol);
    if (local) {
        // The settings prefix minus its last character names the broker in the prompt; an empty
        // prefix stays empty.
        std::string broker = api.GetSettingsPrefix();
        if (!broker.empty()) {
            broker.pop_back();
        }
        const int answer =
            Ask(plat::StrFormat(
                    "There are locally held orders. These orders will\nbe deleted when closing this "
                    "chart.\n\nWould you like to send them to %s as entry orders?\n\nYes - Send local "
                    "orders to %s and delete chart.\nNo - Delete local orders and delete chart.\n"
                    "Cancel - Don't make any changes.\n",
                    broker.c_str(), broker.c_str()),
                "Send Local Orders?", MB_YESNOCANCEL | MB_ICONERROR);
        if (answer == IDCANCEL) {
            return false;
        }
        if (answer == IDYES) {
            api.SendLocalOrders(symbol);
        } else {
            api.DeleteLocalOrders(symbol);
        }
    }
    if (trailing) {
        if (Ask("There are trailing stop orders on this chart. These orders\nwill no longer continue to "
                "trail once "
                "this chart is closed.\n\nWould you like to continue and stop trailing now?",
                "Trailing Stop Orders?", MB_YESNO | MB_ICONERROR) != IDYES) {
            return false;
        }
        api.StopTrailingOrders(symbol);
    }
    api.ReleaseSymbolData(symbol);
    return true;
}

// A next id of -1 from the frame shows the web window; any other id shows the chart window and
// becomes active. Without a frame, views are told to select -1.
void KOVDoc::ShowNextChart() {
    DocumentFrame* frame = m_session.frame;
    int next = -1;
    if (frame) {
        frame->PostCommand(DocumentFrame::kViewChartsWindow);
        next = frame->GetNextChartId();
        if (next == -1) {
            frame->PostCommand(DocumentFrame::kViewWebWindow);
        } else {
            frame->PostCommand(DocumentFrame::kViewChartsWindow);
            SetActiveChart(next, false);
        }
    }
    UpdateAllViews(kHintSelectChartInList, next);
}

// Commands from kFirstTimeFrameCommand to kLastTimeFrameCommand inclusive map to timeframe index
// command minus the first, so the first plus 2 gives index 2. Setting the active chart again
// refreshes it with the new timeframe before the rescale hint.
void KOVDoc::SetActiveTimeFrame(int command) {
    const auto chart = GetActiveChart();
    if (!chart || command < kFirstTimeFrameCommand || command > kLastTimeFrameCommand) {
        return;
    }
    chart->SetTimeFrame(command - kFirstTimeFrameCommand);
    SetActiveChart(m_activeChartId, false);
    UpdateAllViews(kHintRescale);
}

// Single-chart mode refreshes only m_singleChartId; grid mode refreshes every chart.
void KOVDoc::RefreshShownCharts() {
    if (!IsGridMode()) {
        RefreshChartViews(m_singleChartId);
        return;
    }
    for (const auto& chart : GetCharts()) {
        RefreshChartViews(chart->GetChartId());
    }
}
