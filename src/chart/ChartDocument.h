#pragma once

#include <vector>

// A view that shows charts (the plain and the OpenGL chart view): it renders
// the chart of an id and repaints at once.
class ChartViewSink {
public:
    virtual ~ChartViewSink() = default;
    virtual void RenderChart(int chartId) = 0;
};

// What a chart asks of the workspace document that shows it. The document
// sits above the chart model, so it binds itself as the active document
// while it is active (BindActiveChartDocument) and the chart reaches it here.
// GUI thread only.
class ChartDocument {
public:
    virtual ~ChartDocument() = default;

    // The chart views of the document; they register with it.
    virtual std::vector<ChartViewSink*> GetChartViews() = 0;
    // The chart shown alone; negative in the grid of charts.
    virtual int GetCurrentChartId() const = 0;
    // Tells every view of the document (the class library's view update):
    // a hint number and a 32-bit value, or none.
    virtual void UpdateAllViews(int hint, const int* value) = 0;
    // The maximized chart; negative when none is maximized.
    virtual int GetMaximizedChartId() const = 0;
    virtual void SetMaximizedChartId(int chartId) = 0;
    virtual void SetActiveChart(int chartId) = 0;
    // Whether the replay follows the last bar ("Autofollow"); otherwise a
    // chart that changed its series applies the play date again.
    virtual bool IsAutofollowPlay() const = 0;
    virtual void ApplyPlayDateAgain() = 0;
};

// Replaces the active document (null: none) and answers the previous one.
ChartDocument* BindActiveChartDocument(ChartDocument* document);

// The active document; null when none is open.
ChartDocument* ActiveChartDocument();
