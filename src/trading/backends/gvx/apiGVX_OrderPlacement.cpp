// Sending a local order to the broker: one plain order, a bracket, or an
// entry with one exit, its legs kept under an order tag.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ComError.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

using GVXAPICOM::GvxOrderDraft;

// Every failure message starts with this line.
constexpr const char* kCannotSend = "Cannot send order.";

// The message of an order that went nowhere for a reason the broker's own
// refusal does not cover.
std::string WithReason(const std::string& reason) {
    // Example: "Broker down" gives "Cannot send order.", a blank line, then "Broker down".
    std::string text = kCannotSend;
    text += "\n\n";
    text += reason;
    return text;
}

}  // namespace

std::optional<int> apiGVX::BrokerTypeOfKind(int kind) {
    switch (static_cast<OrderKind>(kind)) {
        case OrderKind::Market:
            return GVXAPICOM::kTypeMarket;
        case OrderKind::MarketOnOpen:
            return GVXAPICOM::kTypeMarketOnOpen;
        case OrderKind::MarketOnClose:
            return GVXAPICOM::kTypeMarketOnClose;
        case OrderKind::MarketIfTouched:
            return GVXAPICOM::kTypeMarketIfTouched;
        case OrderKind::Limit:
            return GVXAPICOM::kTypeLimit;
        case OrderKind::Stop:
            return GVXAPICOM::kTypeStop;
    }
    // Kinds outside the six listed give no type, and SendToBroker then leaves the draft's type
    // unset.
    return std::nullopt;
}

OrderRequestLeg apiGVX::LegsOf(const Order& order) {
    OrderRequestLeg legs;
    // Copies both legs in order, leg 0 first.
    legs.Init(order.GetLegKind(0), order.GetLegTimeFrame(0), order.GetLegAmount(0), order.GetLegBreakEven(0),
              order.GetLegKind(1), order.GetLegTimeFrame(1), order.GetLegAmount(1), order.GetLegBreakEven(1));
    return legs;
}

OrderRequestLeg apiGVX::SecondLegTwice(const Order& order) {
    OrderRequestLeg legs;
    // Puts leg 1 in both slots; it is used for the stop exit drafts.
    legs.Init(order.GetLegKind(1), order.GetLegTimeFrame(1), order.GetLegAmount(1), order.GetLegBreakEven(1),
              order.GetLegKind(1), order.GetLegTimeFrame(1), order.GetLegAmount(1), order.GetLegBreakEven(1));
    return legs;
}

void apiGVX::TagDraft(GvxOrderDraft& draft, const OrderRequestLeg& legs) {
    // The tag goes into the draft's comments, where TagOf reads it back up to any ';'. The legs
    // are kept under the tag for GetOrderTag. emplace leaves an existing entry for the same tag as
    // it was.
    const std::string tag = MakeOrderTag();
    draft.SetComments(tag);
    Guard lock(m_orderTagsLock);
    m_orderTags.emplace(tag, legs);
}

std::shared_ptr<GVXAPICOM::GvxAccount> apiGVX::FindDraftAccount(GVXAPICOM::GvxApi& api) {
    // The account is matched by name against the selected account id. The draft gets null when no
    // account matches or there is no account list.
    const std::string selected = GetSelectedAccountId();
    const std::shared_ptr<GVXAPICOM::GvxAccounts> accounts = api.Accounts();
    const int count = accounts ? accounts->Count() : 0;
    for (int index = 0; index < count; ++index) {
        const std::shared_ptr<GVXAPICOM::GvxAccount> account = accounts->Item(index);
        if (account && account->Name() == selected) {
            return account;
        }
    }
    return nullptr;
}

void apiGVX::ExecuteOrder(Order_Local& localOrder) {
    // Everything is read from a copy: the checks below may show a box, and
    // the events delivered meanwhile may change the local-order map. The
    // order is looked up again by id for what is written back.
    const Order_Local order = localOrder;
    const std::string localId = order.GetId();
    // No value means a check refused the order. Empty text means the order was sent, and other
    // text is the message of a failure.
    std::optional<std::string> failure;
    try {
        const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
        // A missing API counts as a failure with its own reason, and a broker error anywhere in
        // sending becomes the message below.
        failure = api ? SendToBroker(*api, order) : WithReason("The futures broker is not available.");
    } catch (const plat::ComError& error) {
        failure = WithReason(error.Description());
    }
    if (!failure) {
        // The check has shown its message and removed the local order.
        return;
    }
    // The local order is erased by id after a send as well as after a failure. A box is queued
    // only when there is text.
    LocalOrders().Erase(localId);
    if (!failure->empty()) {
        QueueMessageBox(*failure, kOrderErrorCaption);
    }
}

std::optional<std::string> apiGVX::SendToBroker(GVXAPICOM::GvxApi& api, const Order_Local& order) {
    const std::string localId = order.GetId();
    const OrderPoint entry = order.GetEntryPoint();
    const double stopPrice = order.GetStopPrice();
    const double limitPrice = order.GetLimitPrice();
    const bool buy = order.IsBuy();
    const int goodTillCancel = order.IsGoodTillCancel() ? 1 : 0;
    // The account may be null; the drafts take it as it is.
    const std::shared_ptr<GVXAPICOM::GvxAccount> account = FindDraftAccount(api);

    const std::shared_ptr<GvxOrderDraft> entryDraft = api.CreateOrderDraft();
    entryDraft->SetAccount(account);
    entryDraft->SetSide(buy ? GVXAPICOM::kSideBuy : GVXAPICOM::kSideSell);
    entryDraft->SetQuantity(entry.quantity);
    entryDraft->SetGoodTillCancelled(goodTillCancel);

    const std::shared_ptr<GVXAPICOM::GvxContracts> contracts = api.Contracts();
    const std::shared_ptr<GVXAPICOM::GvxContract> contract =
        contracts ? contracts->Item(order.GetSymbol()) : nullptr;
    if (!contract) {
        // Said aloud: the user's order must not vanish without a word.
        return WithReason("The broker does not know the contract " + order.GetSymbol() + ".");
    }
    entryDraft->SetContract(contract);
    // An entry of the Stop kind is tagged with both legs even when it has exits.
    const bool stopKind = order.GetOrderKind() == static_cast<int>(OrderKind::Stop);
    if (const std::optional<int> type = BrokerTypeOfKind(order.GetOrderKind())) {
        entryDraft->SetType(*type);
    }
    entryDraft->SetPrice(entry.price);
    // The entry is checked before any exit draft is built.
    if (!CheckBrokerOrder(entryDraft, localId)) {
        return std::nullopt;
    }
    // The execution is counted once the entry passes its check, before the exits are built and
    // checked.
    LocalOrders().Update(localId, [](Order_Local& local) { local.CountExecution(); });

    const int exitSide = buy ? GVXAPICOM::kSideSell : GVXAPICOM::kSideBuy;
    const auto exitDraft = [&](double price, int quantity, int goodTill, int type) {
        const std::shared_ptr<GvxOrderDraft> draft = api.CreateOrderDraft();
        draft->SetAccount(account);
        draft->SetSide(exitSide);
        draft->SetQuantity(quantity);
        draft->SetContract(contract);
        draft->SetPrice(price);
        draft->SetGoodTillCancelled(goodTill);
        draft->SetType(type);
        return draft;
    };
    // A trailing stop covers the position and the same again beyond it.
    const int stopQuantity = order.IsTrailingStop() ? 2 * entry.quantity : entry.quantity;
    // Decides only the single-exit case: a market entry and its exit go out as two orders, and any
    // other entry goes out with its exit as one OSO pair.
    const bool separateSends = entryDraft->GetType() == GVXAPICOM::kTypeMarket;

    if (stopPrice > 0.0 && limitPrice > 0.0) {
        const std::shared_ptr<GvxOrderDraft> stopDraft =
            exitDraft(stopPrice, stopQuantity, goodTillCancel, GVXAPICOM::kTypeStop);
        if (stopKind) {
            TagDraft(*entryDraft, LegsOf(order));
        }
        TagDraft(*stopDraft, SecondLegTwice(order));
        const std::shared_ptr<GvxOrderDraft> limitDraft =
            exitDraft(limitPrice, entry.quantity, 1, GVXAPICOM::kTypeLimit);
        if (!CheckBrokerOrder(stopDraft, localId) || !CheckBrokerOrder(limitDraft, localId)) {
            return std::nullopt;
        }
        api.SendBracketOrder(entryDraft, stopDraft, limitDraft);
    } else if (stopPrice > 0.0 || limitPrice > 0.0) {
        const bool stop = stopPrice > 0.0;
        std::shared_ptr<GvxOrderDraft> exit;
        if (stop) {
            exit = exitDraft(stopPrice, stopQuantity, goodTillCancel, GVXAPICOM::kTypeStop);
        }
        if (stopKind) {
            TagDraft(*entryDraft, LegsOf(order));
        }
        if (stop) {
            TagDraft(*exit, SecondLegTwice(order));
        } else {
            // A limit exit keeps the order's own good-till-cancel flag and is never tagged.
            exit = exitDraft(limitPrice, entry.quantity, goodTillCancel, GVXAPICOM::kTypeLimit);
        }
        if (!CheckBrokerOrder(exit, localId)) {
            return std::nullopt;
        }
        if (separateSends) {
            api.SendOrder(entryDraft);
            api.SendOrder(exit);
        } else {
            api.SendOSOOrder(entryDraft, exit);
        }
    } else {
        // Without exits, the entry is always tagged with both legs and sent alone. A refused send
        // returns the plain message, so the local order is erased and the message is queued.
        TagDraft(*entryDraft, LegsOf(order));
        if (!api.SendOrder(entryDraft)) {
            return std::string(kCannotSend);
        }
    }
    // Empty text tells ExecuteOrder the order went out.
    return std::string();
}

}  // namespace TRAPI::GVX
