#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marketdata/AutoPilotEngine.h"
#include "platform/WinTypes.h"

// What an indicator pane's legend shows, apart from any drawing: the text
// pieces of each indicator's entry with their colours and places, the labels
// the ruler column takes over, and the ruler column's cells and label rows.
// Both chart renderers build on it.

namespace render {

inline constexpr std::string_view kAutoTradingMarker = "*Auto Trading* ";
inline constexpr COLORREF kAutoTradingColor = RGB(255, 0, 0);

// The first piece of an entry starts this far right of the pane's left edge.
inline constexpr int kLegendFirstPieceX = 10;
// The advance after the first piece: its width plus this.
inline constexpr int kLegendFirstPieceAdvance = 13;

// Highlight steps of the label rows' fills, moved off the ruler background.
inline constexpr int kPressedLuminanceStep = 30;
inline constexpr int kDragSourceLuminanceStep = 72;
inline constexpr int kActiveLuminanceStep = 24;

// What an entry reads of its indicator. Values are read at the legend's shown
// bar; parameters and pens take the type code they are read with (the
// probability entry reads the seasonal indicator's).
class LegendEntrySource {
public:
    virtual ~LegendEntrySource() = default;
    virtual double Value(int seriesCode) = 0;
    virtual int Int(int type, int paramId) = 0;
    virtual bool Bool(int type, int paramId) = 0;
    virtual COLORREF PenColor(int type, int paramId) = 0;
    // The volume entry's figure of the last drawn bar: its count field on an
    // intraday chart, else its volume; 0 when the bar cannot be read.
    virtual std::int64_t VolumeFigure(bool intraday) = 0;
};

// One text piece of an entry and the gap written after it.
struct LegendPiece {
    std::string text;
    COLORREF color = 0;
    int gapAfter = 0;
};

// What the ruler column shows when the entry's indicator is the pane's
// active one.
enum class LegendScaleLabels {
    Copy,             // the type's scale-label pair
    CopyWithPercent,  // the pair, each with "%" appended
    VolumeTop,        // the pair's top label, and "0" at the bottom
};

struct LegendEntry {
    std::vector<LegendPiece> pieces;
    LegendScaleLabels labels = LegendScaleLabels::Copy;
    int systemCode = 0;  // the Auto Pilot system the marker looks for; 0 none
};

struct LegendEntryFacts {
    int timeFrameMode = 0;  // below 5 intraday
    int priceDecimals = 2;
};

// The entry of a pane indicator's type; none for a type without an entry
// (28 and above, negative codes) and for the seasonal and probability
// entries on intraday charts. Such an indicator takes no row.
std::optional<LegendEntry> BuildLegendEntry(int type, const LegendEntryFacts& facts,
                                            LegendEntrySource& source);

// Whether the entry of the indicator at (pane, slot) carries the marker: the
// series is auto-traded (traded holds what its strategy trades) on the
// entry's system, at that place.
bool ShowsAutoTradingMarker(const LegendEntry& entry, const std::optional<marketdata::TradedSystems>& traded,
                            int pane, int slot);

// A piece placed on the entry's row: x counts from the pane's left edge.
struct PlacedLegendPiece {
    std::string text;
    COLORREF color = 0;
    int x = 0;
};

// The pieces of an entry in drawing order, the marker first when shown.
// measure gives a text's width in the entry font.
std::vector<PlacedLegendPiece> PlaceLegendPieces(const LegendEntry& entry, bool marker,
                                                 const std::function<int(std::string_view)>& measure);

// The top of entry row n: from the pane's top when stacked from the top,
// else from its bottom upwards.
int LegendRowTop(int paneTop, int paneBottom, int row, int textHeight, bool fromTop);

// The scale labels the ruler column shows for the active entry.
struct ScaleLabelPair {
    std::string top;
    std::string bottom;
};
ScaleLabelPair RulerScaleLabels(LegendScaleLabels rule, const ScaleLabelPair& typePair);

// The label-row text of a type code; empty for a code without one.
std::string LabelRowText(int type);

// The ruler column beside a pane: a top and a bottom cell one text height
// each, the band between them, and one label row per indicator stacked
// upwards from the bottom cell when the band is tall enough for all.
struct RulerColumnLayout {
    RECT column{0, 0, 0, 0};
    RECT topCell{0, 0, 0, 0};
    RECT bottomCell{0, 0, 0, 0};
    std::vector<RECT> labelRows;  // row i of indicator i; empty when they do not fit
};
RulerColumnLayout LayoutRulerColumn(int rulerLeft, int rulerRight, int paneTop, int paneBottom,
                                    int textHeight, int indicatorCount);

// The highlight colours of the label rows, derived from the ruler background.
struct LabelRowColors {
    COLORREF pressed = 0;
    COLORREF dragSource = 0;
    COLORREF active = 0;
};
LabelRowColors MakeLabelRowColors(COLORREF rulerBackground);

// What decides a label row's fill.
struct LabelRowState {
    bool highlight = false;    // the view asks for the active row's highlight
    bool active = false;       // the row is the pane's active indicator
    bool pressedPane = false;  // the pane is the pane of the chart's last left-button press
    bool pressedRow = false;   // the row is the chart's pressed label row
    bool mouseInside = false;  // the mouse lies in the row's cell
    bool leftButtonDown = false;
};

// The row's fills in painting order (later ones cover earlier ones); the
// last is what shows.
std::vector<COLORREF> LabelRowFills(const LabelRowState& state, const LabelRowColors& colors);

}  // namespace render
