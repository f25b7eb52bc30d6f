/*
 * Adapts KOVDoc to the ChartDocument interface that the chart model calls, passing most calls
 * straight to the referenced document. A few calls translate as they go. Both the current and the
 * maximized chart id read the document's single chart id. SetActiveChart activates without the
 * quiet flag, so views get a play-date notice when the chart is activated. ApplyPlayDateAgain sets
 * the stored date again, which refreshes the views. GetKeyState falls back to an empty key state
 * when there is no frame.
 */
#include "workspace/WorkspaceChartDocument.h"

#include "workspace/KOVDoc.h"
#include "chart/tools/DrawingTool.h"

// None while the document holds drawing back, so a chart's own refresh waits
// with the document's.
std::vector<ChartViewSink*> WorkspaceChartDocument::GetChartViews() {
    if (m_document.IsRedrawSuspended()) {
        return {};
    }
    const std::vector<ChartViewPort*> views = m_document.GetChartViews();
    return {views.begin(), views.end()};
}

// The chart shown alone is the single chart; -1 in the grid.
int WorkspaceChartDocument::GetCurrentChartId() const {
    return m_document.GetSingleChartId();
}

void WorkspaceChartDocument::UpdateAllViews(int hint, const int* value) {
    m_document.UpdateAllViews(hint, value);
}

int WorkspaceChartDocument::GetMaximizedChartId() const {
    return m_document.GetSingleChartId();
}

void WorkspaceChartDocument::SetMaximizedChartId(int chartId) {
    m_document.SetSingleChartId(chartId);
}

void WorkspaceChartDocument::SetActiveChart(int chartId) {
    m_document.SetActiveChart(chartId, false);
}

bool WorkspaceChartDocument::IsAutofollowPlay() const {
    // This compares the play command, not the date that GetPlayDate returns.
    return m_document.GetPlayCommand() == KOVDoc::kPlayAutofollow;
}

void WorkspaceChartDocument::ApplyPlayDateAgain() {
    // This uses the stored date, not the server time that GetPlayDate gives in Autofollow;
    // SetPlayDate then notifies the views.
    m_document.SetPlayDate(m_document.GetStoredPlayDate());
}

int WorkspaceChartDocument::GetMouseMode() const {
    return m_document.GetToolCommand();
}

void WorkspaceChartDocument::SetMouseMode(int mode) {
    m_document.SetToolCommand(mode);
}

void WorkspaceChartDocument::SetHighlightedBar(int index) {
    m_document.SetHighlightedBar(index);
}

void WorkspaceChartDocument::SetModified() {
    m_document.SetModifiedFlag(true);
}

void WorkspaceChartDocument::SetRedrawSuspended(bool suspended) {
    m_document.SetRedrawSuspended(suspended);
}

QuickOrderSettings WorkspaceChartDocument::GetQuickOrderSettings() const {
    // The fields are read directly from the document, in this order.
    return QuickOrderSettings{m_document.m_TradeQuantity, m_document.m_ocoLimitOffset,
                              m_document.m_ocoStopOffset, m_document.m_ocoMarketBuy,
                              m_document.m_orderOption,   m_document.m_ocoEntryType};
}

std::vector<std::shared_ptr<CChart>> WorkspaceChartDocument::GetCharts() const {
    return m_document.GetCharts();
}

int WorkspaceChartDocument::GetGridRows() const {
    return m_document.GetGridRows();
}

int WorkspaceChartDocument::GetGridColumns() const {
    return m_document.GetGridColumns();
}

void WorkspaceChartDocument::DeleteChart(int chartId) {
    m_document.DeleteChart(chartId);
}

bool WorkspaceChartDocument::RemoveChartFromGrid(int chartId) {
    return m_document.RemoveChartFromGrid(chartId);
}

void WorkspaceChartDocument::ShowChartWindow() {
    m_document.ShowNextChart();
}

void WorkspaceChartDocument::RefreshChartViews(int chartId) {
    m_document.RefreshChartViews(chartId);
}

std::unique_ptr<DrawingTool> WorkspaceChartDocument::TakePendingTool() {
    return m_document.TakeToolInProgress();
}

plat::OleDate WorkspaceChartDocument::GetPlayDate() const {
    // In Autofollow this is the server time cut to the minute.
    return m_document.GetPlayDate();
}

TextKeyState WorkspaceChartDocument::GetKeyState() const {
    DocumentFrame* frame = m_document.GetSession().frame;
    return frame ? frame->GetKeyState() : TextKeyState{};
}
