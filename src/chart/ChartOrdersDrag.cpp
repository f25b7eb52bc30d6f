// Dragging the selected order: its stop and limit legs, its entry, and the
// brackets that attach a stop and a limit around it; the question asked
// before a trailing stop is moved by hand.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/ChartMouseInput.h"
#include "chart/ChartOrderDialogs.h"
#include "chart/ChartOrders.h"
#include "chart/ChartSettings.h"
#include "foundation/UpdateHints.h"
#include "platform/Prompter.h"
#include "trading/TradingApi.h"

namespace {

using TRAPI::DrawnOrder;

// Pixels the pointer must move up or down before an order follows it.
constexpr int kDragThreshold = 3;
constexpr UINT kDontAskAgain = 0x01000000;
// Yes and No, question icon, Help, "Don't ask me again".
constexpr UINT kTrailingQuestionStyle = kDontAskAgain | MB_HELP | MB_ICONQUESTION | MB_YESNO;
constexpr int kTrailingQuestionHelp = 101;

// Whether the settings hold an answer the user asked to be remembered.
bool IsTrailingAnswerRemembered() {
    const std::string stored = kTrailingStopAnswerSetting.Read();
    return (std::strtoul(stored.c_str(), nullptr, 16) & kDontAskAgain) != 0;
}

// One step of a leg dragged to price p: the stop stays below the reference
// on side false and above it on side true, the limit the other way round.
// Where the broker turns legs at their reference, a leg dragged through it turns into
// the other leg (returned), the left leg keeping its order's value.
int DragLeg(DrawnOrder& order, int part, double p, double reference, bool side, const OrderMarket& market) {
    const bool stop = part == kOrderStopLeg;
    // Below the reference is the allowed side of a stop on side false and of
    // a limit on side true.
    const bool below = stop != side;
    const bool allowed = below ? p < reference : p > reference;
    if (allowed) {
        if (stop) {
            order.SetStopPrice(p);
        } else {
            order.SetLimitPrice(p);
        }
        return part;
    }
    if (p != reference && market.legsTurnAtReference) {
        if (stop) {
            order.RevertStopPrice();
            return kOrderLimitLeg;
        }
        order.RevertLimitPrice();
        return kOrderStopLeg;
    }
    return part;
}

// A sent order's entry stays on its side of the market and, unless it is an
// OCO side, between its own legs.
bool IsEntryAllowed(const DrawnOrder& order, double q, const OrderMarket& market) {
    const bool sell = !order.IsDrawnBuy();
    const bool marketSide = order.GetDrawnOrderKind() == kStopOrderKind
                                ? (sell ? q < market.lastBid : q > market.lastAsk)
                                : (sell ? q > market.lastBid : q < market.lastAsk);
    if (!marketSide) {
        return false;
    }
    if (order.IsOco()) {
        return true;
    }
    const double limit = order.GetDrawnLimitPrice();
    const double stop = order.GetDrawnStopPrice();
    if (limit > 0.0 && !(sell ? q > limit : q < limit)) {
        return false;
    }
    return !(stop > 0.0 && !(sell ? q < stop : q > stop));
}

}  // namespace

void MoveEntry(DrawnOrder& order, double price) {
    TRAPI::OrderPoint point = order.GetDrawnEntryPoint();
    point.price = price;
    point.flag = kEntryDragged;
    order.SetEntryPoint(point);
}

DrawnOrder* CChart::EditSelectedOrder() {
    const auto selected = FindSelectedDrawnOrder();
    if (selected == DrawnOrdersEnd()) {
        return nullptr;
    }
    if (!selected->IsActive()) {
        selected->Activate();
    }
    return &*selected;
}

void CChart::DeactivateSelectedOrder() {
    const auto lock = LockOrders();
    const auto selected = FindSelectedDrawnOrder();
    if (selected != DrawnOrdersEnd()) {
        selected->Deactivate();
    }
}

void CChart::EndOrderDrag(ChartDocument& doc) {
    DeactivateSelectedOrder();
    SetDocumentMouseMode(kModePointer);
    doc.UpdateAllViews(kHintPointerMode, nullptr);
    m_orderDrag = false;
    m_grabbedPart = kOrderEntry;
}

bool CChart::ConfirmTrailingStopMove(ChartDocument& doc, TRAPI::TradingApi& api) {
    const bool remembered = IsTrailingAnswerRemembered();
    // Asked without the order lock: the box runs the event loop, in which
    // the list of drawn orders may be rebuilt.
    const int answer =
        GetChartOrderDialogs().AskDontAsk(
            "Moving this stop will disable the auto-trailing function.\n\nDo you want to continue?",
            "Moving Trailing Stop", kTrailingQuestionStyle, kTrailingQuestionHelp,
            kTrailingStopAnswerSetting.Key()) &
        0xFFFF;
    const auto lock = LockOrders();
    DrawnOrder* edited = EditSelectedOrder();
    if (edited == nullptr) {
        EndOrderDrag(doc);
        return false;
    }
    DrawnOrder& order = *edited;
    if (answer == IDYES) {
        const int leg = m_grabbedPart == kOrderStopLeg ? 1 : 0;
        order.SetLegKind(leg, 0);
        order.SetLegFlag(leg, false);
        order.Deactivate();
        api.ChangeOrder(order, m_grabbedPart);
        if (remembered) {
            return true;
        }
    } else {
        // Every value dragged so far is dropped: the order's own values back.
        order.Deactivate();
        order.RefreshFromOrder();
    }
    EndOrderDrag(doc);
    return false;
}

void CChart::DragSelectedOrder(ChartDocument& doc, int flags, int x, int y) {
    if (!m_buttons.bracketAttach && std::abs(y - m_pressPoint.y) <= kDragThreshold) {
        return;
    }
    const std::shared_ptr<TRAPI::TradingApi> api = TradingInterface();
    if (!api) {
        return;
    }
    const bool ctrl = (flags & kMouseCtrl) != 0;
    bool ask = false;
    {
        const auto lock = LockOrders();
        DrawnOrder* edited = EditSelectedOrder();
        if (edited == nullptr) {
            return;
        }
        const DrawnOrder& order = *edited;
        const bool trailingLeg = m_grabbedPart == kOrderStopLeg && order.GetDrawnLegKind(1) != 0;
        const bool trailingEntry = m_grabbedPart == kOrderEntry &&
                                   order.GetDrawnOrderKind() == kStopOrderKind &&
                                   order.GetDrawnLegKind(0) != 0 && !ctrl;
        ask = trailingLeg || trailingEntry;
    }
    if (ask && !ConfirmTrailingStopMove(doc, *api)) {
        return;
    }
    const OrderMarket market = OrderMarket::Read(*this, *api);
    const double p = market.Round(YToPrice(x, y));
    const auto lock = LockOrders();
    DrawnOrder* edited = EditSelectedOrder();
    if (edited == nullptr) {
        return;
    }
    DrawnOrder& order = *edited;
    const bool filled = order.IsFilledAt(plat::OleDate(0.0));
    const bool side = order.IsDrawnExitBuy();
    const double entry = order.GetDrawnEntryPoint().price;
    if (m_grabbedPart == kOrderStopLeg || m_grabbedPart == kOrderLimitLeg) {
        const double reference = !filled ? entry : (side ? market.AskOrClose() : market.BidOrClose());
        m_grabbedPart = DragLeg(order, m_grabbedPart, p, reference, side, market);
    } else if (m_buttons.bracketAttach ||
               (ctrl && !order.IsLocal() &&
                (filled || (market.legsTurnAtReference && !market.canModifyOrders)))) {
        DragBrackets(order, p, filled, market);
    } else if (!filled) {
        double q = p;
        if (!order.IsLocal()) {
            if (!IsEntryAllowed(order, q, market)) {
                q = entry;
            }
        } else {
            const bool buy = q >= market.lastClose;
            m_quickOrderSide = buy;
            order.SetBuy(buy);
        }
        MoveEntry(order, q);
    }
    doc.UpdateAllViews(kHintOrderChanged, nullptr);
}

void CChart::DragBrackets(DrawnOrder& order, double p, bool filled, const OrderMarket& market) {
    const bool buy = order.IsDrawnBuy();
    const double reference =
        !filled ? order.GetDrawnEntryPoint().price : (buy ? market.BidOrClose() : market.AskOrClose());
    if (market.legsTurnAtReference && !market.canModifyOrders && !m_buttons.bracketAttach &&
        m_grabbedPart == kOrderEntry) {
        // Such an order changes one leg at a time: it stays grabbed.
        const bool hasStop = order.GetDrawnStopPrice() > 0.0;
        const bool hasLimit = order.GetDrawnLimitPrice() > 0.0;
        if (hasStop && !hasLimit) {
            m_grabbedPart = kOrderLimitLeg;
        } else if (hasLimit && !hasStop) {
            m_grabbedPart = kOrderStopLeg;
        } else if (buy) {
            m_grabbedPart = p <= reference ? kOrderStopLeg : kOrderLimitLeg;
        } else {
            m_grabbedPart = p <= reference ? kOrderLimitLeg : kOrderStopLeg;
        }
    }
    // The legs mirror each other around the reference, both on the grid.
    const double mirror = market.Round(2.0 * reference - p);
    const bool pointerIsStop = buy ? p <= reference : p > reference;
    const double stop = pointerIsStop ? p : mirror;
    const double limit = pointerIsStop ? mirror : p;
    if (m_grabbedPart != kOrderStopLeg) {
        order.SetLimitPrice(limit);
    }
    if (m_grabbedPart != kOrderLimitLeg) {
        order.SetStopPrice(stop);
    }
}
