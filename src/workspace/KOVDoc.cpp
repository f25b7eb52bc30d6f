/*
 * Implements the workspace document's view registry, chart lookups and small display and web
 * helpers. Charts live in m_charts keyed by id, and every lookup skips null entries; the symbols
 * of open and closed charts are kept in separate maps. UpdateAllViews tells every view of a
 * change. RefreshChartViews draws only through the views that are ChartViewPort, subject to the
 * document-wide and per-chart suspension that SetRedrawFlag sets. Frame and trading-interface
 * calls go through the session and are skipped when either is absent.
 */
#include "workspace/KOVDoc.h"

#include <algorithm>
#include <cstdio>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "trading/TradingApi.h"
#include "workspace/WorkspaceChartDocument.h"
#include "workspace/WorkspaceSettings.h"

namespace {

// Unreserved characters stay, everything else becomes %XX.
std::string PercentEncode(const std::string& text) {
    // "a b" becomes "a%20b": each byte outside letters, digits and "-_.~" becomes a percent sign
    // and two upper-case hex digits, bytes above 127 included.
    std::string encoded;
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            // Three characters and the terminator fit exactly.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

}  // namespace

KOVDoc::KOVDoc(Session& session)
    : m_session(session), m_showExpirationLines(kShowExpirationDatesSetting.Read()) {
    // Without a trading interface the play date keeps its default value.
    if (const auto api = m_session.TradingInterface()) {
        m_playDate = api->GetServerTime();
    }
    m_chartSide = std::make_unique<WorkspaceChartDocument>(*this);
}

KOVDoc::~KOVDoc() {
    // Shared owners may keep charts after the document goes; detaching them ends their way back to
    // it.
    DetachCharts();
}

ChartDocument& KOVDoc::ChartSide() {
    return *m_chartSide;
}

void KOVDoc::AddView(DocumentView* view) {
    // Null and already registered views are ignored, so each view is told once per hint.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
    }
}

void KOVDoc::RemoveView(DocumentView* view) {
    // Removes every occurrence; a view that was never registered leaves the list unchanged.
    std::erase(m_views, view);
}

void KOVDoc::UpdateAllViews(int hint, const int* value) {
    // A view may leave the document while it is told; walk a copy.
    const std::vector<DocumentView*> views = m_views;
    for (DocumentView* view : views) {
        view->OnUpdate(hint, value);
    }
}

std::string KOVDoc::GetTitle() const {
    return m_pathName.empty() ? std::string(kUntitledTitle) : m_pathName.filename().string();
}

std::shared_ptr<CChart> KOVDoc::GetChart(int id) const {
    const auto found = m_charts.find(id);
    return found != m_charts.end() ? found->second : nullptr;
}

std::shared_ptr<CChart> KOVDoc::GetActiveChart() const {
    return GetChart(m_activeChartId);
}

std::shared_ptr<CChart> KOVDoc::FindChartByName(const std::string& symbol) const {
    if (symbol.empty()) {
        return nullptr;
    }
    // Linear scan in id order, skipping null entries, so the lowest-id match wins.
    for (const auto& [id, chart] : m_charts) {
        if (chart && chart->GetSymbol() == symbol) {
            return chart;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<CChart>> KOVDoc::GetCharts() const {
    std::vector<std::shared_ptr<CChart>> charts;
    for (const auto& [id, chart] : m_charts) {
        if (chart) {
            charts.push_back(chart);
        }
    }
    return charts;
}

std::string KOVDoc::GetChartTitle(int id) {
    const auto open = m_chartSymbols.find(id);
    // An open chart whose stored symbol is empty falls through to the closed-chart map.
    if (open != m_chartSymbols.end() && !open->second.empty()) {
        return open->second;
    }
    const auto closed = m_closedChartSymbols.find(id);
    if (closed == m_closedChartSymbols.end()) {
        return {};
    }
    // Copied before the erase, so a second call for the same closed id returns empty.
    std::string symbol = closed->second;
    m_closedChartSymbols.erase(closed);
    return symbol;
}

std::vector<int> KOVDoc::GetSymbolGroup(const std::string& symbol) const {
    const auto found = m_symbolGroups.find(symbol);
    return found != m_symbolGroups.end() ? found->second : std::vector<int>{};
}

void KOVDoc::RefreshChartViews(int id) {
    if (m_redrawSuspended) {
        return;
    }
    std::vector<int> ids;
    if (GetChart(id)) {
        ids.push_back(id);
    } else if (id == -1) {
        for (const auto& [chartId, chart] : m_charts) {
            if (chart) {
                ids.push_back(chartId);
            }
        }
    }
    // Charts under SetRedrawFlag are dropped before drawing; then each chart view draws each
    // remaining chart, with views as the outer loop.
    std::erase_if(ids, [this](int chartId) { return IsChartRedrawSuspended(chartId); });
    for (ChartViewPort* view : GetChartViews()) {
        for (const int chartId : ids) {
            view->RenderChart(chartId);
        }
    }
}

void KOVDoc::SetRedrawFlag(const CChart* chart, bool flag) {
    if (!chart) {
        m_redrawSuspended = flag;
    } else if (flag) {
        m_chartsNotDrawn.insert(chart->GetChartId());
    } else {
        m_chartsNotDrawn.erase(chart->GetChartId());
    }
}

std::vector<ChartViewPort*> KOVDoc::GetChartViews() const {
    std::vector<ChartViewPort*> views;
    for (DocumentView* view : m_views) {
        // Only views that are also ChartViewPort can render charts; the control panel and other
        // views are left out.
        if (auto* chartView = dynamic_cast<ChartViewPort*>(view)) {
            views.push_back(chartView);
        }
    }
    return views;
}

void KOVDoc::ToggleDisplayFlag(int value) {
    if (value >= 0) {
        m_displayPhase = value;
    }
    // The phase alternates between 0 and 1: with value 0 it becomes 1; with value -1 and phase 1
    // it becomes 0.
    m_displayPhase = (m_displayPhase + 1) % 2;
}

void KOVDoc::ShowHelpTopic(int topic) {
    DocumentFrame* frame = m_session.frame;
    // Help is shown only once the frame exists and at least one view is registered.
    if (frame && !m_views.empty()) {
        frame->ShowHelpTopic(topic);
    }
}

void KOVDoc::ShowHowTo(bool asked) {
    if (DocumentFrame* frame = m_session.frame) {
        frame->ShowHowTo(asked);
    }
}

std::string KOVDoc::GetDefaultWebUrl() {
    return "https://www.talvosoftware.com/";
}

std::string KOVDoc::GetDefaultWebPostData() const {
    const auto api = m_session.TradingInterface();
    // Without an interface or a connection, only the empty email field is sent.
    if (!api || !api->GetConn()) {
        return "email=";
    }
    const TRAPI::Conn& conn = *api->GetConn();
    std::string data = "email=" + PercentEncode(conn.GetUserNameRef());
    // Each listed connection type code adds one server field; any other code adds none.
    switch (conn.GetTypeCode()) {
        case 0x20001:
        case 0x20003:
            data += "&server=STOCKS";
            break;
        case 0x10001:
            data += "&server=FX";
            break;
        case 0x10002:
            data += "&server=PLYX";
            break;
        case 0x30001:
        case 0x30004:
            data += "&server=FUTURES";
            break;
        default:
            break;
    }
    return data;
}

std::optional<bool> KOVDoc::GetTimeFrameCheck(int command) const {
    if (m_activeChartId == -1) {
        return false;
    }
    const auto chart = GetActiveChart();
    if (!chart) {
        return std::nullopt;
    }
    // For command 32891 the check is on when the active chart's mode is 2.
    return chart->GetTimeFrameMode() == command - kFirstTimeFrameCommand;
}

void KOVDoc::ToggleShowExpirationLines() {
    m_showExpirationLines = !m_showExpirationLines;
    // The setting is written at every toggle, so the stored value follows the flag.
    kShowExpirationDatesSetting.Write(m_showExpirationLines);
}
