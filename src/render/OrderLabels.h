#pragma once

// The chart's orders and positions as both renderers draw them: a snapshot
// of each drawn order taken before the draw locks the series, and the
// geometry of its markers, legs, lines and labels.
//
// Lock order: the chart's order lock, then the trading interface's order
// book lock (which guards every back-end's orders), then - after both are
// released - the data set and the series. The snapshot is taken under the
// first two, so no order field is read while the series is locked and no
// order is read without its owner's lock.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/OleDate.h"
#include "platform/WinTypes.h"
#include "trading/DrawnOrderDisplay.h"

class CChart;

namespace TRAPI {
class TradingApi;
}  // namespace TRAPI

namespace render {

// One line across the price area: position, stop or limit.
struct OrderLine {
    enum class Kind { Position, Stop, Limit };
    Kind kind = Kind::Position;
    double price = 0.0;
    LOGPEN pen{};
    std::string text;
    bool textAbove = false;
};

// What a layer draws of one order, read under the order locks.
struct OrderSnapshot {
    TRAPI::DrawnOrderDisplay display;
    bool local = false;
    bool buy = false;     // the live order's side
    bool side = false;    // the side drawn: the edited one while modified
    bool active = false;  // modified on the chart
    bool filled = false;  // at the document's play date
    bool canceled = false;
    bool working = false;
    bool entry = false;  // a pending stop or limit that opens a position
    bool stopEntry = false;
    bool pendingChange = false;
    bool selected = false;
    // An entry order sits at the series' last bar, which the layer reads
    // under the series' lock.
    bool anchorAtLastBar = false;
    plat::OleDate anchorTime;
    double anchorPrice = 0.0;  // the edited entry price for a local order
    std::string markerText;    // empty: no marker label
    struct Leg {
        double price = 0.0;
        bool sideSet = false;  // marker below its price pointing up
        std::string text;
    };
    std::optional<Leg> stop;
    std::optional<Leg> limit;
    // The phantom while the order is modified and not local.
    struct Phantom {
        double price = 0.0;
        bool sideSet = false;
        std::string text;
    };
    std::optional<Phantom> phantom;
    std::vector<OrderLine> lines;         // the order's own lines
    std::vector<OrderLine> phantomLines;  // the lines at the dragged price
};

// The "DRAW_CLOSED_ORDERS" setting: closed and canceled orders shown.
bool ClosedOrdersShown();

// The chart's drawn orders in list order, closed and canceled ones only
// with drawClosed; orders without a live order are left out, and all of
// them without a trading interface.
std::vector<OrderSnapshot> SnapshotChartOrders(CChart& chart, TRAPI::TradingApi* api,
                                               const plat::OleDate& playDate, bool drawClosed);

// Marker size: the label font's height - 2, at least 4.
int OrderMarkerSize(int fontHeight);
// The OpenGL view's marker size: the label font's size in points (its height
// field holds tenths of a point) + 2, at least 4.
int GlOrderMarkerSize(const LOGFONT& labelFont);

struct Marker {
    std::array<POINT, 3> points{};
    RECT box{};
};
// The order's own marker at (x, y): a local order's points left with its tip
// on the anchor, a buy's up from below the price, a sell's down from above.
// The OpenGL view's sell box stands 2 pixels higher and reaches 2 further up.
Marker OrderMarker(bool local, bool buy, int x, int y, int size, bool openGl = false);
// A leg's or the phantom's marker pointing at its price from the order's
// side (sideSet: below the price, pointing up). phantomBox: the phantom's
// box, 2 pixels wider each way.
Marker LegMarker(bool sideSet, int x, int y, int size, bool phantomBox);
// The label's left edge by the placement rule against the marker box within
// the price area's left and right edges.
int OrderLabelX(const RECT& box, int textWidth, int areaLeft, int areaRight, bool textLeft);

// The connection line from the order marker's y (orderY) to a leg at legY,
// as (from, to); none when the row gives none.
struct Connection {
    int from = 0;
    int to = 0;
};
Connection StopConnection(bool sideSet, bool entry, int orderY, int legY, int size, int offset);
Connection LimitConnection(bool sideSet, bool entry, bool arrow, int orderY, int legY, int size);

}  // namespace render
