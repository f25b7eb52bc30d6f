#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/GdiCanvas.h"
#include "platform/WinTypes.h"
#include "render/OrderLabels.h"
#include "render/RendererChartAccess.h"
#include "render/ScaleLabelTable.h"

class CChart;
class DrawingTool;
class KOVDoc;

namespace render {
enum class ToolPass;
}  // namespace render

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

// Draws one chart tile of the GDI chart view onto a GDI canvas: built for
// one render call, drawn once, destroyed. Construction lays the chart out
// for the tile; Draw paints the background, the plot and, under the data
// series' lock, the layers in painter's order. Every layer is a method; the
// layers' bodies live in the ChartRendererGDI_<topic>.cpp files named in the
// sections below. Layers are public so that a test can draw one alone.
//
// GUI thread only.
class ChartRendererGDI {
public:
    // Kinds of pane indicators whose scale labels the pane drawers leave
    // for the pane legend.
    static constexpr int kScaleLabelKinds = render::ScaleLabelTable::kKinds;

    // The chart of the id in the document, drawn with the trading interface
    // (null: none) the view looked up for this tile. An empty renderer (it
    // draws nothing) when the document has no chart of the id or the chart's
    // drawing is suspended.
    ChartRendererGDI(plat::GdiCanvas& target, const RECT& tile, KOVDoc& document, int chartId,
                     std::shared_ptr<TRAPI::TradingApi> api, bool buttonStrip);
    ~ChartRendererGDI();
    ChartRendererGDI(const ChartRendererGDI&) = delete;
    ChartRendererGDI& operator=(const ChartRendererGDI&) = delete;

    // The whole tile; active: the tile shows the document's current chart.
    void Draw(bool active, int mouseX, int mouseY);
    // The layers under the series lock; nothing without bars.
    void DrawLayers(int mouseX, int mouseY, bool active);
    // Measures the ruler font and the sample price and lays the chart out.
    void ApplyLayout(bool buttonStrip, const RECT& tile);

    // --- State of the draw.
    bool HasChart() const { return m_chart != nullptr; }
    bool IsSuspended() const { return m_header.suspended; }
    int GetChartId() const { return m_chartId; }
    double GetNetChange() const { return m_header.netChange; }
    double GetPercentChange() const { return m_header.percentChange; }
    const std::string& GetSymbol() const { return m_header.symbol; }
    const std::string& GetDescription() const { return m_header.description; }
    // The price area less the top and bottom margins; written by Draw.
    const RECT& GetPlotRect() const { return m_plotRect; }
    // The last bar the layer sequence drew up to; -1 before it ran.
    int GetLastDrawnBar() const { return m_lastDrawnBar; }
    // The (top, bottom) value-scale texts a pane drawer left for its kind
    // (0 .. kScaleLabelKinds - 1); out-of-range kinds share an empty pair.
    std::pair<std::string, std::string>& ScaleLabels(int kind);

    // --- Shared drawing primitives (ChartRendererGDI_Primitives.cpp).

    // Each channel times (1 - percent / 100), percent clamped to 1 .. 100.
    static COLORREF DarkenColor(COLORREF color, int percent);
    // The pen width of a price bar by the current bar spacing.
    int GetBarLineWidth() const;
    // The price rounded half up to the chart's decimals and brought down to
    // a whole multiple of the tick; unchanged for fractional quotes.
    double RoundToTick(double price, double tick) const;
    // A line with the current pen, kept within the price area's width;
    // nothing when y lies above or below the price area.
    void DrawPriceAreaLevelLine(int x1, int y1, int x2, int y2);
    // Half circles of radius 7 about the point: bit 1 upper, 4 lower, 2 left,
    // 8 right.
    void DrawArcMarks(int x, int y, int flags);
    // The text centred above (flag 1) or below (flag 4) the point.
    void DrawPointLabel(int x, int y, const std::string& text, int flags);
    // The box beside one end of x1 .. x2 (textBox: top and bottom in, left
    // and right out) and the closed outline of a tag pointing at an end.
    void BuildLabelTag(int x1, int y1, int x2, int y2, RECT& textBox, std::vector<POINT>& outline,
                       const std::string& text, bool atFirstPoint, int kind);
    void DrawZoomRectangle(const std::vector<POINT>& points, const DrawingTool& tool);
    void DrawCircleTool(const std::vector<POINT>& points, const DrawingTool& tool);
    void DrawRectangleSides(const std::vector<POINT>& points, const DrawingTool& tool);
    // A pane's threshold line, interrupted by its label, which ends 4
    // pixels before the right end.
    void DrawThresholdLine(int xLeft, int xRight, int y, const std::string& label, LOGPEN pen);

    // --- Layers in the order DrawLayers calls them. Those of this file's
    // sections are defined by their owners' files.

    // --- Rulers, time scale, price bars and price markers.
    // Bodies: ChartRendererGDI_PriceRuler.cpp (DrawPaneBackgrounds,
    // DrawPriceRuler), ChartRendererGDI_TimeScale.cpp (DrawTimeScale),
    // ChartRendererGDI_PriceBars.cpp (DrawPriceBars),
    // ChartRendererGDI_PriceMarkers.cpp (DrawPriceMarkers).
    void DrawPaneBackgrounds();
    void DrawPriceRuler();
    void DrawTimeScale(int mouseX, int mouseY);
    void DrawPriceBars(int lastBar, int mouseX, int mouseY);
    void DrawPriceMarkers(int mouseX, int mouseY);
    // The split mark under a bar (x its middle) with the split ratio: a
    // triangle at the price area's bottom and "Split %2.2f:1" beside it.
    // No source of split data exists, so the price bars never call it.
    void DrawSplitMarker(int x, double ratio);

    // --- Indicator panes and the pane legend.
    // Bodies: ChartRendererGDI_Panes.cpp (DrawIndicatorPanes),
    // ChartRendererGDI_PercentPanes.cpp, ChartRendererGDI_PaneLegend.cpp.
    void DrawIndicatorPanes(int lastBar, int mouseX, int mouseY, bool active);
    // Further declarations of the panes' drawers go here.
    // One pane: its indicators' drawers in position order, its legend, and
    // the separator on its top edge unless it is the top-most pane.
    void DrawIndicatorPane(int lastBar, int pane, int mouseX, int mouseY, bool highlight);
    // The pane's entries, and in the ruler column beside it the active
    // indicator's scale labels and one label row per indicator.
    void DrawPaneLegend(int lastBar, int pane, int mouseX, int mouseY, bool highlight);
    // The pane drawers, one per indicator type. rect: the pane with its top
    // moved down by 2. Each writes its kind's scale labels and the values at
    // its scale's ends into the entry (the cursor readout converts with
    // them). Bodies: ChartRendererGDI_PercentPanes.cpp (percent-level
    // oscillators), _LinePanes.cpp (auto-scaled lines, DMI, WAD, HVOL, FSTO),
    // _MacdPane.cpp, _CciPane.cpp, _ZeroCentredPanes.cpp (MOM, TRIX, CMF,
    // PRCB, KST, GTR), _VolumePane.cpp, _CotPane.cpp, _SeasonalPanes.cpp.
    void DrawRSI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawSRSI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawSSTO(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPRCR(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawMFI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawULT(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawATR(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawROC(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawOBV(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPPO(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPVO(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawBW(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawDMI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawWAD(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawHVOL(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawFSTO(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawMACD(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawCCI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawMOM(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawTRIX(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawCMF(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPRCB(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawKST(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawGTR(int lastBar, struct PaneIndicator& indicator, RECT rect);
    // The volume bars, then the open-interest line (futures daily charts).
    void DrawVOL(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawVOLOpenInterest(int lastBar, struct PaneIndicator& indicator, RECT rect);
    // Commitments of traders: net positions (modes 0 and 1, others as
    // lines), long and short positions (modes 2 and 3), the index averages.
    void DrawCOT(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawCOTLongShort(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawCOTIndexAverages(int lastBar, struct PaneIndicator& indicator, RECT rect);
    // The seasonal curves and the market probability, daily charts only.
    void DrawSEAS(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPROB(int lastBar, struct PaneIndicator& indicator, RECT rect);

private:
    // The line pane of the type code in its look (render::LinePaneLookOf).
    void DrawLinePane(int lastBar, struct PaneIndicator& indicator, const RECT& rect, int type);
    // The zero-centred pane of the type code in its look
    // (render::ZeroCentredLookOf).
    void DrawZeroCentredPane(int lastBar, struct PaneIndicator& indicator, const RECT& rect, int type);
    // The flat-capped line between panes in the ruler's text colour.
    plat::GdiPen PaneSeparatorPen() const;

public:
    // --- Price overlays and the price-pane legend.
    // Bodies: ChartRendererGDI_Overlays.cpp (DrawOverlays),
    // ChartRendererGDI_OverlayLegend.cpp (DrawOverlayLegend).
    void DrawOverlays(int lastBar);
    void DrawOverlayLegend(int lastBar, int mouseX, int mouseY);
    // Further declarations of the overlays' drawers go here.
    // The six moving averages (overlay 31), each when its show setting is on.
    void DrawMovingAverages(int lastBar);
    // The moving-average channels (overlay 34): lines 7 and 8, lines 9 and 10.
    void DrawMAChannel10x8(int lastBar);
    void DrawMAChannel3x3(int lastBar);
    // One whole line: 0 to 5 the averages, 7 to 10 the channels.
    void DrawMovingAverageLine(int lastBar, int line);
    // MA_MAX (overlay 101), when its own show setting is on.
    void DrawMAMax(int lastBar);
    // The band family (Bollinger 29, Donchian 30, Keltner 37, advantage
    // lines 39) and the alligator (36), whose lines are moved right.
    void DrawBollingerBands(int lastBar);
    void DrawDonchianChannel(int lastBar);
    void DrawKeltnerBands(int lastBar);
    void DrawAdvantageLines(int lastBar);
    void DrawAlligator(int lastBar);
    // The historical averages (overlay 40) of daily charts, from the newest
    // bar towards the right edge.
    void DrawHistoricalAverages(int lastBar);
    // The parabolic stop-and-reverse (stopMarkMode false; the style is then
    // its own setting) or the red/green light's stop marks in that style,
    // from the bar before the last drawn bar.
    void DrawParabolicSar(int lastBar, bool stopMarkMode, int style);
    // The red/green lights above the bars, then their stop marks.
    void DrawRedGreenLight(int lastBar);
    // The ATR stop (overlay 42): the GDI view only.
    void DrawAtrStop(int lastBar);
    // The zig zag (overlay 35): its stop line, polyline, retracement lines
    // and their ratio labels; leaves the stop price for the legend.
    void DrawZigZag(int lastBar);
    // The ribbon in the price pane (overlay 41).
    void DrawRibbonOverlay(int lastBar);
    // The ribbon pane (type 25): the eight lines on the range of the visible
    // lines, left as the pane's scale labels.
    void DrawRBN(int lastBar, struct PaneIndicator& indicator, RECT rect);
    // The pivot points (overlay 33): history, projection and labelled sets.
    void DrawPivotPoints(int lastBar);
    // The zig zag's stop price of this draw (0 until it computed one), which
    // the legend prints.
    double GetZigZagStopPrice() const { return m_zigZagStopPrice; }

private:
    double m_zigZagStopPrice = 0.0;

public:

    // --- Drawing tools.
    // Bodies: ChartRendererGDI_Tools.cpp (DrawAnalysisTools).
    // The line pass: the tools' lines, texts and handles, their pixels kept
    // from draw to draw while no figure changes (render::DrawToolPass).
    void DrawAnalysisTools(int lastBar);
    // One tool of the line pass alone, from the pass's figure; kinds without
    // a drawer draw nothing. 1 when a figure was drawn.
    int DrawAnalysisTool(int lastBar, DrawingTool& tool);
    // The tool's anchors as screen points, appended in anchor order;
    // paneRect receives the pane's rectangle for a tool in an indicator pane
    // and is left as it is otherwise. False, with nothing appended, when the
    // tool's place names no pane or an anchor makes no pixel.
    bool ToolPointsToScreen(const DrawingTool& tool, std::vector<POINT>& points, RECT& paneRect);
    // The background pass: the fills of the boxes, the circle, the Gann
    // fan and the trend channel and wedge areas, each tool as the line pass
    // selects them, behind the price bars.
    void DrawAnalysisToolBackgrounds();
    void DrawAnalysisToolBackground(DrawingTool& tool);

private:
    // The chart's tools of the pass placed on the chart, drawn through the
    // pass's layer.
    void DrawToolPass(render::ToolPass pass);
    // One tool of the pass drawn straight from the pass's figure.
    int DrawTool(DrawingTool& tool, render::ToolPass pass);

public:
    // --- Chart frame: title strip, window buttons, corner mark, splitter,
    // time-frame tabs, signal arrows and the overlay label box.
    // Bodies: ChartRendererGDI_Header.cpp (header, buttons, corner mark,
    // splitter), ChartRendererGDI_TimeFrameTabs.cpp,
    // ChartRendererGDI_SignalArrows.cpp, ChartRendererGDI_LabelBox.cpp.
    // The title strip; its left edge moves 2 pixels right until the next
    // layout.
    void DrawHeader(bool active);
    void DrawMinimizeButton(bool active);
    // Restore glyph while the document shows one chart alone.
    void DrawMaximizeButton(bool active);
    void DrawCloseButton(bool active);
    // One 16 x 16 glyph: white becomes the title colour, black white.
    void DrawWindowButton(int bitmapId, const RECT& rect, bool active);
    // The box below the price ruler, with the program's mark once the chart
    // has bars.
    void DrawCornerMark();
    // The raised splitter bar above the panes; nothing without panes.
    void DrawButtonFace();
    // The tab strip along the bottom; nothing without the strip.
    void DrawTimeFrameTabs();
    // The buy and sell arrows of the bars up to lastBar.
    void DrawSignalArrows(int lastBar);
    // The box at the ruler's foot with one row per shown overlay.
    void DrawPsarHistLabels();
    // Session bands in the time-zone strip and their shades and lines
    // across the chart, on intraday charts off a futures connection.
    // Body: ChartRendererGDI_TimeZones.cpp.
    void DrawTimeZones();
    // On a futures connection, the red band where the contract expires
    // (daily) or the next market close (intraday), with its caption.
    // Body: ChartRendererGDI_Expiration.cpp.
    void DrawExpiration();
    // On a chart whose series Auto Pilot trades, the green line at the first
    // time Auto Pilot started trading the symbol, captioned "Start".
    // Body: ChartRendererGDI_StartMarker.cpp.
    void DrawStartMarker();
    // Under the mouse: the bar's date in the time strip and the cursor
    // line; the right-margin marker, the strip's border line and the two
    // scroll buttons. Body: ChartRendererGDI_CursorLabel.cpp.
    void DrawCursorDateLabel(int mouseX, int mouseY);
    // Image 0 (left) or 1 (right) of the scroll strip centred in the square,
    // in a rounded frame.
    void DrawScrollButton(int image, int left, int top, int right, int bottom);
    // The dotted right-margin line from lineTop down the time strip and its
    // triangle on the strip's top edge, in the ruler shade.
    void DrawRightMarginMarker(int lineTop);
    // The orders and positions of the snapshot taken before the series was
    // locked (render::SnapshotChartOrders), later orders over earlier ones.
    // Body: ChartRendererGDI_Orders.cpp.
    void DrawOrders(const std::vector<render::OrderSnapshot>& orders);
    void DrawOrder(const render::OrderSnapshot& order);

private:
    // The notice of a chart whose series has no bars yet.
    void DrawNotice();

    plat::GdiCanvas& m_target;
    KOVDoc& m_document;
    std::shared_ptr<TRAPI::TradingApi> m_api;
    std::shared_ptr<CChart> m_chart;
    int m_chartId;
    render::ChartHeaderValues m_header;
    RECT m_plotRect{0, 0, 0, 0};
    int m_lastDrawnBar = -1;
    render::ScaleLabelTable m_scaleLabels;
};
