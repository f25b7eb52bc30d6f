#pragma once

#include <functional>

#include "chartview/ChartViewCore.h"
#include "foundation/MarketTraits.h"

class CChart;
class QMenu;
struct Session;

namespace TRAPI {
class DrawnOrder;
}  // namespace TRAPI

namespace chart_views {

// The chart window's context menus: the top-level popups of menu 1130 by
// position.
inline constexpr int kChartMenuPosition = 1;
inline constexpr int kIndicatorMenuPosition = 2;
inline constexpr int kToolMenuPosition = 3;
inline constexpr int kOrderMenuPosition = 4;

// Commands of the menus the press handling names.
inline constexpr int kAddIndicatorWindow = 32795;
inline constexpr int kPlayToCommand = 32874;
inline constexpr int kRemoveIndicator = 34024;
inline constexpr int kIndicatorProperties = 34020;
inline constexpr int kAddSchiffMedian = 34177;
inline constexpr int kLockTool = 34127;
inline constexpr int kChartProperties = 34161;
inline constexpr int kDeleteChart = 34188;
inline constexpr int kShowDrawingTools = 34190;

// The indicator item of a pane indicator's type code; 0 for a type without
// one.
int IndicatorMenuItem(int typeCode);

// What the menus read of the connection: market 1 forex, broker 1 the
// simulator.
struct MenuConnection {
    foundation::MarketTraits traits;
    bool canModifyOrders = false;
    std::string userName;
};
MenuConnection SessionConnection(const Session& session);

// Fits "Rclick Chart" to the chart; the loaded menu's "Rclick Indicators"
// becomes the "Add Indicator Window" popup. Writes the click's pane (-2 when
// a new pane is offered).
void AdjustChartMenu(CChart& chart, QMenu& chartMenu, QMenu& loaded, ViewKind kind,
                     const MenuConnection& connection, bool showTools, ChartClickState& click);

// Fits "RClick Orders" to the clicked order; chart is the clicked chart,
// null when it is gone.
void AdjustOrderMenu(const TRAPI::DrawnOrder& order, QMenu& orderMenu, const CChart* chart, ViewKind kind,
                     const MenuConnection& connection);

// Fits "Rclick Indicators" to a pane (every indicator marked, "Remove" gone)
// or, with an indicator position of 0 or more, to that indicator (its item
// radio-marked, "Remove" kept).
void AdjustIndicatorMenu(CChart& chart, QMenu& menu, int pane, int indicator,
                         const MenuConnection& connection);

// Greys every command item for which enabled answers false.
void GreyDisabledItems(QMenu& menu, const std::function<bool(int command)>& enabled);

}  // namespace chart_views
