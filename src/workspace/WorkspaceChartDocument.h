/*
 * Declares the adapter through which the chart model reaches the workspace document. Each
 * ChartDocument override is implemented by forwarding to a KOVDoc held by reference. Only a
 * forward declaration of KOVDoc is needed here, so including this header does not pull in the
 * workspace document's header.
 */
#pragma once

#include "chart/ChartDocument.h"

class KOVDoc;

// The workspace document as its charts see it: the chart model sits below
// the document and reaches it through this interface.
class WorkspaceChartDocument : public ChartDocument {
public:
    // Only a reference is kept, so the document must outlive the adapter.
    explicit WorkspaceChartDocument(KOVDoc& document) : m_document(document) {}

    std::vector<ChartViewSink*> GetChartViews() override;
    int GetCurrentChartId() const override;
    void UpdateAllViews(int hint, const int* value) override;
    int GetMaximizedChartId() const override;
    void SetMaximizedChartId(int chartId) override;
    void SetActiveChart(int chartId) override;
    bool IsAutofollowPlay() const override;
    void ApplyPlayDateAgain() override;
    void SetHighlightedBar(int index) override;
    void SetRedrawSuspended(bool suspended) override;
    QuickOrderSettings GetQuickOrderSettings() const override;
    std::vector<std::shared_ptr<CChart>> GetCharts() const override;
    int GetGridRows() const override;
    int GetGridColumns() const override;
    void DeleteChart(int chartId) override;
    bool RemoveChartFromGrid(int chartId) override;
    void ShowChartWindow() override;
    void RefreshChartViews(int chartId) override;

    int GetMouseMode() const override;
    void SetMouseMode(int mode) override;
    void SetModified() override;
    std::unique_ptr<DrawingTool> TakePendingTool() override;
    plat::OleDate GetPlayDate() const override;
    TextKeyState GetKeyState() const override;

private:
    KOVDoc& m_document;
};
