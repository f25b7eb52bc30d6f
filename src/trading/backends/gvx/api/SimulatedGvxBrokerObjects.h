/*
 * Declares the simulated broker's implementations of the Gvx interfaces, all sharing one SimState
 * through StatePtr. Contract, base, price, account and order objects hold only a key and reread
 * the state under its mutex on each call. Executions, fills, positions and subscriptions hold an
 * entry copied when they were handed out and consult the state only for a few live values. Drafts
 * keep a private DraftState filled through their setters and exposed through Values, with
 * completeness judged by MissingPartsOf.
 */
#pragma once

// The objects the simulated broker hands out: views on its state by key, so
// each read sees the broker's latest values.

#include <memory>
#include <string>
#include <vector>

#include "trading/backends/gvx/api/GvxApi.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerState.h"

namespace GVXAPICOM::sim {

using StatePtr = std::shared_ptr<SimState>;

// Contract view keyed by its index in the state's contract list; per-product values come from its
// base entry.
class SimContract final : public GvxContract {
public:
    SimContract(StatePtr state, int index) : m_state(std::move(state)), m_index(index) {}
    int Index() const { return m_index; }

    std::string Name() const override;
    std::string Description() const override;
    std::string BaseSymbol() const override;
    std::shared_ptr<GvxBaseContract> BaseContract() const override;
    double TickSize() const override;
    double ContractSize() const override;
    int Decimals() const override;
    plat::OleDate Expiration() const override;
    plat::OleDate SessionStart() const override;
    plat::OleDate SessionEnd() const override;
    int Venue() const override;
    // The simulation has no options: IsOption is false and both option values read 0.
    bool IsOption() const override { return false; }
    double OptionValue1() const override { return 0.0; }
    double OptionValue2() const override { return 0.0; }
    std::string Currency() const override;
    std::string Exchange() const override;
    std::shared_ptr<GvxPrice> CurrentPrice() const override;
    GvxDepth Depth() const override;
    std::string PriceToText(double price) const override;

private:
    // Shared ownership keeps the state alive as long as any handed-out object.
    StatePtr m_state;
    // Index into the state's contracts; SimDraft::SetContract reads it back through Index.
    int m_index;
};

// Base-product view keyed by index into the state's bases; also reached from
// SimContract::BaseContract.
class SimBaseContract final : public GvxBaseContract {
public:
    SimBaseContract(StatePtr state, int index) : m_state(std::move(state)), m_index(index) {}
    std::string BaseSymbol() const override;
    std::string Name() const override;
    std::vector<std::shared_ptr<GvxContract>> Contracts() const override;
    double InitialMargin() const override;
    double MaintenanceMargin() const override;
    int Index() const { return m_index; }

private:
    StatePtr m_state;
    int m_index;
};

// Price view for one contract index; SimContract::CurrentPrice only creates it once the contract
// has a price.
class SimPrice final : public GvxPrice {
public:
    SimPrice(StatePtr state, int contract) : m_state(std::move(state)), m_contract(contract) {}
    double LastPrice() const override;
    plat::OleDate LastTime() const override;
    double Open() const override;
    double High() const override;
    double Low() const override;
    double Bid() const override;
    double Ask() const override;
    std::int32_t LastSize() const override;
    std::int32_t BidSize() const override;
    std::int32_t AskSize() const override;
    std::int32_t Volume() const override;
    std::int32_t TradeCount() const override;
    double SettlementPrice() const override;

private:
    // Shared helper that locks the state and applies a field reader to the contract's price entry.
    template <typename F>
    auto Read(F f) const;
    StatePtr m_state;
    int m_contract;
};

// Account view keyed by index; Balance, Positions and PositionHistory match state entries to it by
// account name.
class SimAccount final : public GvxAccount {
public:
    SimAccount(StatePtr state, int index) : m_state(std::move(state)), m_index(index) {}
    int Index() const { return m_index; }
    std::string Name() const override;
    std::string DisplayName() const override;
    std::string Number() const override;
    std::int32_t Id() const override;
    int Kind() const override;
    std::string ClearingFirm() const override;
    std::shared_ptr<GvxBalance> Balance() const override;
    std::vector<std::shared_ptr<GvxPosition>> Positions() const override;
    std::vector<std::vector<std::shared_ptr<GvxPosition>>> PositionHistory() const override;

private:
    StatePtr m_state;
    int m_index;
};

// Order view keyed by order number rather than index, so each read finds the order by that number
// and throws when it is not found.
class SimOrder final : public GvxOrder {
public:
    SimOrder(StatePtr state, std::int32_t number) : m_state(std::move(state)), m_number(number) {}
    std::int32_t Number() const override { return m_number; }
    std::string AccountName() const override;
    int Side() const override;
    std::shared_ptr<GvxContract> Contract() const override;
    plat::OleDate Time() const override;
    std::string Comments() const override;
    int State() const override;
    std::int32_t Quantity() const override;
    std::int32_t FilledQuantity() const override;
    int Type() const override;
    double Price() const override;
    double LimitPrice() const override;
    int Duration() const override;
    std::string Description() const override;
    std::vector<std::string> CommentEntries() const override;
    std::string CommentReason() const override;
    std::vector<plat::OleDate> HistoryEntries() const override;
    std::vector<std::shared_ptr<GvxExecution>> Executions() const override;

private:
    template <typename F>
    auto Read(F f) const;
    StatePtr m_state;
    std::int32_t m_number;
};

// Holds a copy of the execution entry; only Order reaches back into the state.
class SimExecution final : public GvxExecution {
public:
    SimExecution(StatePtr state, ExecutionState execution)
        : m_state(std::move(state)), m_execution(execution) {}
    std::int32_t Quantity() const override { return m_execution.quantity; }
    double Price() const override { return m_execution.price; }
    plat::OleDate Time() const override { return m_execution.time; }
    std::shared_ptr<GvxOrder> Order() const override;

private:
    StatePtr m_state;
    ExecutionState m_execution;
};

// Holds a copied fill plus the execution handle built for it, which is null when the fill has no
// execution.
class SimFill final : public GvxFill {
public:
    SimFill(StatePtr state, FillState fill, std::shared_ptr<GvxExecution> execution)
        : m_state(std::move(state)), m_fill(std::move(fill)), m_execution(std::move(execution)) {}
    std::int32_t Quantity() const override { return m_fill.quantity; }
    std::int32_t SignedQuantity() const override { return m_fill.signedQuantity; }
    double Price() const override { return m_fill.price; }
    std::shared_ptr<GvxExecution> Execution() const override { return m_execution; }
    std::shared_ptr<GvxSummary> Summary() const override;

private:
    StatePtr m_state;
    FillState m_fill;
    std::shared_ptr<GvxExecution> m_execution;
};

// A position as it stood when handed out (positions change by fills; the
// account hands out fresh ones).
class SimPosition final : public GvxPosition {
public:
    // Both the state and the copied position are kept; Profit and Fills still read the live state.
    SimPosition(StatePtr state, PositionState position)
        : m_state(std::move(state)), m_position(std::move(position)) {}
    std::shared_ptr<GvxContract> Contract() const override;
    GvxSummary Net() const override;
    GvxSummary Prior() const override;
    double Fees() const override { return m_position.fees; }
    double TotalFees() const override { return m_position.totalFees; }
    plat::OleDate Time() const override { return m_position.time; }
    double Profit() const override;
    std::vector<std::shared_ptr<GvxFill>> Fills() const override;

private:
    StatePtr m_state;
    PositionState m_position;
};

// Keeps the subscription as it was when handed out; only Active rereads the state, by serial.
class SimSubscription final : public GvxSubscription {
public:
    SimSubscription(StatePtr state, SubscriptionState snapshot)
        : m_state(std::move(state)), m_snapshot(std::move(snapshot)) {}
    std::int32_t Serial() const { return m_snapshot.serial; }
    std::shared_ptr<GvxContract> Contract() const override;
    int Kind() const override { return m_snapshot.kind; }
    bool Active() const override;
    int BarMinutes() const override { return m_snapshot.barMinutes; }
    plat::OleDate Start() const override { return m_snapshot.start; }

private:
    StatePtr m_state;
    SubscriptionState m_snapshot;
};

// The draft's values live in this object, not in the shared state; the state is used only to
// resolve accounts, contracts and the order being modified.
class SimDraft final : public GvxOrderDraft {
public:
    explicit SimDraft(StatePtr state, DraftState draft = {})
        : m_state(std::move(state)), m_draft(std::move(draft)) {}
    // Read-only access to the raw draft values.
    const DraftState& Values() const { return m_draft; }

    void SetAccount(std::shared_ptr<GvxAccount> account) override;
    std::shared_ptr<GvxAccount> GetAccount() const override;
    void SetSide(int side) override { m_draft.side = side; }
    int GetSide() const override { return m_draft.side; }
    void SetContract(std::shared_ptr<GvxContract> contract) override;
    std::shared_ptr<GvxContract> GetContract() const override;
    void SetQuantity(std::int32_t quantity) override { m_draft.quantity = quantity; }
    std::int32_t GetQuantity() const override { return m_draft.quantity; }
    void SetType(int type) override { m_draft.type = type; }
    int GetType() const override { return m_draft.type; }
    // Only SetPrice marks hasPrice; a limit price has no flag and counts as given once positive.
    void SetPrice(double price) override {
        m_draft.price = price;
        m_draft.hasPrice = true;
    }
    double GetPrice() const override { return m_draft.price; }
    void SetLimitPrice(double price) override { m_draft.limitPrice = price; }
    double GetLimitPrice() const override { return m_draft.limitPrice; }
    void SetGoodTillCancelled(int goodTillCancelled) override {
        m_draft.goodTillCancelled = goodTillCancelled;
    }
    int GetGoodTillCancelled() const override { return m_draft.goodTillCancelled; }
    void SetComments(const std::string& text) override { m_draft.comments = text; }
    std::string GetComments() const override { return m_draft.comments; }
    int MissingParts() const override;
    std::shared_ptr<GvxOrder> ModifiedOrder() const override;

private:
    StatePtr m_state;
    DraftState m_draft;
};

// Whether an order type needs a price.
bool TypeNeedsPrice(int type);
// The draft's mask of missing parts.
int MissingPartsOf(const DraftState& draft);

}  // namespace GVXAPICOM::sim
