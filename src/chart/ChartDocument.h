#pragma once

#include <memory>
#include <vector>

#include "chart/TextToolKeys.h"
#include "platform/OleDate.h"

class CChart;
class DrawingTool;

// A view that shows charts (the plain and the OpenGL chart view): it renders
// the chart of an id and repaints at once.
class ChartViewSink {
public:
    virtual ~ChartViewSink() = default;
    virtual void RenderChart(int chartId) = 0;
};

// The document's settings of orders placed from a chart: the quick-trade
// buttons' quantity and the OCO preset of the control panel.
struct QuickOrderSettings {
    int quantity = 1;
    int ocoLimitOffset = 0;  // pips from the entry; 0 no limit leg
    int ocoStopOffset = 0;   // pips from the entry; 0 no stop leg
    bool ocoMarketBuy = true;
    bool orderOption = false;
    int ocoEntryType = 0;  // 0 market, 5 stop, any other value a limit
};

// What a chart asks of the workspace document that shows it. The document
// sits above the chart model: it sets itself on each chart it holds
// (CChart::SetDocument); code with no chart to ask is handed the document by
// the program. GUI thread only.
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

    // The bar the views highlight; -1 none.
    virtual void SetHighlightedBar(int index) = 0;
    // Drawing of every chart held back while a chart's panes move.
    virtual void SetRedrawSuspended(bool suspended) = 0;
    virtual QuickOrderSettings GetQuickOrderSettings() const = 0;
    // The document's charts, and its grid of them.
    virtual std::vector<std::shared_ptr<CChart>> GetCharts() const = 0;
    virtual int GetGridRows() const = 0;
    virtual int GetGridColumns() const = 0;
    // Closes the chart after the document's own questions; it may keep it.
    virtual void DeleteChart(int chartId) = 0;
    // Takes the chart out of the grid; false for an unknown id.
    virtual bool RemoveChartFromGrid(int chartId) = 0;
    // Brings the chart window forward (the chart list's selected chart).
    virtual void ShowChartWindow() = 0;
    // Redraws the chart (-1 every chart) in every chart view.
    virtual void RefreshChartViews(int chartId) = 0;

    // The tool bar's command for the mouse: 32833 the pointer, 32835 to
    // 32862 the tools.
    virtual int GetMouseMode() const = 0;
    virtual void SetMouseMode(int mode) = 0;
    virtual void SetModified() = 0;
    // A tool prepared elsewhere for the next creation, handed over once;
    // null when there is none.
    virtual std::unique_ptr<DrawingTool> TakePendingTool() = 0;
    // The date the replay stands at while it does not follow the last bar.
    virtual plat::OleDate GetPlayDate() const = 0;
    // The modifier and toggle keys as the views last saw them (the core has
    // no keyboard of its own).
    virtual TextKeyState GetKeyState() const = 0;
};
