#pragma once

#include <QWidget>
#include <functional>

#include "autopilot/Statistics.h"
#include "platform/WinTypes.h"

class CChart;

namespace plat {
class GdiCanvas;
}

inline constexpr int IDC_AP_ACCOUNT_GRAPH = 1854;

// The graph page's panel: the results graph (ResultsGraph.h) of the active
// chart's last back-test with the page's options and a cursor read-out that
// follows the mouse. The results page fills its records and flags and tells
// it the mouse position.
class AuotTradeAccountCtrl : public QWidget {
public:
    explicit AuotTradeAccountCtrl(QWidget* parent = nullptr);

    // Record 0 the initial balance, record k the result of trade k.
    autopilot::ResultRecords results;
    bool histogram = false;
    bool fill = false;
    bool profitOnly = false;
    int cursorX = 0;
    int cursorY = 0;

    // Draws the panel for the chart into the rectangle; without a chart a
    // black panel. system is the series' trading system (the header's name).
    void DrawGraph(plat::GdiCanvas& canvas, const RECT& rect, const CChart* chart, int system) const;

    // The chart whose colours and header the panel shows, with its system;
    // the page binds it to the active chart.
    std::function<const CChart*(int& system)> chartSource;
    // A right click at a point of the panel; the page opens its menu.
    std::function<void(QPoint global)> onContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
