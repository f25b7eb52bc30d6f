#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "chartview/ChartCommands.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"
#include "workspace/DocumentView.h"

class CChart;
class DrawingTool;
class KOVDoc;
class QMenu;
class QWidget;
class QPrinter;
class QPainter;
class QEvent;

namespace chart_views {

// Timer ids and periods of the data-service keep-alive.
inline constexpr int kKeepAliveTimer = 1001;
inline constexpr int kGdiKeepAliveMs = 540000;
inline constexpr int kGlKeepAliveMs = 5400000;

// The system's button face and 3-D edge sizes the grid tiles use.
inline constexpr COLORREF kButtonFace = RGB(240, 240, 240);
inline constexpr int kEdgeWidth = 2;   // SM_CXEDGE
inline constexpr int kEdgeHeight = 2;  // SM_CYEDGE

// The grid tile (column, row) under a point of a client area of the size,
// the last column and row reaching to the right and bottom edges; nullopt
// outside the area or without a column or row.
std::optional<std::pair<int, int>> TileAtPoint(QSize client, int columns, int rows, QPoint point);

// The rectangle of tile (column, row) as the views draw it: client size
// divided in integer steps (the remainder at the right and bottom belongs to
// no tile).
RECT TileRect(QSize client, int columns, int rows, int column, int row);

// What a view draws with. The core calls it for every tile it renders.
class ChartViewSurface {
public:
    virtual ~ChartViewSurface() = default;
    virtual QWidget& Widget() = 0;
    // Brackets one rendering: the OpenGL view makes its context current and
    // clears its buffers.
    virtual void BeginRender() {}
    virtual void EndRender() {}
    // The OpenGL view clears its buffers, so it redraws every tile whatever
    // chart was asked for.
    virtual bool RedrawsEveryTile() const = 0;
    // Fills a grid tile with the button face; the GDI view also frames it,
    // raised for the current chart and sunken otherwise.
    virtual void FillTile(const RECT& tile, bool raised) = 0;
    // One renderer run over the rectangle; false when nothing could be drawn
    // (an OpenGL view not shown yet has no context).
    virtual bool DrawChart(const RECT& rect, int chartId, bool wholeView, bool active, POINT mouse) = 0;
    // The last rendering as the screen shows it, for printing.
    virtual QImage Picture() = 0;
    // Whether the view shows its last rendering (an OpenGL view that was
    // resized has an empty frame until it draws again).
    virtual bool ShowsRendering() const { return true; }
};

// Everything the two chart views share: the document binding, the click and
// mouse state, the grid of tiles and its rendering, the update hints, the
// keep-alive timer, the mouse, cursor and keyboard input, the context menu
// and printing. The widgets own one each and hand it their events. GUI
// thread only.
class ChartViewCore : public ChartViewPort, public ChartCommandTarget {
public:
    // Told once a chart with bars has been drawn for the first time.
    using FirstChartDrawn = std::function<void()>;
    // Shows the menu at a screen point and answers the command chosen, 0 for
    // none; tests replace it to read the menu.
    using MenuRunner = std::function<int(QMenu& menu, QPoint screenPoint)>;

    ChartViewCore(KOVDoc& document, ChartViewSurface& surface, ViewKind kind);
    ~ChartViewCore() override;
    ChartViewCore(const ChartViewCore&) = delete;
    ChartViewCore& operator=(const ChartViewCore&) = delete;

    KOVDoc& Document() const { return m_document; }
    ViewKind Kind() const { return m_kind; }

    // ChartViewPort and ChartCommandTarget.
    void OnUpdate(int hint, const int* value) override;
    void RenderChart(int chartId) override;
    // The rendering without the repaint, for a view that draws while it
    // paints (the OpenGL view after a resize).
    void RenderTiles(int chartId);
    void RedrawNow() override;
    void InvalidateView() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // The commands of the menu, run on the click state.
    ChartCommands& GetChartCommands() { return m_commands; }
    POINT GetLastMousePosition() const override { return m_mousePos; }
    void SetLastMousePosition(POINT position) override { m_mousePos = position; }

    void SetFirstChartDrawn(FirstChartDrawn callback) { m_firstChartDrawn = std::move(callback); }
    // The number of charts with bars drawn so far.
    int ChartsDrawnWithBars() const { return m_chartsDrawnWithBars; }
    // Every chart drops its cached price range.
    void InvalidatePriceRanges();

    // The resize: the GDI view re-renders every chart, showing the picture
    // once at the end.
    void RenderAfterResize();
    // Whether a repaint may copy the picture (not while a resize renders).
    bool IsResizing() const { return m_resizing; }

    // --- Keep-alive timer.
    void StartKeepAlive(int periodMs);
    bool IsKeepAliveRunning() const { return m_keepAlive.isActive(); }
    // One tick: a NOOP request to the data service, posted off the GUI
    // thread; false without a trading interface.
    bool OnKeepAliveTick();

    // --- Presenting without charts: the edition's colour and picture.
    COLORREF EditionBackground() const;
    int EditionPicture() const;
    // Whether the grid has no chart placed.
    bool IsGridEmpty() const;
    // The edition picture centred on the background, scaled down to fit.
    void PaintEmpty(QPainter& painter, QSize client) const;

    // The widget's mouse, wheel, key and leave events, handed to the
    // handlers below; false for any other event.
    bool HandleEvent(QEvent& event);

    // --- Mouse, cursor and keys (ChartViewInput*.cpp). Flags are the
    // message's key-state word; points are client coordinates.
    void OnLButtonDown(int flags, QPoint point);
    void OnLButtonUp(int flags, QPoint point);
    void OnMButtonDown(int flags, QPoint point);
    void OnMButtonUp(int flags, QPoint point);
    void OnMouseWheel(int flags, int delta, QPoint point);
    void OnMouseMove(int flags, QPoint point);
    void OnMouseLeave();
    void OnRButtonUp(int flags, QPoint point);
    void OnKeyDown(int key, int repeat, int flags);
    void OnKeyUp(int key, int repeat, int flags);
    // The cursor for the point with the modifiers held; nullopt leaves the
    // cursor as it is (a hand drag under way).
    std::optional<QCursor> CursorAt(QPoint point, bool ctrl, bool alt);
    bool HasCapture() const { return m_captured; }
    std::pair<int, int> PressedTile() const { return {m_pressColumn, m_pressRow}; }

    // --- Context menu (ChartContextMenu.cpp).
    void OnRButtonDown(int flags, QPoint point);
    const ChartClickState& Click() const { return m_commands.Click(); }
    ChartClickState& Click() { return m_commands.Click(); }
    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

    // --- Printing (ChartPrinting.cpp): the last rendering on the printer's
    // page at its top-left corner, as wide as the page allows with the
    // view's proportions. False when nothing could be printed.
    bool Print(QPrinter& printer);
    // The print command: the dialog first; false when cancelled.
    bool OnFilePrint();

private:
    // Where the router's answer asks for it: the whole view repainted.
    void Repaint();
    bool IsSingleChartMode() const;
    // The tile rule of the input for the view's client area.
    std::optional<std::pair<int, int>> TileAt(QPoint point) const;
    int Route(int column, int row, int event, int flags, QPoint point, int extra = 0);
    void ReportChartsWithBars(int count);
    void TellFirstChartDrawn();
    // The cursor for the point as the modifiers are now.
    void UpdateCursor(QPoint point);

    KOVDoc& m_document;
    ChartViewSurface& m_surface;
    ViewKind m_kind;
    int m_pressColumn = -1;
    int m_pressRow = -1;
    POINT m_mousePos{-1, -1};
    bool m_trackingMouse = false;
    bool m_captured = false;
    bool m_resizing = false;
    QTimer m_keepAlive;
    FirstChartDrawn m_firstChartDrawn;
    int m_chartsDrawnWithBars = 0;
    bool m_tellPending = false;
    MenuRunner m_menuRunner;
    ChartCommands m_commands;
};

}  // namespace chart_views
