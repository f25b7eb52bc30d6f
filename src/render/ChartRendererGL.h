#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marketdata/MarketDataLocks.h"
#include "platform/WinTypes.h"
#include "render/OrderLabels.h"
#include "render/RendererChartAccess.h"
#include "render/ScaleLabelTable.h"

class CChart;
class KOVDoc;

namespace TRAPI {
class BaseData;
class TradingApi;
}  // namespace TRAPI

namespace render {
struct ToolScene;
}  // namespace render

namespace GL {
class DrawContext;
class RenderContext;
}  // namespace GL

// A pen record with both widths set to width. Every OpenGL drawer builds its
// pens this way.
LOGPEN MakeLogPen(UINT style, int width, COLORREF color);

// A font record of the face (at most 31 characters kept) and height (tenths
// of a point): normal weight, upright, true-type output precision,
// anti-aliased quality, variable pitch of the Swiss family.
LOGFONT MakeLogFont(std::string_view face, int height);

// The depth of one layer step in z, the distance DrawLayers moves the
// model-view matrix towards the viewer before each layer slot.
inline constexpr double kLayerStep = 0.02;

// n layer steps towards the viewer (away from it for negative n).
void StepLayers(int n);

// Draws one chart tile of the OpenGL chart view into the view's rendering
// context: built for one render call, drawn once, destroyed. Construction
// lays the chart out for the tile; Draw fills the background and, under the
// data series' lock, runs the layers. The layers keep apart in depth rather
// than by painter's order: DrawLayers steps the model-view matrix 0.02
// towards the viewer before each layer slot, and the depth test keeps a
// nearer layer in front of a farther one whatever the order of drawing.
// Every layer is a method; the layers' bodies live in the
// ChartRendererGL_<topic>.cpp files named in the sections below. Layers are
// public so that a test can draw one alone.
//
// GUI thread only, with the target's context current.
class ChartRendererGL {
public:
    // Kinds of pane indicators whose scale labels the pane drawers leave
    // for the pane legend.
    static constexpr int kScaleLabelKinds = render::ScaleLabelTable::kKinds;

    // The chart of the id in the document, drawn with the trading interface
    // (null: none) the view looked up for this tile. An empty renderer (it
    // draws nothing) when the document has no chart of the id or the chart's
    // drawing is suspended.
    ChartRendererGL(GL::RenderContext& target, const RECT& tile, KOVDoc& document, int chartId,
                    std::shared_ptr<TRAPI::TradingApi> api, bool buttonStrip);
    ~ChartRendererGL();
    ChartRendererGL(const ChartRendererGL&) = delete;
    ChartRendererGL& operator=(const ChartRendererGL&) = delete;

    // The whole tile; active: the tile shows the document's current chart.
    // The model-view matrix is as it was when Draw returns.
    void Draw(bool active, int mouseX, int mouseY);
    // The layers under the series lock; nothing without bars.
    void DrawLayers(int mouseX, int mouseY, bool active);
    // Measures the ruler font and the sample price and lays the chart out.
    void ApplyLayout(bool buttonStrip, const RECT& tile);

    // --- State of the draw.
    GL::RenderContext& Target() const { return m_target; }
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

    // --- Frame helpers (ChartRendererGL_Helpers.cpp).

    // The line width of marks drawn at bar positions, by the current bar
    // spacing s: 1 below 6, 2 below 12, 3 below 18, 4 up to 70, 15 beyond.
    int GetBarLineWidth() const;
    // The price rounded half up at the chart's last decimal, then brought
    // down to the greatest whole multiple of the tick not above it;
    // unchanged for fractional quotes (negative decimals) or a price that is
    // not finite. A tick finer than the last decimal rounds to the decimal.
    double RoundToTick(double price, double tick) const;
    // Each non-zero channel times (1 - percent / 100), truncated, percent
    // clamped to 1 .. 100.
    static COLORREF DarkenColor(COLORREF color, int percent);
    // The first layer slot of the view: nothing, since the view clears the
    // frame and Draw fills the price area itself.
    void DrawBackground(int mouseX, int mouseY);
    // The date axis's scroll squares (side 0 left, 1 right): the OpenGL view
    // leaves them undrawn.
    void DrawAxisButton(int side, const RECT& button, int unused1, int unused2);

    // --- Price bars (ChartRendererGL_PriceBars.cpp).

    // Every bar from the last drawn bar back to the first in the mode's bar
    // type, the older ones through the chart's price-bar display list, then
    // the highlight of the bar under the pointer.
    void DrawPriceBars(int lastBar, int mouseX, int mouseY);

    // --- Price ruler (ChartRendererGL_PriceRuler.cpp).

    // The ruler column with its middle line and margin guides, and the
    // horizontal grid across the price area at the GDI ruler's price step;
    // the labels on the steps are the price markers'.
    void DrawPriceRuler();

    // --- Price markers (ChartRendererGL_PriceMarkers.cpp).

    // The ruler labels, the bid and ask markers, the last price with the
    // margin guides, the cursor readout and the ruler's border: the GDI
    // view's layout (render::LayOutPriceMarkers), the bid and ask shown on
    // forex connections.
    void DrawPriceMarkers(int mouseX, int mouseY);

    // --- Time scale (ChartRendererGL_TimeScale.cpp).

    // The time strip with its divider and right-margin marker, and the
    // period separators, ticks and labels of the bars up to lastBar.
    void DrawTimeScale(int lastBar);

    // --- Session time zones (ChartRendererGL_TimeZones.cpp).

    // On intraday forex and stock charts, the sessions' bands in the
    // time-zone strip and their shades, overlaps and lines across the chart,
    // as the GDI view draws them.
    void DrawTimeZones();

    // --- Orders and positions (ChartRendererGL_Orders.cpp).

    // The orders of the snapshot taken before the series was locked
    // (render::SnapshotChartOrders), later orders in front of earlier ones.
    void DrawOrders(const std::vector<render::OrderSnapshot>& orders);
    void DrawOrder(const render::OrderSnapshot& order);

    // --- Cursor date label (ChartRendererGL_CursorLabel.cpp).

    // The right-margin marker, the cursor line and the date of the bar
    // under the mouse on the time strip, and the strip's border line.
    void DrawCursorDateLabel(int mouseX, int mouseY);

    // --- Expiration marker (ChartRendererGL_Expiration.cpp).

    // On futures charts, daily or intraday, the red band at the expiration
    // or the coming market close with its caption, as the GDI view draws it.
    void DrawExpiration();

    // --- Price overlays and the price-pane legend.
    // Bodies: ChartRendererGL_Overlays.cpp (DrawOverlays, DrawOverlayLegend).
    void DrawOverlays(int lastBar);
    void DrawOverlayLegend(int lastBar, int mouseX, int mouseY);
    // Further declarations of the overlays' drawers go here.
    // The six moving averages (overlay 31), each when its show setting is
    // on: newest segments drawn at once, older ones through the MA list.
    void DrawMovingAverages(int lastBar);
    // The moving-average channels (overlay 34): lines 7 and 8 through the
    // MAC10x8 list, lines 9 and 10 through the MAC3x3 list.
    void DrawMAChannel10x8(int lastBar);
    void DrawMAChannel3x3(int lastBar);
    // One line (0 to 5 the averages, 7 to 10 the channels) in list units,
    // under the caller's transform: its newest segment (newest) or all its
    // older ones.
    void DrawMovingAverageLine(int lastBar, int line, bool newest);
    // MA_MAX (overlay 101) in screen pixels without a list, when its own
    // show setting is on.
    void DrawMAMax(int lastBar);
    // The band family (Bollinger 29, Donchian 30, Keltner 37, advantage
    // lines 39) and the alligator (36): newest segments at once, older ones
    // through the overlay's list.
    void DrawBollingerBands(int lastBar);
    void DrawDonchianChannel(int lastBar);
    void DrawKeltnerBands(int lastBar);
    void DrawAdvantageLines(int lastBar);
    void DrawAlligator(int lastBar);
    // The historical averages (overlay 40) of daily charts through their
    // list, from the first bar to the symbol's expiration (the last bar for
    // a symbol without one).
    void DrawHistoricalAverages(int lastBar);
    // The parabolic stop-and-reverse (stopMarkMode false, its own style) or
    // the red/green light's stop marks in the style, each through a list of
    // its own: the last drawn bar's mark at once, older ones from the list.
    void DrawParabolicSar(int lastBar, bool stopMarkMode, int style);
    // The red/green lights above the bars through their list, then their
    // stop marks.
    void DrawRedGreenLight(int lastBar);
    // The zig zag: polyline and retracement lines through its list, their
    // labels and the stop line in screen pixels; leaves the stop price for
    // the legend.
    void DrawZigZag(int lastBar);
    // The ribbon in the price pane (overlay 41) through its list.
    void DrawRibbonOverlay(int lastBar);
    // The ribbon of the code through a display list: the pane's (25) for the
    // pane indicator on the visible range of its lines within rect, or the
    // overlay (41, no pane indicator) on the price scale.
    void DrawRibbon(int lastBar, int code, struct PaneIndicator* indicator, RECT rect);
    // The pivot points (overlay 33): history through the list, projection and
    // labelled sets in screen pixels.
    void DrawPivotPoints(int lastBar);
    // The zig zag's stop price of this draw (0 until it computed one), which
    // the legend prints.
    double GetZigZagStopPrice() const { return m_zigZagStopPrice; }

private:
    double m_zigZagStopPrice = 0.0;

public:
    // --- Drawing tools.
    // Bodies: ChartRendererGL_Tools.cpp (DrawToolBackgrounds,
    // DrawAnalysisTools).
    void DrawAnalysisTools(int lastBar);
    // One tool's lines, handles and labels from the figure of its kind; the
    // flag draws nothing here. The result is not read.
    int DrawAnalysisTool(int lastBar, class DrawingTool& tool);
    // The background pass, behind the price bars: the fills of the boxes,
    // the circle, the Gann fan and the trend channel and wedge areas, and
    // the flags' pictures.
    void DrawToolBackgrounds();
    void DrawToolBackground(class DrawingTool& tool);

private:
    // The same, through one context in a scene made once for a whole pass;
    // the figures come from the chart's cache.
    int DrawAnalysisTool(class DrawingTool& tool, GL::DrawContext& dc, const render::ToolScene& scene);
    void DrawToolBackground(class DrawingTool& tool, GL::DrawContext& dc, const render::ToolScene& scene);

public:
    // --- Chart frame: title strip, splitter bar, pane fills and time-frame
    // tabs, the same texts, colours and places as the GDI view's.
    // Body: ChartRendererGL_Chrome.cpp.
    // The title strip (its left edge moves 2 pixels right until the next
    // layout).
    void DrawHeader(bool active);
    // The splitter bar in the button face; nothing without panes.
    void DrawButtonFace();
    // Each indicator pane filled with the chart background; nothing
    // without bars.
    void DrawPaneBackgrounds();
    // The tab strip along the bottom; nothing without the strip.
    void DrawTimeFrameTabs();
    // The window buttons after the title strip: the GDI view's glyphs and
    // colours, at the buttons' places.
    void DrawMinimizeButton(bool active);
    void DrawMaximizeButton(bool active);
    void DrawCloseButton(bool active);
    void DrawWindowButton(int bitmapId, const RECT& rect, bool active);
    // The box at the ruler's foot with one row per shown overlay.
    void DrawPsarHistLabels();
    // The corner box's picture (render::DataFolderCornerPicture): taken by
    // the chart while it waits for bars, shown once it has them.
    void DrawDataPicture();
    // The buy and sell arrows of the bars up to lastBar, the same arrows in
    // the same stacks as the GDI view's.
    // Body: ChartRendererGL_SignalArrows.cpp.
    void DrawSignalArrows(int lastBar);

    // --- Indicator panes.
    // Bodies: ChartRendererGL_Panes.cpp (the pane loop, the threshold line),
    // ChartRendererGL_PaneLegend.cpp and one file per family of drawers
    // (ChartRendererGL_<family>Pane(s).cpp). Each drawer computes its scale,
    // labels and threshold places as its GDI twin does (the shared helpers
    // beside them) and keeps its older bars in the kind's display list
    // (PaneGLDrawing.h).

    // Every indicator pane of the chart with its legend; nothing without
    // bars.
    void DrawIndicatorPanes(int lastBar, int mouseX, int mouseY, bool highlight);
    // One pane: its indicators' drawers in position order, the legend and
    // the separator on its top edge (none for the top-most pane).
    void DrawIndicatorPane(int lastBar, int paneIndex, int mouseX, int mouseY, bool highlight);
    // The legend's entries in the pane and the ruler column beside it.
    void DrawPaneLegend(int lastBar, int paneIndex, int mouseX, int mouseY, bool highlight);
    // One horizontal threshold line across [left, right] at y, broken by
    // its label, which ends 4 pixels before right, in the pen's colour.
    void DrawThresholdLine(int left, int right, int y, const std::string& label, LOGPEN pen);

    // The drawers, by type code; rect is the pane less its top 2 pixels.
    void DrawATR(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawCCI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    // The volume pane; the open-interest line over it, daily futures charts
    // only.
    void DrawVOL(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawVOLOpenInterest(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawCMF(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawGTR(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawKST(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawMOM(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawMACD(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawRBN(int lastBar, struct PaneIndicator& indicator, RECT rect);
    // The seasonal curves and the market probability, daily charts only.
    void DrawSEAS(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPROB(int lastBar, struct PaneIndicator& indicator, RECT rect);
    // The commitments of traders, daily and weekly charts only: net
    // positions, or long and short positions in modes 2 and 3.
    void DrawCOT(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawTRIX(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPRCB(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawWAD(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawDMI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawHVOL(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawMFI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPPO(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPVO(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawOBV(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawPRCR(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawROC(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawRSI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawSRSI(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawFSTO(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawSSTO(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawULT(int lastBar, struct PaneIndicator& indicator, RECT rect);
    void DrawBW(int lastBar, struct PaneIndicator& indicator, RECT rect);

private:
    // The line pane of the type code in its look (render::LinePaneLookOf).
    void DrawLinePane(int lastBar, struct PaneIndicator& indicator, const RECT& rect, int type);
    // The zero-centred pane of the type code in its look
    // (render::ZeroCentredLookOf).
    void DrawZeroCentredPane(int lastBar, struct PaneIndicator& indicator, const RECT& rect, int type);

private:
    // The notice of a chart whose series has no bars yet.
    void DrawNotice(GL::DrawContext& dc);

    GL::RenderContext& m_target;
    KOVDoc& m_document;
    std::shared_ptr<TRAPI::TradingApi> m_api;
    std::shared_ptr<CChart> m_chart;
    int m_chartId;
    render::ChartHeaderValues m_header;
    RECT m_plotRect{0, 0, 0, 0};
    int m_lastDrawnBar = -1;
    render::ScaleLabelTable m_scaleLabels;
};
