/*
 * Tests the chart's order handling through mouse input from ChartInputFixture. Quick stop, limit
 * and OCO orders are placed by a press, snapped to a 0.25 price grid, confirmed in a dialog and
 * sent on release, and the placement tool waits for a three-pixel threshold before it moves. Other
 * tests cover bracket legs attached to a filled position and mirrored about the last close, hit
 * testing of drawn orders and their legs, and the question asked before a trailing stop is moved.
 * OnGrid and Rounded redo the grid arithmetic so that expected prices can be worked out from the
 * row under the pointer.
 */
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "chart/ChartOrders.h"
#include "chart/tests/ChartInputFixture.h"
#include "foundation/Setting.h"
#include "foundation/UpdateHints.h"

namespace chart_test {
namespace {

constexpr double kTick = 0.25;  // the back-end's price step

// True when the price is a whole number of ticks, within 1e-9: 110.25 is 441 ticks and passes,
// while 110.1 is 440.4 ticks and fails.
bool OnGrid(double price) {
    const double ticks = price / kTick;
    return std::abs(ticks - std::round(ticks)) < 1e-9;
}

// Rounds half up to the nearest tick: 110.13 / 0.25 = 440.52, plus 0.5 truncates to 441, which
// gives 110.25.
double Rounded(double price) {
    return kTick * std::trunc(price / kTick + 0.5);
}

class ChartOrdersTest : public ChartInputFixture {
protected:
    // The connection type goes to the fixture; LegDragTest passes a different one for each case.
    explicit ChartOrdersTest(int connType = kFuturesBrokerConn) : ChartInputFixture(connType) {}

    // The x of the order lines' grab zone at the price area's right edge.
    int LineX() const { return m_chart->GetRect(kRegionPriceArea).right - 6; }
    // A row whose price lies between two ticks.
    int OffGridRowNear(double price) {
        // Scans the seven rows around the price's row and returns the first whose raw price falls
        // between ticks, so that snapping really changes the price. If there is none, the test
        // fails but carries on with the price's own row.
        for (int y = RowOf(price) - 3; y <= RowOf(price) + 3; ++y) {
            if (!OnGrid(PriceAt(y))) {
                return y;
            }
        }
        ADD_FAILURE() << "no row between ticks near " << price;
        return RowOf(price);
    }
    // A filled order of kind 0 with its entry at the last bar's date and the given price; stop and
    // limit are left as SentOrder sets them by default.
    std::shared_ptr<SentOrder> Position(bool buy, double entry) {
        auto order = std::make_shared<SentOrder>();
        order->kind = 0;
        order->buy = buy;
        order->filled = true;
        order->entry.Set(m_chart->GetChartData()->GetLastDate(), entry, 1, 1);
        return order;
    }
};

TEST_F(ChartOrdersTest, AQuickStopIsPlacedOnTheGridTurnsWithTheCloseAndIsConfirmedAndSent) {
    m_document.mouseMode = kModeQuickStop;
    m_document.quickOrders.quantity = 3;
    // Three points below the last close the quick stop starts as a sell.
    const int below = OffGridRowNear(kLastClose - 3.0);
    Press(200, below);
    ASSERT_EQ(m_orders->created.size(), 1u);
    const std::string id = m_orders->created[0];
    const auto placed = m_orders->LocalOrder(id);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->GetOrderKind(), 5);
    EXPECT_FALSE(placed->IsBuy());
    EXPECT_EQ(placed->GetEntryPoint().quantity, 3);
    EXPECT_EQ(placed->GetEntryPoint().flag, kEntryPlaced);
    EXPECT_DOUBLE_EQ(placed->GetEntryPoint().price, Rounded(PriceAt(below)));
    EXPECT_EQ(m_document.HintValues(kHintSelection), (std::vector<int>{kSelectOrder}));
    ASSERT_TRUE(DrawnOrderOf(id) && DrawnOrderOf(id)->IsSelected());

    // Dragging above the close turns the drawn side to buy, and the quick-order side follows. The
    // entry stays snapped and its flag changes to dragged.
    const int above = OffGridRowNear(kLastClose + 0.75);
    Move(200, above);
    const auto dragged = DrawnOrderOf(id);
    EXPECT_TRUE(dragged->IsDrawnBuy());
    EXPECT_TRUE(m_chart->GetQuickOrderSide());
    EXPECT_DOUBLE_EQ(dragged->GetDrawnEntryPoint().price, Rounded(PriceAt(above)));
    EXPECT_EQ(dragged->GetDrawnEntryPoint().flag, kEntryDragged);

    // The release shows one confirmation of the buy at the snapped price, sends the order, and
    // sets the mouse mode back to pointer with one pointer-mode hint.
    Release(200, above);
    ASSERT_EQ(m_dialogs.confirmations.size(), 1u);
    const OrderConfirmation& shown = m_dialogs.confirmations[0];
    EXPECT_EQ(shown.orderType, 1);
    EXPECT_EQ(shown.quantity, 3);
    EXPECT_TRUE(shown.buy);
    EXPECT_DOUBLE_EQ(shown.entryPrice, Rounded(PriceAt(above)));
    EXPECT_EQ(m_orders->sent, (std::vector<std::string>{id}));
    EXPECT_TRUE(m_orders->deleted.empty());
    EXPECT_EQ(m_document.mouseMode, kModePointer);
    EXPECT_EQ(m_document.HintValues(kHintPointerMode).size(), 1u);
}

TEST_F(ChartOrdersTest, TheConfirmationsAnswerDecidesWhatIsSentAndWhatIsAskedNextTime) {
    struct Case {
        const char* name;
        int mode;
        int answer;
        bool dontShowAgain;
        bool deleted;
        const char* skipKey;
        bool skipStored;
    };
    // Every case expects one confirmation and the order sent. Cancel also deletes it, and a ticked
    // box writes the mode's own skip key.
    const Case cases[] = {
        {"cancel drops the order", kModeQuickLimit, IDCANCEL, false, true, "SKIP_QUICK_STP_LMT_DLG", false},
        {"ok with the box ticked stops asking", kModeQuickLimit, IDOK, true, false, "SKIP_QUICK_STP_LMT_DLG",
         true},
        {"the OCO preset keeps its own key", kModeOcoPreset, IDOK, true, false, "SKIP_QUICK_OCO_DLG", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the recorders are reset between cases; the fixture and anything it keeps carry
        // over.
        m_orders->deleted.clear();
        m_orders->sent.clear();
        m_dialogs.confirmations.clear();
        m_document.mouseMode = c.mode;
        m_document.quickOrders.ocoEntryType = 4;
        m_dialogs.confirmAnswer = c.answer;
        m_dialogs.confirmDontShowAgain = c.dontShowAgain;
        const int y = RowOf(kLastClose - 2.0);
        Press(200, y);
        const std::string id = m_orders->created.back();
        Release(200, y);
        EXPECT_EQ(m_dialogs.confirmations.size(), 1u);
        EXPECT_EQ(m_orders->deleted.empty(), !c.deleted);
        EXPECT_EQ(m_orders->sent, (std::vector<std::string>{id}));
        // The skip key is read back from settings, and it reads false when it was never written.
        EXPECT_EQ(foundation::Setting<bool>(c.skipKey, false).Read(), c.skipStored);

        // Asked again only while the key is not set.
        m_dialogs.confirmations.clear();
        // The first release put the mode back to pointer, so it is set again for the second order.
        m_document.mouseMode = c.mode;
        Press(200, y);
        Release(200, y);
        EXPECT_EQ(m_dialogs.confirmations.size(), c.skipStored ? 0u : 1u);
    }
}

// With Alt held at the release the order is still sent once, and the quick mode stays for the next
// press.
TEST_F(ChartOrdersTest, AltOnTheReleaseKeepsTheQuickModeForTheNextOrder) {
    m_document.mouseMode = kModeQuickStop;
    const int y = RowOf(kLastClose - 1.0);
    Press(200, y);
    m_document.keyState.alt = true;
    Release(200, y);
    EXPECT_EQ(m_document.mouseMode, kModeQuickStop);
    EXPECT_EQ(m_orders->sent.size(), 1u);
}

TEST_F(ChartOrdersTest, TheOcoPresetPlacesItsLegsPipsAwayOnTheGrid) {
    m_document.mouseMode = kModeOcoPreset;
    m_document.quickOrders = QuickOrderSettings{.quantity = 2,
                                                .ocoLimitOffset = 8,
                                                .ocoStopOffset = 4,
                                                .ocoMarketBuy = true,
                                                .orderOption = false,
                                                .ocoEntryType = 5};
    m_dialogs.confirmAnswer = IDOK;
    // Above the close the drawn order is a buy. Its legs are 8 and 4 ticks from the snapped entry:
    // an entry at 120.25 gives a limit of 122.25 and a stop of 119.25.
    const int y = OffGridRowNear(kLastClose + 0.75);
    Press(200, y);
    const auto order = DrawnOrderOf(m_orders->created.at(0));
    ASSERT_TRUE(order);
    const double entry = order->GetDrawnEntryPoint().price;
    EXPECT_TRUE(order->IsDrawnBuy());
    // A buy stop exits by selling: its limit above the entry, its stop below.
    EXPECT_DOUBLE_EQ(order->GetDrawnLimitPrice(), entry + 8 * kTick);
    EXPECT_DOUBLE_EQ(order->GetDrawnStopPrice(), entry - 4 * kTick);
}

TEST_F(ChartOrdersTest, ThePlacementToolsOrderFollowsThePointerOnTheGridAfterThreePixels) {
    m_document.mouseMode = kModePlaceOrder;
    const int y = RowOf(kLastClose - 3.0);
    Press(200, y);
    ASSERT_EQ(m_orders->created.size(), 1u);
    const std::string id = m_orders->created[0];
    EXPECT_TRUE(m_chart->IsOrderDrag());
    const double placed = DrawnOrderOf(id)->GetDrawnEntryPoint().price;

    // A move of three rows stays within the threshold and leaves the entry where it was; only a
    // move of more than three rows takes the new snapped price.
    Move(200, y - 3);
    EXPECT_DOUBLE_EQ(DrawnOrderOf(id)->GetDrawnEntryPoint().price, placed);
    const int moved = OffGridRowNear(kLastClose - 6.0);
    ASSERT_GT(std::abs(moved - y), 3);
    Move(200, moved);
    EXPECT_DOUBLE_EQ(DrawnOrderOf(id)->GetDrawnEntryPoint().price, Rounded(PriceAt(moved)));
    EXPECT_EQ(m_document.HintValues(kHintOrderChanged).size(), 1u);

    // Cancelling the edit dialog on release still records one change at the dragged price, then
    // deletes the order, ends the drag and returns to pointer mode.
    m_dialogs.editAnswer = IDCANCEL;
    Release(200, moved);
    ASSERT_EQ(m_orders->changes.size(), 1u);
    EXPECT_DOUBLE_EQ(m_orders->changes[0].entry, Rounded(PriceAt(moved)));
    EXPECT_EQ(m_dialogs.edited, (std::vector<std::string>{id}));
    EXPECT_EQ(m_orders->deleted, (std::vector<std::string>{id}));
    EXPECT_FALSE(m_chart->IsOrderDrag());
    EXPECT_EQ(m_document.mouseMode, kModePointer);
}

// The order is selected and both drag and bracket attach are set directly, so a bare mouse move
// drives the legs.
TEST_F(ChartOrdersTest, BracketsAttachedToAPositionMirrorOnTheGridAroundTheLastBid) {
    AddSentOrder(Position(true, 110.0));
    m_chart->SelectDrawnOrderById("SENT-1", true, false);
    m_chart->SetOrderDrag(true);
    m_chart->SetBracketAttach(true);
    // Below the bid: the stop at the pointer, the limit as far above.
    const int y = OffGridRowNear(kLastClose - 2.0);
    m_chart->OnMouseMove(0, 300, y);
    const auto order = DrawnOrderOf("SENT-1");
    const double stop = order->GetDrawnStopPrice();
    const double limit = order->GetDrawnLimitPrice();
    EXPECT_DOUBLE_EQ(stop, Rounded(PriceAt(y)));
    EXPECT_TRUE(OnGrid(stop));
    EXPECT_TRUE(OnGrid(limit));
    // Mirrored about the close: with a close at 112 and a stop at 110.25, the limit is 113.75.
    EXPECT_DOUBLE_EQ(limit - kLastClose, kLastClose - stop);

    // The release records one change carrying both legs and opens no edit dialog.
    Release(300, y);
    ASSERT_EQ(m_orders->changes.size(), 1u);
    EXPECT_DOUBLE_EQ(m_orders->changes[0].stop, stop);
    EXPECT_DOUBLE_EQ(m_orders->changes[0].limit, limit);
    EXPECT_TRUE(m_dialogs.edited.empty());
}

TEST_F(ChartOrdersTest, BeginningBracketAttachSelectsTheOrderAloneAndLetsItsLegsFollow) {
    AddSentOrder(Position(true, 110.0));
    // An unknown id is refused and leaves the drag, the bracket flag and the selection untouched.
    ASSERT_FALSE(m_chart->BeginBracketAttach("GONE-9"));
    EXPECT_FALSE(m_chart->IsOrderDrag());
    EXPECT_FALSE(m_chart->GetButtonFlags().bracketAttach);
    EXPECT_EQ(m_chart->FindSelectedDrawnOrder(), m_chart->DrawnOrdersEnd());

    ASSERT_TRUE(m_chart->BeginBracketAttach("SENT-1"));
    EXPECT_TRUE(m_chart->IsOrderDrag());
    EXPECT_TRUE(m_chart->GetButtonFlags().bracketAttach);
    // No button held: the legs follow the pointer at once.
    const int y = OffGridRowNear(kLastClose + 2.0);
    m_chart->OnMouseMove(0, 300, y);
    const auto order = DrawnOrderOf("SENT-1");
    EXPECT_DOUBLE_EQ(order->GetDrawnLimitPrice(), Rounded(PriceAt(y)));
    EXPECT_DOUBLE_EQ(order->GetDrawnLimitPrice() - kLastClose, kLastClose - order->GetDrawnStopPrice());

    // A right press ends it and takes the order's own legs back.
    m_chart->OnRButtonDown(0, 300, y);
    EXPECT_FALSE(m_chart->IsOrderDrag());
    EXPECT_FALSE(m_chart->GetButtonFlags().bracketAttach);
    // Once the attach ends, the drawn stop reads 0.0 again.
    EXPECT_EQ(DrawnOrderOf("SENT-1")->GetDrawnStopPrice(), 0.0);
}

// A press on the filled position's entry line grabs its entry part and starts a drag.
TEST_F(ChartOrdersTest, AFilledPositionDraggedWithCtrlGetsBracketsAroundTheLastBid) {
    AddSentOrder(Position(true, 110.0));
    Press(LineX(), RowOf(110.0));
    ASSERT_TRUE(m_chart->IsOrderDrag());
    ASSERT_EQ(m_chart->GetGrabbedPart(), kOrderEntry);
    // Above the close, the limit goes to the pointer and the stop mirrors it below.
    const int y = RowOf(kLastClose + 0.75);
    Move(LineX(), y, kMouseCtrl);
    const auto order = DrawnOrderOf("SENT-1");
    EXPECT_DOUBLE_EQ(order->GetDrawnLimitPrice(), Rounded(PriceAt(y)));
    EXPECT_DOUBLE_EQ(order->GetDrawnLimitPrice() - kLastClose, kLastClose - order->GetDrawnStopPrice());
    // Without Ctrl a filled entry stays where it is.
    Move(LineX(), y + 10);
    EXPECT_DOUBLE_EQ(DrawnOrderOf("SENT-1")->GetDrawnEntryPoint().price, 110.0);
}

TEST_F(ChartOrdersTest, TheStopLegIsTestedBeforeTheLimitLegAndBothBeforeTheEntry) {
    auto order = Position(true, 110.0);
    order->stop = 108.0;
    order->limit = 108.1;  // a few rows above the stop: the two zones overlap
    AddSentOrder(order);
    // The markers at the last bar stand well left of the lines.
    m_chart->SetScrollX(-100);
    const int stopRow = RowOf(108.0);
    const int limitRow = RowOf(108.1);
    // Guards the layout the cases rely on: the limit row is 2 to 6 rows above the stop row, close
    // enough for their zones to overlap.
    ASSERT_GE(stopRow - limitRow, 2);
    ASSERT_LE(stopRow - limitRow, 6);
    // Each case gives the row tried at the line's x, the id the hit test should return and the
    // part it should report; a miss at 104 returns an empty id and reports the entry part.
    const struct {
        int y;
        const char* id;
        int part;
    } cases[] = {
        {stopRow, "SENT-1", kOrderStopLeg},
        {limitRow, "SENT-1", kOrderStopLeg},  // within the stop's zone too
        {limitRow - 3, "SENT-1", kOrderLimitLeg},
        {RowOf(110.0), "SENT-1", kOrderEntry},
        {RowOf(104.0), "", kOrderEntry},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_chart->HitTestDrawnOrder(LineX(), c.y), c.id) << c.y;
        EXPECT_EQ(m_chart->GetGrabbedPart(), c.part) << c.y;
    }
}

TEST_F(ChartOrdersTest, ClosedOrdersAndHiddenMarkersAndLinesAreNotGrabbed) {
    auto closed = Position(true, 110.0);
    closed->id = "SENT-0";
    closed->closed = true;
    AddSentOrder(closed);
    AddSentOrder(Position(false, 110.0));
    // The closed order comes first in the list but is skipped.
    EXPECT_EQ(m_chart->HitTestDrawnOrder(LineX(), RowOf(110.0)), "SENT-1");
    // With DRAW_CLOSED_ORDERS set to 1 the closed order, first in the list, is hit before SENT-1.
    foundation::Setting<std::int32_t>("DRAW_CLOSED_ORDERS", 0).Write(1);
    EXPECT_EQ(m_chart->HitTestDrawnOrder(LineX(), RowOf(110.0)), "SENT-0");

    // A local order has no line: without its marker it cannot be grabbed.
    m_document.mouseMode = kModeQuickLimit;
    Press(200, RowOf(104.0));
    const std::string local = m_orders->created.at(0);
    const TRAPI::OrderPoint entry = DrawnOrderOf(local)->GetDrawnEntryPoint();
    // One pixel right of the entry's time, on its price row, which is where the marker is hit.
    const int x = m_chart->TimeToX(entry.dateTime) + 1;
    const int row = RowOf(entry.price);
    EXPECT_EQ(m_chart->HitTestDrawnOrder(x, row), local);
    // With the selected orders' arrow hidden, neither the marker's spot nor the line's x finds the
    // local order.
    m_chart->SetSelectedOrdersShowOrderArrow(false);
    EXPECT_EQ(m_chart->HitTestDrawnOrder(x, row), "");
    EXPECT_EQ(m_chart->HitTestDrawnOrder(LineX(), row), "");
}

TEST_F(ChartOrdersTest, OneMarkerSizeComesFromTheFontsAscent) {
    for (const LONG height : {40, 80, 100, 240}) {
        LOGFONT font{};
        font.lfHeight = height;
        const int ascent = m_services.TextMetrics().Metrics(font).ascent;
        // The size is the ascent less 2, at least 4, plus 2: an ascent of 20 gives 20 and an
        // ascent of 5 gives 6.
        EXPECT_EQ(DrawnOrderMarkerSize(font), std::max(ascent - 2, 4) + 2) << height;
    }
}

// One broker case for dragging the stop leg of a long position.
struct LegCase {
    const char* name;
    int conn;
    double to;         // where the stop leg of a long position at 110 (stop 108) is dragged
    double stopAfter;  // the stop leg afterwards
    int partAfter;     // the grabbed part afterwards
};

// Lets gtest print a case by its name.
void PrintTo(const LegCase& c, std::ostream* out) {
    *out << c.name;
}

class LegDragTest : public ChartOrdersTest, public ::testing::WithParamInterface<LegCase> {
protected:
    // GetParam already works in the constructor, so the fixture is built with the case's
    // connection type.
    LegDragTest() : ChartOrdersTest(GetParam().conn) {}
};

TEST_P(LegDragTest, AStopLegDraggedThroughTheBidTurnsIntoTheLimitOnlyForForexAndStockBrokers) {
    const LegCase& c = GetParam();
    auto order = Position(true, 110.0);
    order->stop = 108.0;
    AddSentOrder(order);
    Press(LineX(), RowOf(108.0));
    ASSERT_EQ(m_chart->GetGrabbedPart(), kOrderStopLeg);
    Move(LineX(), RowOf(c.to));
    EXPECT_DOUBLE_EQ(DrawnOrderOf("SENT-1")->GetDrawnStopPrice(), c.stopAfter);
    EXPECT_EQ(m_chart->GetGrabbedPart(), c.partAfter);
}

// A futures stop dragged to 106 moves there. Dragged to 115, above the close, it stays at 108:
// futures keep the stop part, while forex switches the grab to the limit leg.
INSTANTIATE_TEST_SUITE_P(
    Brokers, LegDragTest,
    ::testing::Values(LegCase{"FuturesBelowBid", kFuturesBrokerConn, 106.0, 106.0, kOrderStopLeg},
                      LegCase{"FuturesAboveBid", kFuturesBrokerConn, 115.0, 108.0, kOrderStopLeg},
                      LegCase{"ForexAboveBid", kForexBrokerConn, 115.0, 108.0, kOrderLimitLeg}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartOrdersTest, MovingATrailingStopAsksFirstAndAKeptYesMovesItAtOnce) {
    auto trailing = std::make_shared<SentOrder>();
    trailing->kind = 5;
    trailing->buy = true;
    // Leg 0 of kind 3 makes the drag ask first; a Yes changes leg 0's kind, as the
    // kChangedLeg0Kind flag shows.
    trailing->legKinds[0] = 3;
    trailing->entry.Set(m_chart->GetChartData()->GetLastDate(), 115.0, 1, 1);
    AddSentOrder(trailing);
    // Presses the entry line and moves half a point up; the ASSERT inside returns only from this
    // lambda, not from the test.
    const auto grab = [&] {
        Press(LineX(), RowOf(115.0));
        ASSERT_TRUE(m_chart->IsOrderDrag());
        Move(LineX(), RowOf(115.5));
    };

    // No: the drag ends and nothing moved.
    m_dialogs.answers = {{IDNO, true}};
    grab();
    EXPECT_EQ(m_dialogs.questions.size(), 1u);
    EXPECT_FALSE(m_chart->IsOrderDrag());
    EXPECT_DOUBLE_EQ(DrawnOrderOf("SENT-1")->GetDrawnEntryPoint().price, 115.0);
    Release(LineX(), RowOf(115.5));

    // Yes in the box: the trailing stops, this drag ends.
    m_orders->changes.clear();
    m_dialogs.answers = {{IDYES, true}};
    grab();
    EXPECT_EQ(m_dialogs.questions.size(), 2u);
    ASSERT_FALSE(m_orders->changes.empty());
    EXPECT_TRUE(m_orders->changes[0].flags & TRAPI::kChangedLeg0Kind);
    EXPECT_FALSE(m_chart->IsOrderDrag());
    Release(LineX(), RowOf(115.5));

    // The kept Yes: no box, and the stop moves in the same drag.
    trailing->legKinds[0] = 3;
    m_chart->SyncDrawnOrders(*m_orders, false, 1);
    grab();
    EXPECT_EQ(m_dialogs.questions.size(), 2u);
    EXPECT_TRUE(m_chart->IsOrderDrag());
    EXPECT_DOUBLE_EQ(DrawnOrderOf("SENT-1")->GetDrawnEntryPoint().price, Rounded(PriceAt(RowOf(115.5))));
}

}  // namespace
}  // namespace chart_test
