#pragma once

#include <memory>
#include <string>

#include "platform/OleDate.h"

class CChart;
class DrawingTool;
class KOVDoc;

namespace chart_views {

// The two chart views differ in a few answers of the context menu; both
// otherwise run the same code.
enum class ViewKind { Gdi, OpenGl };

}  // namespace chart_views

// What the last right-click in a chart view found, written by the view's
// context menu before the menu opens and read (and reset) by the command the
// user picks. Every field of a press that did not fill it holds its empty
// value, so a command never acts on something of an earlier click.
struct ChartClickState {
    // The chart the command acts on; -1 none.
    int chartId = -1;
    // The bar under the click ("Play to"); null while no bar was offered.
    plat::OleDate date{0.0, plat::OleStatus::Null};
    // The indicator pane under the click: -1 none, -2 the indicator list
    // offered for a new pane ("Add Indicator Window").
    int pane = -1;
    // The click hit one indicator's label in that pane, at this position.
    bool onIndicator = false;
    int indicator = -1;
    // The drawing tool under the click and the part of it hit; the commands
    // look the tool up among the chart's tools before they touch it.
    DrawingTool* tool = nullptr;
    int toolHit = -1;
    // The id of the drawn order under the click; empty none.
    std::string orderId;
};

// How a menu item or button of a command shows.
struct ChartCommandState {
    bool enabled = false;
    // The item carries a check mark (or radio mark) that checked sets.
    bool checkable = false;
    bool checked = false;
};

// What the command layer asks of the view it serves.
class ChartCommandTarget {
public:
    virtual ~ChartCommandTarget() = default;
    // Renders the chart of the id in this view and repaints it.
    virtual void RenderChart(int chartId) = 0;
    // Redraws the whole view at once, after the document refreshed its charts.
    virtual void RedrawNow() = 0;
    // Marks the whole view for repainting; it repaints later.
    virtual void InvalidateView() = 0;
    // The wait cursor over the program while a long command runs, in pairs;
    // a target without a window of its own shows none.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// The one command layer of the chart window: the commands of the chart
// context menu and the time-frame buttons, for the GDI and the OpenGL view
// alike. It works on the document, its charts and the trading interface,
// asks the user through plat::Prompter and draws through its target, so it
// runs without widgets. Where the two views once had different rules for a
// command, both follow the safe one (an indicator or overlay that an
// auto-traded strategy may trade is changed only after the question); only
// which pivot sets a chart offers follows the view's own rule.
//
// GUI thread only.
class ChartCommands {
public:
    // kind: the view the commands serve (the views offer the pivot sets by
    // rules of their own).
    ChartCommands(KOVDoc& document, ChartCommandTarget& target,
                  chart_views::ViewKind kind = chart_views::ViewKind::Gdi);

    // The click state the context menu writes.
    ChartClickState& Click() { return m_click; }
    const ChartClickState& Click() const { return m_click; }

    // Whether the id is one of the chart window's commands.
    static bool IsChartCommand(int id);

    // Runs the command on the clicked chart (the time-frame commands on the
    // document's current chart). False, changing nothing, for an id that is
    // not a chart command.
    bool Execute(int id);

    // Enabled and check mark of the command for the clicked chart (the
    // time-frame commands: the current chart), as the context menu and the
    // buttons show it.
    ChartCommandState GetState(int id) const;

private:
    std::shared_ptr<CChart> ClickedChart() const;
    // The clicked tool when it is still one of the chart's tools; else null.
    DrawingTool* ClickedTool(const CChart& chart) const;
    void ResetChart() { m_click.chartId = -1; }
    void Render();
    // The document refreshes the clicked chart, then the view redraws at once.
    void RefreshClicked();

    // Indicators (ChartCommands_Indicators.cpp).
    void OnIndicatorCommand(int id);
    void OnRemoveItem();
    void OnAddIndicatorWindow();
    ChartCommandState IndicatorState(int id) const;

    // Overlays (ChartCommands_Overlays.cpp).
    void OnOverlaySwitch(int id);
    void OnTimeZones();
    ChartCommandState OverlayState(int id) const;

    // Tools and orders (ChartCommands_ToolsOrders.cpp).
    void OnToolDelete();
    void OnToolLock();
    void OnToolSendToBack();
    void OnAddSchiffMedian();
    void OnToolHelp();
    void OnOrderDelete();
    void OnOrderEdit();
    void OnOrderShowText();
    void OnOrderSendToBack();
    void OnAddOco();
    void OnPosition(bool reverse);
    ChartCommandState ToolOrderState(int id) const;

    // Commands that open a preference page: the control panel brings its
    // Preferences tab forward on their hint (ChartCommands_Preferences.cpp).
    void OnToolProperties();
    void OnIndicatorProperties();
    void OnOrderProperties();
    void OnChartProperties();
    void OnOverlayPreferences(int id);
    void OnTimeZonesPreferences();
    ChartCommandState PreferencesState(int id) const;

    // Display, layout and replay (ChartCommands_Display.cpp).
    void OnTimeFrame(int id);
    void OnBarType(int id);
    void OnChartFlag(int id);
    void OnOnScreenText(int id);
    void OnSaveAsMyDefault();
    void OnRestoreDefaults(bool factory);
    void OnApplySettingsToAll();
    void OnShowDrawingTools();
    void OnDeleteChart();
    void OnPlayToClickedDate();
    ChartCommandState DisplayState(int id) const;

    KOVDoc& m_document;
    ChartCommandTarget& m_target;
    chart_views::ViewKind m_kind;
    ChartClickState m_click;
};

// A view that serves the chart commands; the main frame hands the chart
// commands of its toolbars to its main view through this.
class ChartCommandHost {
public:
    virtual ~ChartCommandHost() = default;
    virtual ChartCommands& GetChartCommands() = 0;
};
