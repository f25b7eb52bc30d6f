// Placing orders from the chart (quick stop and limit orders, OCO presets,
// the order placement tool), dragging a quick order just placed, and what
// the release completes: the confirmation and sending of a quick order, the
// change of a dragged order and the order entry dialog of a local one.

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
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"

namespace {

using TRAPI::DrawnOrder;
using TRAPI::OrderKind;

// The orders of the symbol the chart shows: all kinds.
constexpr int kAllOrders = 1;
// The integer form of OrderKind::Market, compared against drawn order kinds and the OCO preset's
// entry type.
constexpr int kMarketKind = static_cast<int>(OrderKind::Market);

// What a press of the mode places at the rounded pointer price p: side,
// kind, price, quantity and order options.
TRAPI::QuickOrderRequest OrderOfMode(int mode, double p, const OrderMarket& market,
                                     const QuickOrderSettings& quick, bool hasOptions) {
    // Quick stops buy above the last close and sell below it; limits do the reverse. With a close
    // of 100 and the pointer at 98, a quick stop is a sell stop and a quick limit a buy limit.
    // With no bar the close is 0, so any positive price counts as above it.
    const bool below = p < market.lastClose;
    TRAPI::QuickOrderRequest order;
    order.price = p;
    order.boxQuantity = quick.quantity;
    // Good-till-cancel needs order options for the symbol; an OCO preset also needs its own
    // orderOption setting.
    order.goodTillCancel = hasOptions;
    switch (mode) {
        case kModeQuickStop:
            order.buy = !below;
            order.kind = OrderKind::Stop;
            break;
        case kModeQuickLimit:
            order.buy = below;
            order.kind = OrderKind::Limit;
            break;
        case kModeOcoPreset:
            order.goodTillCancel = hasOptions && quick.orderOption;
            if (quick.ocoEntryType == kMarketKind) {
                order.buy = quick.ocoMarketBuy;
                order.kind = OrderKind::Market;
                // A market entry ignores the pointer and takes the ask for a buy and the bid for a
                // sell.
                order.price = order.buy ? market.lastAsk : market.lastBid;
            } else if (quick.ocoEntryType == kStopOrderKind) {
                order.buy = !below;
                order.kind = OrderKind::Stop;
            } else {
                order.buy = below;
                // Any other preset entry type is cast straight to an OrderKind and follows the
                // limit rule for its side.
                order.kind = static_cast<OrderKind>(quick.ocoEntryType);
            }
            break;
        // The placement tool places a one-unit order, whatever the box quantity is, and follows
        // the stop rule.
        default:  // the order placement tool
            order.buy = !below;
            order.kind = OrderKind::Stop;
            order.boxQuantity = 1;
            break;
    }
    return order;
}

// The OCO preset's legs, their offsets in pips from the entry price.
void PlaceOcoLegs(DrawnOrder& order, double price, const OrderMarket& market,
                  const QuickOrderSettings& quick) {
    // The side is the exit side. With side true the limit goes below the price and the stop above
    // it. An offset of 0 or less leaves that leg as it is.
    const bool side = order.IsDrawnExitBuy();
    if (quick.ocoLimitOffset > 0) {
        order.SetLimitPrice(market.LimitAtPips(price, quick.ocoLimitOffset, side));
    }
    if (quick.ocoStopOffset > 0) {
        order.SetStopPrice(market.StopAtPips(price, quick.ocoStopOffset, side));
    }
}

// The confirmation's order type: 1 stop, 0 limit, -1 market.
int ConfirmationType(int mode, int kind) {
    if (mode == kModeQuickStop) {
        return 1;
    }
    if (mode == kModeQuickLimit) {
        return 0;
    }
    // Outside the quick modes the kind decides: a preset with a stop entry gives 1, a market entry
    // -1, and any other kind 0.
    return kind == kMarketKind ? -1 : (kind == kStopOrderKind ? 1 : 0);
}

}  // namespace

// Builds the request from the rounded pointer price, assembles and creates the order, rebuilds the
// drawn list and selects the new id. Only the OCO preset and the placement tool go on to edit the
// placed order.
void CChart::PlaceOrderAtPress(ChartDocument& doc, int mode, int x, int y) {
    DeselectAllTools();
    const std::shared_ptr<TRAPI::TradingApi> api = TradingInterface();
    if (!api) {
        return;
    }
    SelectAllDrawnOrders();
    const OrderMarket market = OrderMarket::Read(*this, *api);
    const QuickOrderSettings quick = doc.GetQuickOrderSettings();
    const std::string symbol = GetSymbol();
    TRAPI::QuickOrderRequest request =
        OrderOfMode(mode, market.Round(YToPrice(x, y)), market, quick, api->HasOrderOptions(symbol));
    request.symbol = symbol;
    request.time = market.lastDate;
    request.timeFrame = GetTimeFrameMinutes();
    const TRAPI::QuickOrder placed = TRAPI::AssembleQuickOrder(*api, request);
    const std::string id = TRAPI::CreateQuickOrder(*api, placed);
    // The rebuild must come before the selection, so that the new id is in the drawn list when it
    // is looked up.
    SyncDrawnOrders(*api, false, kAllOrders);
    SelectDrawnOrderById(id, true, false);
    const int code = kSelectOrder;
    doc.UpdateAllViews(kHintSelection, &code);
    m_quickOrderSide = placed.buy;
    if (mode != kModeOcoPreset && mode != kModePlaceOrder) {
        return;
    }
    const auto lock = LockOrders();
    DrawnOrder* order = EditSelectedOrder();
    if (order == nullptr) {
        return;
    }
    if (mode == kModeOcoPreset) {
        // The legs are measured from the assembled entry price, not the raw pointer price, so a
        // market entry gets them around the ask or bid.
        PlaceOcoLegs(*order, placed.entry.price, market, quick);
    } else {
        order->SetEntryPoint(placed.entry);
        // With m_orderDrag set, the release goes through ApplyDraggedOrder rather than sending a
        // quick order.
        m_orderDrag = true;
    }
}

void CChart::DragQuickOrder(ChartDocument& doc, int x, int y) {
    const std::shared_ptr<TRAPI::TradingApi> api = TradingInterface();
    if (!api) {
        return;
    }
    const int mode = DocumentMouseMode();
    const QuickOrderSettings quick = doc.GetQuickOrderSettings();
    const OrderMarket market = OrderMarket::Read(*this, *api);
    double q = market.Round(YToPrice(x, y));
    const auto lock = LockOrders();
    DrawnOrder* edited = EditSelectedOrder();
    // Only a local order that is not yet filled follows the pointer.
    if (edited == nullptr || !edited->IsLocal() || edited->IsFilledAt(plat::OleDate(0.0))) {
        return;
    }
    DrawnOrder& order = *edited;
    const int kind = order.GetDrawnOrderKind();
    if (mode == kModeOcoPreset && kind == kMarketKind) {
        // A preset market entry stays pinned to the ask or bid; the pointer does not move it.
        q = quick.ocoMarketBuy ? market.lastAsk : market.lastBid;
    }
    MoveEntry(order, q);
    if (kind != kMarketKind) {
        // The side is worked out again on each move, by the same rule as OrderOfMode, so crossing
        // the close flips a stop between buy and sell.
        const bool stop = mode == kModeQuickStop || (mode == kModeOcoPreset && kind == kStopOrderKind);
        const bool below = q < market.lastClose;
        const bool buy = stop ? !below : below;
        m_quickOrderSide = buy;
        order.SetBuy(buy);
    }
    if (mode == kModeOcoPreset) {
        // The preset's legs are placed again around each new entry, so they keep their pip
        // offsets.
        PlaceOcoLegs(order, q, market, quick);
    }
    doc.UpdateAllViews(kHintOrderChanged, nullptr);
}

void CChart::CompleteOrders(ChartDocument& doc, int mode) {
    const std::shared_ptr<TRAPI::TradingApi> api = TradingInterface();
    // A quick order released without a drag is sent, the chart returns to the pointer, and the
    // list is rebuilt; the mode is reset even with no interface.
    if (IsQuickOrderMode(mode) && !m_orderDrag) {
        if (api) {
            SendQuickOrder(doc, *api, mode);
        }
        ReturnToPointer();
        if (api) {
            SyncDrawnOrders(*api, false, kAllOrders);
        }
        return;
    }
    // Without a drag, only the placement tool's release goes on to apply the order.
    if (!m_orderDrag && mode != kModePlaceOrder) {
        return;
    }
    if (api) {
        ApplyDraggedOrder(*api);
    }
    EndOrderDrag(doc);
    if (api) {
        SyncDrawnOrders(*api, false, kAllOrders);
    }
}

void CChart::SendQuickOrder(ChartDocument& doc, TRAPI::TradingApi& api, int mode) {
    std::optional<DrawnOrder> quickOrder;
    {
        const auto lock = LockOrders();
        DrawnOrder* edited = EditSelectedOrder();
        if (edited == nullptr || !edited->IsLocal()) {
            return;
        }
        DrawnOrder& order = *edited;
        // The order stops being held locally and is handed to ChangeOrder before it is copied out
        // of the lock.
        order.SetHeldLocally(false);
        order.Deactivate();
        api.ChangeOrder(order, m_grabbedPart);
        quickOrder = order;
    }
    // The dialog runs without the order lock: the list may be rebuilt meanwhile.
    const DrawnOrder& order = *quickOrder;
    const std::string id = order.GetOrderId();
    const foundation::Setting<bool>& skip =
        mode == kModeOcoPreset ? kSkipQuickOcoDialogSetting : kSkipQuickStopLimitDialogSetting;
    if (!skip.Read()) {
        OrderConfirmation confirmation;
        confirmation.symbol = GetSymbol();
        confirmation.orderType = ConfirmationType(mode, order.GetDrawnOrderKind());
        confirmation.priceDecimals = GetPriceDecimals();
        // The quantity shown comes from the quick order settings, not from the order.
        confirmation.quantity = doc.GetQuickOrderSettings().quantity;
        confirmation.buy = order.IsDrawnBuy();
        confirmation.account = api.GetSelectedAccountId();
        confirmation.entryPrice = order.GetDrawnEntryPoint().price;
        if (order.GetDrawnStopPrice() != 0.0) {
            confirmation.stopPrice = order.GetDrawnStopPrice();
        }
        if (order.GetDrawnLimitPrice() != 0.0) {
            confirmation.limitPrice = order.GetDrawnLimitPrice();
        }
        bool dontShowAgain = false;
        if (GetChartOrderDialogs().ConfirmOrder(confirmation, dontShowAgain) == IDOK) {
            if (dontShowAgain) {
                // The skip setting is written only after OK with the box ticked; a Cancel deletes
                // the order by its id.
                skip.Write(true);
            }
        } else {
            api.DeleteOrder(id, 0);
        }
    }
    // After a Cancel the id names no order and nothing is sent.
    api.SendLocalOrder(id);
}

void CChart::ApplyDraggedOrder(TRAPI::TradingApi& api) {
    std::optional<DrawnOrder> local;
    {
        const auto lock = LockOrders();
        const auto selected = FindSelectedDrawnOrder();
        if (selected == DrawnOrdersEnd()) {
            return;
        }
        DrawnOrder& order = *selected;
        order.Deactivate();
        // A sent order with no change flags is left alone. A local order always goes through
        // ChangeOrder and then opens the entry dialog on a copy, outside the lock.
        if (order.GetChangeFlags() == 0 && !order.IsLocal()) {
            return;
        }
        api.ChangeOrder(order, m_grabbedPart);
        if (order.IsLocal()) {
            local = order;
        }
    }
    if (local && GetChartOrderDialogs().EditOrder(*local) == IDCANCEL) {
        // Cancelling the entry dialog deletes the local order just changed.
        api.DeleteOrder(local->GetOrderId(), 0);
    }
}

bool CChart::BeginBracketAttach(const std::string& orderId) {
    // Locks m_orderLock directly and searches m_drawnOrders itself, rather than calling LockOrders
    // and DrawnOrdersEnd.
    std::lock_guard lock(m_orderLock);
    SelectDrawnOrderById(orderId, true, false);
    // An order gone since the click leaves the chart in its normal state.
    if (FindSelectedDrawnOrder() == m_drawnOrders.end()) {
        return false;
    }
    m_orderDrag = true;
    // Both flags set make DragSelectedOrder skip its drag threshold and route every move to
    // DragBrackets.
    m_buttons.bracketAttach = true;
    return true;
}

void CChart::CancelBracketAttach() {
    // Inactive, the rebuild takes the order's own legs back.
    DeactivateSelectedOrder();
    // Clears the same drag state as EndOrderDrag, plus the attach flag, but leaves the mouse mode
    // alone.
    m_buttons.bracketAttach = false;
    m_orderDrag = false;
    m_grabbedPart = kOrderEntry;
    if (const std::shared_ptr<TRAPI::TradingApi> api = TradingInterface()) {
        SyncDrawnOrders(*api, false, kAllOrders);
    }
}
