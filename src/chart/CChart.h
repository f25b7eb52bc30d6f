#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/ChartPreferences.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "chart/TextToolKeys.h"
#include "gl/ChartLayerCaches.h"
#include "marketdata/DataSetRecords.h"
#include "platform/OleDate.h"
#include "platform/TextMetrics.h"
#include "platform/WinTypes.h"
#include "trading/DrawnOrder.h"

class PriceRecord;
class DrawingTool;
class ChartDocument;
struct OrderMarket;

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

// One chart of the workspace: a symbol shown at one time-frame mode with its
// own preferences, up to ten indicator panes of up to four indicators each,
// its drawing tools, the orders drawn on it, its notes, and the screen and
// scroll state the renderers and mouse handlers work with. The document owns
// it through a shared pointer. It owns no price data: GetChartData hands out
// the shared series of its symbol and time frame, whose cache holds the
// computed indicators keyed by the chart id.
//
// GUI thread only. The order lock guards the drawn-order list; every walk or
// change of the list holds it for its whole run.
class CChart {
public:
    static constexpr int kMaxPanes = 10;
    static constexpr int kCustomFrames = 5;
    static constexpr int kModes = 9;
    static constexpr int kDailyMode = 5;
    static constexpr int kWeeklyMode = 6;
    static constexpr int kMonthlyMode = 7;
    static constexpr int kNinthMode = 8;
    // The minutes a custom time frame may have: custom frames are intraday,
    // and a count outside these would make no series (0) or one of another
    // kind.
    static constexpr int kMinCustomMinutes = 1;
    static constexpr int kMaxCustomMinutes = 1440;
    static constexpr std::size_t kMaxSymbolBytes = 13;
    static constexpr std::size_t kMaxDescriptionBytes = 50;
    // The workspace file version every chart block is written at.
    static constexpr std::uint8_t kFileVersion = 17;
    // The price pane and the overlay slot of the series' indicator keys.
    static constexpr int kPricePane = 10;
    static constexpr int kOverlaySlot = 4;
    // The Auto Pilot strategy fields of the workspace block.
    static constexpr std::size_t kAutoPilotFieldBytes = 126;

    // What a drag of the mouse is doing.
    struct DragFlags {
        bool splitter = false;
        bool timeScroll = false;
        bool priceScroll = false;
        bool timeZoom = false;
        bool priceZoom = false;
        bool handZoom = false;
        bool hand = false;
        bool buttonHeld = false;
    };

    // Buttons pressed and armed, and the bracket attach of an order.
    struct ButtonFlags {
        bool zoomInHeld = false;
        bool zoomOutHeld = false;
        bool closeArmed = false;
        bool hideArmed = false;
        bool maximizeArmed = false;
        bool bracketAttach = false;
    };

    // The header button picture the OpenGL renderer keeps.
    struct HeaderBitmap {
        std::vector<std::uint8_t> pixels;
        double height = 0.0;
        double width = 0.0;
    };

    using DrawnOrderList = std::list<TRAPI::DrawnOrder>;
    struct IsSelectedOrder {
        bool operator()(const TRAPI::DrawnOrder& order) const { return order.IsSelected(); }
    };

    // --- Construction and identity.

    // initialMode -1 keeps the preferences' mode. keepLayout skips the
    // layout defaults (the workspace reader brings the chart's own). The
    // chart reads its bars and orders from the session's trading interface,
    // held weakly.
    CChart(std::weak_ptr<TRAPI::TradingApi> api, const std::string& symbol, bool keepLayout, int initialMode);
    ~CChart();
    CChart(const CChart&) = delete;
    CChart& operator=(const CChart&) = delete;

    // The next chart id of the run: 1 for the first chart, never reused.
    static int NextChartId();
    int GetChartId() const { return m_chartId; }

    // --- Symbol, notes and data.

    std::string GetSymbol() const { return m_symbolSpec.code; }
    std::string GetSymbolDescription() const { return m_symbolSpec.description; }
    int GetPriceDecimals() const { return m_priceDecimals; }
    void SetPriceDecimals(int decimals) { m_priceDecimals = decimals; }
    // The symbol's trading hours (hhmm), written by the document.
    void SetTradingHours(int start, int end);
    std::string GetNotes() const { return m_notes; }
    void SetNotes(const std::string& notes) { m_notes = notes; }
    // The series of the symbol at the current time frame, made on demand by
    // the application's trading interface; its Heikin-Ashi flag follows this
    // chart's setting for the mode. Null without a trading interface.
    std::shared_ptr<TRAPI::DrawnData> GetChartData();
    bool HasBars();
    // A copy of the symbol's depth record (asks, bids and volume at price)
    // from its data set, which the chart's trading interface makes when it
    // has none; empty without an interface.
    DataSetVectors RequestSymbolData() const;
    // A field of the bar at the date: 0 open, 1 high, 2 low, 3 close (the
    // smoothed row on a Heikin-Ashi series), 4 volume, 5 the single-precision
    // interest, 7 the date, 8 the open interest / 10,000; -1 when there is no
    // bar or for another field.
    double GetBarFieldAtDate(int field, const plat::OleDate& date);
    // Replaces the bar by the series' bar of its date; false when none.
    bool ReloadBarAtDate(PriceRecord& bar);

    // --- Panes and their entries. Pane 0 is the lowest, directly above the
    // time axis; the used panes are always packed from 0.

    int GetPaneCount() const;
    IndicatorPane* GetPane(int index) const;
    PaneIndicator* GetPaneIndicator(int pane, int position) const;
    // Makes pane p when missing and stores the entry at position j.
    bool SetPaneIndicator(int pane, int position, std::unique_ptr<PaneIndicator> entry);
    // A new pane in the first free slot with the entry (a new one when
    // none); it becomes the active pane. False when all ten are used.
    bool AddPane(std::unique_ptr<PaneIndicator> entry = nullptr);
    // Removes the pane with its tools and closes up the following panes,
    // re-keying their cached indicators and moving their tools.
    bool RemovePane(int index);
    // Deletes the tools placed on pane p at entry j (every entry for j < 0).
    void DeleteIndicatorTools(int pane, int position);
    int GetActivePane() const { return m_activePane; }
    void SetActivePane(int pane) { m_activePane = pane; }
    int GetActiveEntry() const { return m_activeEntry; }
    void SetActiveEntry(int entry) { m_activeEntry = entry; }
    bool IsPanesMoving() const { return m_panesMoving; }
    void SetPanesMoving(bool moving) { m_panesMoving = moving; }

    // --- Drawing tools and keys (the tools' bodies: tools/).

    const std::vector<std::unique_ptr<DrawingTool>>& GetTools() const { return m_tools; }
    DrawingTool* GetCreatingTool() const { return m_creatingTool.get(); }
    DrawingTool* GetSelectedTool() const { return m_selectedTool; }
    void DeselectAllTools();
    // Makes the tool the selected one: the tool selected before loses its
    // selected flag. Null only deselects.
    void SetSelectedTool(DrawingTool* tool);
    // Moves the tool to the front of the tool list, so it draws first and
    // the others draw over it; false when it is not one of the chart's tools.
    bool SendToolToBack(const DrawingTool* tool);
    // Adds a pitchfork whose pivot is the Schiff marker of the fork's
    // clicked part (2 the first marker, else the second), selected and
    // drawn last; null when the fork is no pitchfork or was never drawn.
    DrawingTool* AddSchiffMedian(const DrawingTool& fork, int hitPart, const plat::OleDate& editTime);
    // The release of Ctrl ends the constrained drag of a tool.
    void OnToolKeyUp(int key);
    // Types the key's text into the selected (or creating) text tool at its
    // caret; false when there is no text tool, Ctrl or Alt is held, or the
    // key types nothing.
    bool InsertTextToolKey(int key, const TextKeyState& state);
    // Creates a tool of the document's mouse mode at the point, or adds a
    // point to the tool being created; placeCode 0 for the price pane, else
    // ('A' + pane) * 4 + entry.
    void CreateToolAtPoint(int x, int y, int placeCode);
    void SelectToolAtPoint(int x, int y);
    // Removes the tool from the array and destroys it, shows the chart page
    // and redraws; false when absent.
    bool DeleteSelectedTool(DrawingTool* tool);
    void OnTextToolKey(int key, int repeat, int flags);
    // Whether margin line i (0 top, 1 bottom, 2 right) is being dragged.
    bool IsDragIndex(int index) const { return index == m_marginLineDragged; }

    // --- Drawn orders; every call takes the order lock.

    std::unique_lock<std::recursive_mutex> LockOrders() { return std::unique_lock(m_orderLock); }
    // Walks need LockOrders held for their whole run.
    DrawnOrderList::iterator DrawnOrdersBegin() { return m_drawnOrders.begin(); }
    DrawnOrderList::iterator DrawnOrdersEnd() { return m_drawnOrders.end(); }
    // The selected orders in list order; valid while LockOrders is held.
    std::vector<TRAPI::DrawnOrder*> SelectedDrawnOrders();
    // The first selected order, or DrawnOrdersEnd.
    DrawnOrderList::iterator FindSelectedDrawnOrder();
    // Clears the selected flag of every order.
    void SelectAllDrawnOrders();
    // Selects (or deselects) the order of the id; a "-S" or "-L" leg suffix
    // names its order. Unless ctrl, every order is deselected first.
    void SelectDrawnOrderById(const std::string& id, bool select, bool ctrl);
    // Copies of the selected orders, in list order.
    void CopyDrawnOrders(DrawnOrderList& out);
    // Rebuilds the list from the interface's orders of the symbol: orders
    // still there keep their display settings and selection.
    void SyncDrawnOrders(TRAPI::TradingApi& api, bool redraw, int selection);
    void SendSelectedOrdersToBack();
    // Selects the order alone and sets order drag with bracket attach: a
    // stop and a limit follow the pointer onto it until the next release
    // or right press. False, with no order selected and neither flag set,
    // when no order has the id.
    bool BeginBracketAttach(const std::string& orderId);

    // --- Refresh and the layer caches.

    // The document that holds the chart: set when the document adds it,
    // cleared when it lets it go; null for a chart no document holds.
    void SetDocument(ChartDocument* document) { m_document = document; }
    ChartDocument* GetDocument() const { return m_document; }
    // The session's trading interface; null before the login and once it is
    // gone.
    std::shared_ptr<TRAPI::TradingApi> TradingInterface() const { return m_api.lock(); }
    // Renders the chart in every chart view of its document when it is shown
    // (it is the current chart or the document shows the grid); nothing
    // while no document holds it.
    void RefreshViews();
    // The first arrival tells the document's views (their chart rows).
    void SetDataArrived(bool arrived);
    bool HasDataArrived() const { return m_dataArrived; }
    ChartLayerCaches& GetLayerCaches() { return m_layerCaches; }
    void InvalidateAllLists();
    void InvalidateAllPaneLists();
    void InvalidateGLList_VertRuling();
    void InvalidateGLList_PriceBars();

    // --- Mouse (bodies: ChartMouse*.cpp). Non-zero: the chart took it.

    int OnLButtonDown(int flags, int x, int y);
    // -24 when the release closed the chart.
    int OnLButtonUp(int flags, int x, int y);
    int OnMouseMove(int flags, int x, int y);
    int OnRButtonDown(int flags, int x, int y);
    int OnMButtonDown(int flags, int x, int y);
    int OnMouseWheel(int flags, int delta, int x, int y);
    int OnRButtonUp(int flags, int x, int y);
    int OnMButtonUp(int flags, int x, int y);
    void ZoomToRange();
    void ZoomToToolRect(bool useTool, int x, int y);
    void ZoomOutAt(int x, int y);
    void DragMarginLine(int x, int y);

    // --- Orders on the chart (bodies: ChartOrders*.cpp).

    // The id of the order under the point (empty when none); sets the
    // grabbed part.
    std::string HitTestDrawnOrder(int x, int y);

    // --- Display settings of the selected drawn orders, from the order
    // preference page (bodies: DrawnOrderSettings.cpp). Each applies one
    // value to every selected order under the order lock; none redraws.

    void SetSelectedOrdersWorkLOutlineColor(COLORREF color);
    void SetSelectedOrdersWorkLOutlineStyle(int style);
    // Width setters write the pen's width x; width y keeps its value.
    void SetSelectedOrdersWorkLOutlineWidth(int width);
    void SetSelectedOrdersWorkSOutlineColor(COLORREF color);
    void SetSelectedOrdersWorkSOutlineStyle(int style);
    void SetSelectedOrdersWorkSOutlineWidth(int width);
    void SetSelectedOrdersFillLOutlineColor(COLORREF color);
    void SetSelectedOrdersFillLOutlineStyle(int style);
    void SetSelectedOrdersFillLOutlineWidth(int width);
    void SetSelectedOrdersFillSOutlineColor(COLORREF color);
    void SetSelectedOrdersFillSOutlineStyle(int style);
    void SetSelectedOrdersFillSOutlineWidth(int width);
    void SetSelectedOrdersOcoConnectionsPenStyle(int style);
    void SetSelectedOrdersOcoConnectionsPenWidth(int width);
    void SetSelectedOrdersOcoStpOutlineColor(COLORREF color);
    void SetSelectedOrdersOcoStpOutlineStyle(int style);
    void SetSelectedOrdersOcoStpOutlineWidth(int width);
    void SetSelectedOrdersOcoLmtOutlineColor(COLORREF color);
    void SetSelectedOrdersOcoLmtOutlineStyle(int style);
    void SetSelectedOrdersOcoLmtOutlineWidth(int width);
    void SetSelectedOrdersLongPositionPenColor(COLORREF color);
    void SetSelectedOrdersLongPositionPenStyle(int style);
    void SetSelectedOrdersLongPositionPenWidth(int width);
    void SetSelectedOrdersShortPositionPenColor(COLORREF color);
    void SetSelectedOrdersShortPositionPenStyle(int style);
    void SetSelectedOrdersShortPositionPenWidth(int width);
    void SetSelectedOrdersOcoStpLineColor(COLORREF color);
    void SetSelectedOrdersOcoStpLineStyle(int style);
    void SetSelectedOrdersOcoStpLineWidth(int width);
    void SetSelectedOrdersOcoLmtLineColor(COLORREF color);
    void SetSelectedOrdersOcoLmtLineStyle(int style);
    void SetSelectedOrdersOcoLmtLineWidth(int width);
    void SetSelectedOrdersFilledLColor(COLORREF color);
    void SetSelectedOrdersFilledSColor(COLORREF color);
    void SetSelectedOrdersFontColor(COLORREF color);
    void SetSelectedOrdersFont2Color(COLORREF color);
    void SetSelectedOrdersShowPlacement(bool show);
    void SetSelectedOrdersShowPosition(bool show);
    void SetSelectedOrdersShowOrderArrow(bool show);
    void SetSelectedOrdersShowOcoConnections(bool show);
    void SetSelectedOrdersShowOcoPositionlines(bool show);
    void SetSelectedOrdersShowOcoOrderArrows(bool show);
    void SetSelectedOrdersShowTextLeft(bool left);
    void SetSelectedOrdersShowLineTextLeft(bool left);
    // An empty face keeps the face, a size of 0 points keeps the height.
    void SetSelectedOrdersFont(const std::string& face, int points);
    void SetSelectedOrdersFontBold(bool bold);
    void SetSelectedOrdersFontItalic(bool italic);
    void SetSelectedOrdersFont2(const std::string& face, int points);
    void SetSelectedOrdersFont2Bold(bool bold);
    void SetSelectedOrdersFont2Italic(bool italic);
    // The height in tenths of a point, so half points stay (8.5 is 85).
    void SetSelectedOrdersFontHeight(int tenths);
    void SetSelectedOrdersFont2Height(int tenths);
    // Text items of the order box; the profit units ($, %, pips) exclude
    // each other.
    void SetSelectedOrdersTextItem_ShowText(bool show);
    void SetSelectedOrdersTextItem_Buy(bool show);
    void SetSelectedOrdersTextItem_Quantity(bool show);
    void SetSelectedOrdersTextItem_Type(bool show);
    void SetSelectedOrdersTextItem_Price(bool show);
    void SetSelectedOrdersTextItem_Status(bool show);
    void SetSelectedOrdersTextItem_GtcDay(bool show);
    void SetSelectedOrdersTextItem_AutoTrailing(bool show);
    void SetSelectedOrdersTextItem_ProfitLoss(bool show);
    void SetSelectedOrdersTextItem_Dollars(bool show);
    void SetSelectedOrdersTextItem_Percent(bool show);
    void SetSelectedOrdersTextItem_Pips(bool show);
    // The same items of the position line's text.
    void SetSelectedOrdersLineTextItem_ShowText(bool show);
    void SetSelectedOrdersLineTextItem_Buy(bool show);
    void SetSelectedOrdersLineTextItem_Quantity(bool show);
    void SetSelectedOrdersLineTextItem_Type(bool show);
    void SetSelectedOrdersLineTextItem_Price(bool show);
    void SetSelectedOrdersLineTextItem_Status(bool show);
    void SetSelectedOrdersLineTextItem_GtcDay(bool show);
    void SetSelectedOrdersLineTextItem_AutoTrailing(bool show);
    void SetSelectedOrdersLineTextItem_ProfitLoss(bool show);
    void SetSelectedOrdersLineTextItem_Dollars(bool show);
    void SetSelectedOrdersLineTextItem_Percent(bool show);
    void SetSelectedOrdersLineTextItem_Pips(bool show);
    // The selected orders' settings as the user's defaults (with several
    // selected, the last in list order is what stays stored).
    // Answers whether the settings file took every value.
    bool SaveSelectedOrderDisplayAsDefault();
    // useStored: the user's stored values over the present ones; else the
    // factory values.
    void ResetAllDrawnOrdersDisplay(bool useStored);
    void ResetSelectedDrawnOrdersDisplay(bool useStored);

    // --- Geometry (ChartGeometry.cpp, ChartScales.cpp).

    // The twenty rectangles and the panes' from the client rectangle, the
    // ruler font's metrics (its height) and the width of a price text.
    void Layout(bool showButtons, const RECT& client, const plat::FontMetrics& metrics, int priceTextWidth);
    const RECT& GetRect(int region) const { return m_rects[region]; }
    // The first region 1..19 holding the point; -1 when none.
    int RegionFromPoint(int x, int y) const;
    bool HitTestRegion(int x, int y, int region) const;
    int PaneFromPoint(int x, int y) const;
    // The mode of the time-frame button under the point; -1 when none.
    int HitTestTimeFrameButtons(int x, int y) const;
    bool HitTestIndicatorLabel(int x, int y, int& entry, int& pane) const;
    // The overlay code of the legend row under the point, -2 for the time-
    // zone legend.
    bool HitTestOverlayLegend(int x, int y, int& code) const;
    // The overlay codes of the overlay label box's rows, bottom row first.
    std::vector<int> OverlayLegendCodes() const;
    bool SetPaneSplitFromY(int x, int y);
    double GetIndicatorFraction() const { return m_indicatorFraction; }

    int PriceToY(double price) const;
    double YToPrice(int x, int y);
    plat::OleDate XToBar(int x);
    int TimeToX(const plat::OleDate& date);
    plat::OleDate GetBarDate(int index);

    void GetVisiblePriceRange(double& top, double& bottom, double& scale, bool force);
    void InvalidatePriceRange() { m_priceRangeCached = false; }
    bool IsPriceRangeCached() const { return m_priceRangeCached; }
    void GetPriceTop(double& top) const { top = m_priceTop; }
    void GetPriceBottom(double& bottom) const { bottom = m_priceBottom; }
    void GetPriceScale(double& scale) const { scale = m_priceScale; }

    // -1 stands for one bar spacing (bars) or one price unit (prices).
    void ScrollBarsRight(int pixels);
    void ScrollBarsLeft(int pixels);
    void ScrollPriceUp(int pixels);
    void ScrollPriceDown(int pixels);
    // Scrolls the bar of the time to the right margin and turns auto-scale on.
    void ScrollToTime(const plat::OleDate& date);
    int GetScrollX() const { return m_scrollX; }
    void SetScrollX(int pixels) { m_scrollX = pixels; }
    int GetScrollY() const { return m_scrollY; }
    void SetScrollY(int pixels) { m_scrollY = pixels; }
    bool IsScrollToEnd() const { return m_scrollToEnd; }
    void SetScrollToEnd(bool scroll) { m_scrollToEnd = scroll; }

    void GetBarSpacing(int& out) const { out = GetBarSpacingValue(); }
    int GetBarSpacingValue() const;
    void SetBarSpacing(int spacing);
    void ChangeBarSpacing(int delta);
    void ResetBarSpacing();
    void DragZoomIn(int x, int y, bool force);
    void DragZoomOut(int x, int y, bool force);
    // -1 stands for 1.
    void NarrowPriceRange(int pixels);
    void WidenPriceRange(int pixels);

    double GetLastPercentChange();
    double GetLastNetChange();
    double GetPercentChangeAtX(int x);
    double GetNetChangeAtX(int x);

    // Tokyo, Sydney, New York and London hours of the date.
    static bool InSessionHours1(const plat::OleDate& date);
    static bool InSessionHours2(const plat::OleDate& date);
    static bool InSessionHours3(const plat::OleDate& date);
    static bool InSessionHours4(const plat::OleDate& date);

    // --- Time frames (ChartTimeFrames.cpp).

    int GetTimeFrameMode() const;
    void GetTimeFrameModeOut(int& out) const { out = GetTimeFrameMode(); }
    // Minutes per bar: the custom minutes for 0 to 4, 1440, 7200, 28800,
    // -1 for the ninth mode, 0 otherwise.
    int GetTimeFrameMinutes() const;
    // The custom minutes of modes 0 to 4; -1 otherwise.
    int GetCustomTimeFrameMinutes() const;
    bool IsIntraday() const { return GetTimeFrameMode() < kDailyMode; }
    void SetTimeFrame(const int& mode);
    void SetTimeFrameFromButton(int mode);
    int GetCustomFrameMinutes(int frame) const { return m_customMinutes[frame]; }
    void SetCustomFrameMinutes(int frame, int minutes) { m_customMinutes[frame] = minutes; }
    bool IsCustomFrameShown(int frame) const { return m_customShown[frame]; }
    void SetCustomFrameShown(int frame, bool shown) { m_customShown[frame] = shown; }

    // --- Workspace block (ChartBlock.cpp). Reading throws plat::ArchiveError
    // with a text the document shows when the block is damaged.

    // The whole block, key and mode first.
    void Serialize(plat::ArchiveWriter& out);
    // The rest of the block after the key and mode (ReadBlockHead).
    void Serialize(plat::ArchiveReader& in, std::uint8_t version);
    // The same read into a series of the chart's own that no data set holds:
    // the block is checked and passed without a data set made for its symbol
    // or its history asked for.
    void SerializeDetached(plat::ArchiveReader& in, std::uint8_t version);
    // The key's symbol and the time-frame mode the document reads before it
    // makes the chart.
    static std::pair<std::string, int> ReadBlockHead(plat::ArchiveReader& in);

    // --- Pane layout defaults (PaneLayoutDefaults.cpp).

    // Answers whether the settings file took every value.
    bool SaveLayoutAsDefault(bool chartPageOnly);
    void LoadLayout(bool keepPanes);
    void RestoreFactoryDefaults();
    void OnChartPrefsDataChanged();

    // --- Stop prices (StopPrice.cpp).

    // The stop price the trailing style gives now from the bars and
    // overlays of the series at minutes; 0 when none, when it would trigger
    // at once or when it would not improve currentStop.
    double CalcStopPrice(int style, double amount, bool buyStop, double currentStop, int minutes);

    // --- State read and written by the document, views and handlers.

    chart::ChartPreferences& GetPreferences() { return m_prefs; }
    const chart::ChartPreferences& GetPreferences() const { return m_prefs; }
    std::pair<int, int> GetGridCell() const { return {m_gridColumn, m_gridRow}; }
    void SetGridCell(int column, int row);
    bool IsViewCurrent() const { return m_viewCurrent; }
    void SetViewCurrent(bool current) { m_viewCurrent = current; }
    int GetSelectedOverlay() const { return m_selectedOverlay; }
    void SetSelectedOverlay(int code) { m_selectedOverlay = code; }
    bool GetQuickOrderSide() const { return m_quickOrderSide; }
    int GetGrabbedPart() const { return m_grabbedPart; }
    bool IsOrderDrag() const { return m_orderDrag; }
    void SetOrderDrag(bool drag) { m_orderDrag = drag; }
    const ButtonFlags& GetButtonFlags() const { return m_buttons; }
    void SetBracketAttach(bool attach) { m_buttons.bracketAttach = attach; }
    const DragFlags& GetDragFlags() const { return m_drag; }
    const RECT& GetZoomRect() const { return m_zoomRect; }
    HeaderBitmap& GetHeaderBitmap() { return m_headerBitmap; }

private:
    // The document's mouse mode (the pointer while no document holds the
    // chart), and what the mouse handlers change of the document.
    int DocumentMouseMode() const;
    void SetDocumentMouseMode(int mode);
    void MarkDocumentModified();
    // Alt as the views last saw it (the mouse message's word has no Alt bit).
    bool IsAltHeld() const;
    // Serialize's read, into the detached series when one is given, else
    // into the chart's own.
    void ReadBlock(plat::ArchiveReader& in, std::uint8_t version,
                   const std::shared_ptr<TRAPI::DrawnData>& detached);
    // The current mode's index into the preferences' per-mode arrays; 0
    // for a mode outside them.
    int ModeIndex() const;
    // The price-area geometry that the price conversions share.
    double MarginPixels(double percent) const;
    // The net change of the bar at the index against the bar before it.
    bool ChangeAt(int index, double& last, double& previous);
    // The bar index of the slot under column x, beyond the bars too.
    int BarIndexAtX(int x);
    int Spacing() const;
    // Moves the price range by pixels of the scale (-1: one price unit's
    // pixels) up (+1) or down (-1).
    void ShiftPriceRange(int pixels, int direction);
    // Widens (+1) or narrows (-1) the range by pixels at each end.
    void ResizePriceRange(int pixels, int direction);

    // Mouse steps (ChartMouse*.cpp).
    // Autoscale off, no overlay selected, hint 16 with -1.
    void SelectNothing(ChartDocument& doc);
    int PressOutsidePriceArea(ChartDocument& doc, int flags, int x, int y);
    // The step of the drag under way; false when none took the move.
    bool RunDragStep(ChartDocument& doc, int flags, int x, int y);
    void ScrollOrZoomStep(int x, int y);
    void DisarmHeaderButtons();
    int CloseFromButton(ChartDocument& doc);
    void HideFromButton(ChartDocument& doc, int flags);
    void MaximizeOrRestore(ChartDocument& doc);
    // The mouse mode back to the pointer unless Alt is held.
    void ReturnToPointer();

    // Tools driven by the mouse (ChartMouseTools.cpp).
    void FollowCreatingTool(int x, int y);
    // Moves the selected tool or its handle; false when no tool is selected.
    bool DragSelectedTool(int x, int y);
    void FinishCreatingTool(int x, int y);
    int EndCreatingToolByRightPress(int x, int y);
    // The finished tool being created joins the tools, selected.
    void KeepCreatingTool(int x, int y);
    // The magnify rectangle being drawn: its two points in pixels.
    std::optional<std::pair<POINT, POINT>> MagnifyCorners();

    // Orders driven by the mouse (ChartOrders*.cpp).
    void PlaceOrderAtPress(ChartDocument& doc, int mode, int x, int y);
    void DragQuickOrder(ChartDocument& doc, int x, int y);
    void DragSelectedOrder(ChartDocument& doc, int flags, int x, int y);
    // False when the drag ends: No, or a Yes given in the box.
    bool ConfirmTrailingStopMove(ChartDocument& doc, TRAPI::TradingApi& api);
    void DragBrackets(TRAPI::DrawnOrder& order, double price, bool filled, const OrderMarket& market);
    // The selected order with its edit open; null when none is selected.
    // The caller holds the order lock while it uses the order.
    TRAPI::DrawnOrder* EditSelectedOrder();
    // The edit of the selected order closes, so a rebuild refreshes it.
    void DeactivateSelectedOrder();
    // The drag is over: the pointer mode back, no part grabbed.
    void EndOrderDrag(ChartDocument& doc);
    void CompleteOrders(ChartDocument& doc, int mode);
    void SendQuickOrder(ChartDocument& doc, TRAPI::TradingApi& api, int mode);
    void ApplyDraggedOrder(TRAPI::TradingApi& api);
    void CancelBracketAttach();

    // Indicator labels dragged between panes (ChartPaneMoves.cpp).
    void PressIndicatorLabel(ChartDocument& doc, int pane, int entry);
    void ReleaseIndicatorLabel(ChartDocument& doc, int pane, int entry);
    // False when the drop changes nothing or does not fit.
    bool DropIndicatorLabel(ChartDocument& doc, int pane, int entry);

    // Fields in the order of the chart's record.
    std::array<RECT, kRegionCount> m_rects{};
    std::array<int, kCustomFrames> m_customMinutes{1, 5, 15, 30, 60};
    std::array<bool, kCustomFrames> m_customShown{true, true, true, true, true};
    chart::ChartPreferences m_prefs;
    std::array<std::unique_ptr<IndicatorPane>, kMaxPanes> m_panes{};
    bool m_labelPressed = false;
    int m_activePane = -1;
    int m_activeEntry = -1;
    bool m_orderDrag = false;
    double m_indicatorFraction = 0.3;
    int m_scrollX = 0;
    int m_scrollY = 0;
    bool m_scrollToEnd = true;
    int m_gridColumn = -1;
    int m_gridRow = -1;
    int m_marginLineDragged = -1;
    DragFlags m_drag{};
    bool m_priceRangeCached = false;
    ButtonFlags m_buttons{};
    POINT m_pressPoint{};
    double m_priceScale = 0.0;
    double m_priceTop = 0.0;
    double m_priceBottom = 0.0;
    int m_selectedHandle = -1;
    std::array<int, 2> m_handZoomSteps{};
    int m_priceDecimals = 2;
    std::string m_notes;
    SymbolSpec m_symbolSpec;
    bool m_viewCurrent = false;
    std::vector<std::unique_ptr<DrawingTool>> m_tools;
    std::unique_ptr<DrawingTool> m_creatingTool;
    DrawingTool* m_selectedTool = nullptr;
    RECT m_zoomRect{};
    HeaderBitmap m_headerBitmap;
    bool m_dataArrived = false;
    // The time frame whose series GetChartData opened last (none yet: INT_MIN,
    // which no time frame's minutes are).
    std::atomic<int> m_openedMinutes{INT_MIN};
    ChartLayerCaches m_layerCaches;
    bool m_panesMoving = false;
    std::weak_ptr<TRAPI::TradingApi> m_api;
    ChartDocument* m_document = nullptr;
    int m_chartId;
    int m_selectedOverlay = -1;
    bool m_quickOrderSide = true;
    int m_grabbedPart = 0;
    std::recursive_mutex m_orderLock;
    DrawnOrderList m_drawnOrders;
    // The Auto Pilot settings of the chart's series as the workspace block
    // carries them, kept as read so a workspace keeps them.
    std::string m_autoPilotFields = std::string(kAutoPilotFieldBytes, '\0');
};
