// Changing an order the broker holds from a drawn order's edits: the entry
// order itself, then the stop and limit orders that protect it, placing
// those that are missing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ComError.h"
#include "trading/DrawnOrder.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

using GVXAPICOM::GvxOrderDraft;

constexpr const char* kCannotModify = "Cannot modify order.";

// Which change flags concern which broker order.
constexpr std::uint32_t kEntryMask = 0x800D;    // side, entry point, kind, good-till-cancel
constexpr std::uint32_t kEntryLegBits = 0x3C0;  // leg 0, when the order has no stop
constexpr std::uint32_t kStopMask = 0x8015;     // side, entry point, stop price, good-till-cancel
constexpr std::uint32_t kAllLegBits = 0x3FC0;   // both legs, when the order has a stop
constexpr std::uint32_t kStopLegBits = 0x3C00;  // leg 1, the stop's own trailing
constexpr std::uint32_t kLimitMask = 0x8025;    // side, entry point, limit price, good-till-cancel
// Stop orders cover twice the quantity; no edit of a drawn order sets it.
constexpr std::uint32_t kDoubleStopQuantity = 0x10000;

}  // namespace

// Copies kind, time frame, price and flag of drawn legs 0 and 1 into one OrderRequestLeg, which is
// the form stored in m_orderTags.
OrderRequestLeg apiGVX::DrawnLegsOf(const DrawnOrder& drawn) {
    OrderRequestLeg legs;
    legs.Init(drawn.GetDrawnLegKind(0), drawn.GetDrawnLegTimeFrame(0), drawn.GetDrawnLegPrice(0),
              drawn.GetDrawnLegFlag(0), drawn.GetDrawnLegKind(1), drawn.GetDrawnLegTimeFrame(1),
              drawn.GetDrawnLegPrice(1), drawn.GetDrawnLegFlag(1));
    return legs;
}

// Replaces the legs stored for the order's tag but keeps the stored extra value. An order whose
// tag is not in m_orderTags is left alone.
void apiGVX::RewriteTagLegs(const GVXAPICOM::GvxOrder& order, const DrawnOrder& drawn) {
    OrderRequestLeg legs = DrawnLegsOf(drawn);
    Guard lock(m_orderTagsLock);
    if (const auto found = m_orderTags.find(TagOf(order)); found != m_orderTags.end()) {
        legs.extra = found->second.extra;
        found->second = legs;
    }
}

// The order record is read first. Any exit id still empty is then taken from the position record
// with the same id, and the two locks are never held together.
apiGVX::LinkedOrders apiGVX::LinkedOrdersOf(const std::string& id) {
    LinkedOrders linked;
    {
        Guard lock(m_ordersLock);
        if (const auto found = m_orders.find(id); found != m_orders.end()) {
            linked.stopId = found->second.linkedStopId;
            linked.limitId = found->second.linkedLimitId;
        }
    }
    if (linked.stopId.empty() || linked.limitId.empty()) {
        Guard lock(m_positionsLock);
        if (const auto found = m_positions.find(id); found != m_positions.end()) {
            if (linked.stopId.empty()) {
                linked.stopId = found->second.stopOrderId;
            }
            if (linked.limitId.empty()) {
                linked.limitId = found->second.limitOrderId;
            }
        }
    }
    return linked;
}

// True when a local order was changed, or when the broker took a
// modification or a new exit order: what the callers report and post.
bool apiGVX::ChangeOrder(const DrawnOrder& drawn, int value) {
    // When the base class changed a local order, the broker is not contacted.
    if (TradingApi::ChangeOrder(drawn, value)) {
        return true;
    }
    const std::uint32_t flags = drawn.GetChangeFlags();
    if (flags == 0) {
        return false;
    }
    bool result = false;
    try {
        // result is passed by reference, so exits already sent before a COM error still make the
        // call return true. The error then adds the message box.
        ChangeBrokerOrders(drawn, flags, result);
    } catch (const plat::ComError&) {
        QueueMessageBox(kCannotModify, kOrderErrorCaption);
    }
    return result;
}

void apiGVX::ChangeBrokerOrders(const DrawnOrder& drawn, std::uint32_t flags, bool& result) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    if (!api) {
        return;
    }
    const std::string id = drawn.GetOrderId();
    const std::string symbol = drawn.GetSymbol();
    const int quantity = drawn.GetDrawnEntryPoint().quantity;
    const double stopPrice = drawn.GetDrawnStopPrice();
    const double limitPrice = drawn.GetDrawnLimitPrice();
    const int goodTillCancel = drawn.IsDrawnGoodTillCancel() ? 1 : 0;
    // Example: a quantity of 3 with kDoubleStopQuantity set gives a stop quantity of 6.
    const int stopQuantity = (flags & kDoubleStopQuantity) != 0 ? 2 * quantity : quantity;
    // Example: with no stop price the mask is 0x800D | 0x3C0 = 0x83CD. With a stop, the stop mask
    // below becomes 0x8015 | 0x3FC0 = 0xBFD5, so leg edits then concern the stop.
    const std::uint32_t entryMask = kEntryMask | (stopPrice > 0.0 ? 0 : kEntryLegBits);
    const std::uint32_t stopMask = kStopMask | (stopPrice > 0.0 ? kAllLegBits : 0);

    // Sends a modify draft that passed the check; true when it passed.
    const auto modify = [&](const std::shared_ptr<GvxOrderDraft>& draft) {
        // A refused modification still returns true, so the caller counts that exit as handled and
        // places no new one; false only when the check failed.
        if (!CheckBrokerOrder(draft, std::string())) {
            return false;
        }
        if (api->ModifyOrder(draft)) {
            result = true;
        } else {
            QueueMessageBox(kCannotModify, kOrderErrorCaption);
        }
        return true;
    };

    if ((flags & entryMask) != 0) {
        // Without a broker order for the id, the entry part is skipped without a message.
        if (const std::shared_ptr<GVXAPICOM::GvxOrder> order = FindBrokerOrder(id)) {
            if (stopPrice <= 0.0 && (flags & kEntryLegBits) != 0) {
                RewriteTagLegs(*order, drawn);
            }
            const std::shared_ptr<GvxOrderDraft> draft = api->CreateModifyDraft(order);
            draft->SetQuantity(quantity);
            // A drawn kind with no broker type leaves the draft's type as the existing order had
            // it.
            if (const std::optional<int> type = BrokerTypeOfKind(drawn.GetDrawnOrderKind())) {
                draft->SetType(*type);
            }
            draft->SetGoodTillCancelled(goodTillCancel);
            draft->SetPrice(drawn.GetDrawnEntryPoint().price);
            // The side is set only when the buy flag is among the changes.
            if ((flags & kChangedBuy) != 0) {
                draft->SetSide(drawn.IsDrawnBuy() ? GVXAPICOM::kSideBuy : GVXAPICOM::kSideSell);
            }
            modify(draft);
        }
    }

    bool stopHandled = false;
    bool limitHandled = false;
    bool limitModificationAllowed = true;
    const LinkedOrders linked = LinkedOrdersOf(id);

    // The new exits take the side the chart draws their lines on.
    const int exitSide = drawn.IsDrawnExitBuy() ? GVXAPICOM::kSideBuy : GVXAPICOM::kSideSell;
    // The exit's good-till-cancel is kept only for symbols with order options; otherwise it is 0.
    const int exitGoodTill = HasOrderOptions(symbol) ? goodTillCancel : 0;
    const auto newExitDraft = [&](double price, int exitQuantity,
                                  int type) -> std::shared_ptr<GvxOrderDraft> {
        const std::shared_ptr<GvxOrderDraft> draft = api->CreateOrderDraft();
        draft->SetAccount(FindDraftAccount(*api));
        draft->SetSide(exitSide);
        draft->SetQuantity(exitQuantity);
        draft->SetGoodTillCancelled(exitGoodTill);
        const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
        // When the contract is unknown, the half-filled draft is dropped and null is returned; the
        // callers then send nothing.
        if (!contract) {
            return nullptr;
        }
        draft->SetContract(contract);
        draft->SetType(type);
        draft->SetPrice(price);
        return draft;
    };

    if ((flags & stopMask) != 0 && stopPrice > 0.0) {
        if (!linked.stopId.empty()) {
            // A linked stop id without a broker order leaves stopHandled false, so a new stop is
            // placed further down.
            if (const std::shared_ptr<GVXAPICOM::GvxOrder> stopOrder = FindBrokerOrder(linked.stopId)) {
                if ((flags & kStopLegBits) != 0) {
                    RewriteTagLegs(*stopOrder, drawn);
                }
                const std::shared_ptr<GvxOrderDraft> draft = api->CreateModifyDraft(stopOrder);
                draft->SetQuantity(stopQuantity);
                draft->SetType(GVXAPICOM::kTypeStop);
                draft->SetPrice(stopPrice);
                stopHandled = modify(draft);
            }
        } else if ((flags & kLimitMask) != 0 && linked.limitId.empty() && limitPrice > 0.0) {
            // Neither exit exists: a one-cancels-other pair. Only with a
            // real limit price: a limit exit at 0 would fill at any price.
            // Without one, the stop goes out alone below.
            if (PlaceExitPair(*api, drawn, stopPrice, limitPrice, flags, newExitDraft)) {
                result = true;
            }
            // These are set even when PlaceExitPair failed, so no single stop or limit is tried
            // after a failed pair.
            stopHandled = true;
            limitHandled = true;
            limitModificationAllowed = false;
        }
    }

    if ((flags & kLimitMask) != 0 && limitModificationAllowed && limitPrice > 0.0 &&
        !linked.limitId.empty()) {
        if (const std::shared_ptr<GVXAPICOM::GvxOrder> limitOrder = FindBrokerOrder(linked.limitId)) {
            const std::shared_ptr<GvxOrderDraft> draft = api->CreateModifyDraft(limitOrder);
            draft->SetQuantity(quantity);
            draft->SetType(GVXAPICOM::kTypeLimit);
            draft->SetPrice(limitPrice);
            // A linked limit id without a broker order leaves limitHandled false, and a new limit
            // is sent below.
            limitHandled = modify(draft);
        }
    }

    if ((flags & kLimitMask) != 0 && !limitHandled && limitPrice > 0.0) {
        const std::shared_ptr<GvxOrderDraft> draft =
            newExitDraft(limitPrice, quantity, GVXAPICOM::kTypeLimit);
        if (draft && CheckBrokerOrder(draft, std::string()) && api->SendOrder(draft)) {
            result = true;
        }
    }

    if ((flags & stopMask) != 0 && !stopHandled && stopPrice > 0.0) {
        const std::shared_ptr<GvxOrderDraft> draft =
            newExitDraft(stopPrice, stopQuantity, GVXAPICOM::kTypeStop);
        if (draft && CheckBrokerOrder(draft, std::string())) {
            // Unlike the new limit above, the new stop is passed to TagDraft with the drawn legs.
            TagDraft(*draft, DrawnLegsOf(drawn));
            if (api->SendOrder(draft)) {
                result = true;
            }
        }
    }
}

bool apiGVX::PlaceExitPair(GVXAPICOM::GvxApi& api, const DrawnOrder& drawn, double stopPrice,
                           double limitPrice, std::uint32_t flags, const ExitDraftMaker& newExitDraft) {
    // The quantity of the current trade, when there is one, replaces the drawn entry quantity for
    // both exits.
    int quantity = drawn.GetDrawnEntryPoint().quantity;
    if (const std::optional<int> traded = CurrentTradeQuantity()) {
        quantity = *traded;
    }
    const int stopQuantity = (flags & kDoubleStopQuantity) != 0 ? 2 * quantity : quantity;
    const std::shared_ptr<GvxOrderDraft> stopDraft =
        newExitDraft(stopPrice, stopQuantity, GVXAPICOM::kTypeStop);
    if (!stopDraft || !CheckBrokerOrder(stopDraft, std::string())) {
        return false;
    }
    const OrderRequestLeg legs = DrawnLegsOf(drawn);
    const std::string stopTag = MakeOrderTag();
    // Each comment holds the draft's own tag and then the stop's tag, so both orders of the pair
    // carry the stop's tag second.
    stopDraft->SetComments(stopTag + ";" + stopTag + ";");

    const std::shared_ptr<GvxOrderDraft> limitDraft = api.CreateOrderDraft();
    // The limit copies account, side, contract and good-till-cancel from the checked stop draft,
    // so the pair matches; only its quantity is never doubled.
    limitDraft->SetAccount(stopDraft->GetAccount());
    limitDraft->SetSide(stopDraft->GetSide());
    limitDraft->SetQuantity(quantity);
    limitDraft->SetContract(stopDraft->GetContract());
    limitDraft->SetPrice(limitPrice);
    limitDraft->SetGoodTillCancelled(stopDraft->GetGoodTillCancelled());
    limitDraft->SetType(GVXAPICOM::kTypeLimit);
    const std::string limitTag = MakeOrderTag();
    limitDraft->SetComments(limitTag + ";" + stopTag + ";");
    {
        // Both tags are stored before the limit is checked or the pair is sent.
        Guard lock(m_orderTagsLock);
        m_orderTags.emplace(stopTag, legs);
        m_orderTags.emplace(limitTag, legs);
    }
    // The limit is checked only after the stop has passed its check, and the pair is sent only
    // when both pass.
    return CheckBrokerOrder(limitDraft, std::string()) && api.SendOCOOrder(stopDraft, limitDraft) != nullptr;
}

}  // namespace TRAPI::GVX
