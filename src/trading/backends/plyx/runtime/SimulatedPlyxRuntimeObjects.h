/*
 * Declares the concrete objects the simulated Plyx runtime hands out, each implementing one Plyx
 * interface over a StatePtr shared with the engine. SimEngine creates SimDesk, and SimTable and
 * SimRows take the same DeskState pointer a desk holds, so a table or row list can share the
 * desk's state and keep it alive. SimRow carries one table's cells. SimEvents and SimPriceHistory
 * own lists handed in whole at construction, and SimOcoParts collects order ids that
 * CreateOcoGroup receives through its PlyxOcoParts argument.
 */
#pragma once

// The objects the simulated runtime hands out. Each holds the shared state
// and takes its mutex for every call.

#include <memory>
#include <string>
#include <vector>

#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeState.h"

namespace PLYXRT::sim {

class SimRow final : public PlyxRow {
public:
    SimRow(StatePtr state, std::string table, Cells cells)
        : m_state(std::move(state)), m_table(std::move(table)), m_cells(std::move(cells)) {}
    PlyxCell GetCell(const std::string& column) const override;

private:
    StatePtr m_state;
    std::string m_table;
    // The row's values as given at construction; no member of the class replaces them.
    Cells m_cells;
};

class SimRows final : public PlyxRows {
public:
    // Unlike SimRow, this keeps the desk's state and only a table name, not cells.
    SimRows(StatePtr state, std::shared_ptr<DeskState> desk, std::string table)
        : m_state(std::move(state)), m_desk(std::move(desk)), m_table(std::move(table)) {}
    std::int32_t GetCount() const override;
    std::shared_ptr<PlyxRow> GetItem(std::int32_t index) const override;

private:
    StatePtr m_state;
    // Holding the shared_ptr lets this list outlive the SimDesk it came from.
    std::shared_ptr<DeskState> m_desk;
    std::string m_table;
};

class SimTable final : public PlyxTable {
public:
    SimTable(StatePtr state, std::shared_ptr<DeskState> desk, std::string table)
        : m_state(std::move(state)), m_desk(std::move(desk)), m_table(std::move(table)) {}
    std::shared_ptr<PlyxRows> GetRows() const override;
    std::int32_t GetRowCount() const override;
    std::shared_ptr<PlyxRow> FindRow(const std::string& column, const PlyxCell& value) const override;

private:
    StatePtr m_state;
    std::shared_ptr<DeskState> m_desk;
    std::string m_table;
};

class SimEvent final : public PlyxPendingEvent {
public:
    // Keeps its own copy of the event data passed at construction.
    SimEvent(StatePtr state, EventData data) : m_state(std::move(state)), m_data(std::move(data)) {}
    std::int32_t Kind() const override;
    std::string RowID() const override;
    std::string TableName() const override;
    std::string StatusText() const override;

private:
    StatePtr m_state;
    EventData m_data;
};

class SimEvents final : public PlyxPendingEvents {
public:
    SimEvents(StatePtr state, std::vector<EventData> events)
        : m_state(std::move(state)), m_events(std::move(events)) {}
    std::int32_t Count() const override;
    std::shared_ptr<PlyxPendingEvent> Item(std::int32_t index) const override;

private:
    StatePtr m_state;
    // Owned by value, so later changes to the shared state do not reach this list through the
    // object.
    std::vector<EventData> m_events;
};

class SimPriceHistory final : public PlyxPriceHistory {
public:
    SimPriceHistory(StatePtr state, std::vector<PlyxPriceBar> bars)
        : m_state(std::move(state)), m_bars(std::move(bars)) {}
    std::int32_t GetCount() const override;
    PlyxPriceBar GetItem(std::int32_t index) const override;

private:
    StatePtr m_state;
    // The bars as given at construction, owned by value.
    std::vector<PlyxPriceBar> m_bars;
};

class SimOcoParts final : public PlyxOcoParts {
public:
    explicit SimOcoParts(StatePtr state) : m_state(std::move(state)) {}
    void Add(const std::string& orderId) override;
    // State and Ids are not part of the PlyxOcoParts interface; only code holding the concrete
    // type can read them.
    const StatePtr& State() const { return m_state; }
    // The ids added so far (the state's mutex held).
    const std::vector<std::string>& Ids() const { return m_ids; }

private:
    StatePtr m_state;
    std::vector<std::string> m_ids;
};

class SimDesk final : public PlyxDesk {
public:
    SimDesk(StatePtr state, std::shared_ptr<DeskState> desk)
        : m_state(std::move(state)), m_desk(std::move(desk)) {}
    // Removes the desk and its event's name.
    ~SimDesk() override;

    void Login(const std::string& user, const std::string& password, const std::string& url,
               const std::string& connection) override;
    void Logout() override;
    std::string GetEventName() override;
    PlyxEventKindMasks GetEventKindMask() override;
    void EnablePendingEvents(std::int32_t mask) override;
    std::shared_ptr<PlyxPendingEvents> GetPendingEvents() override;
    PlyxCell GetTradingSetting(const std::string& name) override;
    plat::OleDate GetServerTime() override;
    std::string GetServerName() override;
    void GetVersion(const std::string& hostsUrl, const std::string& connection, std::string& version,
                    std::string& detail) override;
    std::string GetReportURL(const std::string& accountId, plat::OleDate from, plat::OleDate to,
                             const std::string& format, const std::string& reportName,
                             const std::string& language, std::int32_t reserved) override;
    std::shared_ptr<PlyxTable> GetTable(const std::string& name) override;
    void SetOfferStatus(const std::string& instrument, const std::string& status) override;
    std::int32_t GetMarketKind() override;
    std::int32_t GetLimitEntryKind() override;
    std::int32_t GetStopEntryKind() override;
    // orderId and requestId are taken by non-const reference to receive the new order's ids; the
    // reserved parameters are unnamed as to use.
    void CreateOrder(std::int32_t kind, const std::string& reserved1, double rate, double reserved2,
                     const std::string& reserved3, const std::string& accountId,
                     const std::string& instrument, bool buy, std::int32_t amount,
                     const std::string& reserved4, PlyxCell& orderId, PlyxCell& requestId) override;
    void ChangeOrderRate(const std::string& orderId, double rate, double trailStep) override;
    void SetOrderStopLimit(const std::string& orderId, double rate, bool stop, double trailStep) override;
    void SetTradeStopLimit(const std::string& tradeId, double rate, bool stop, double trailStep) override;
    void RemoveOrderStopLimit(const std::string& orderId, bool stop) override;
    void RemoveTradeStopLimit(const std::string& tradeId, bool stop) override;
    void DeleteOrder(const std::string& orderId) override;
    // Uses the same out-parameter pair as CreateOrder.
    void CloseTrade(const std::string& tradeId, std::int32_t amount, double rate, const std::string& offerId,
                    std::int32_t maxDeviation, PlyxCell& orderId, PlyxCell& requestId) override;
    void CreateOcoGroup(const std::shared_ptr<PlyxOcoParts>& parts) override;
    void RemoveFromOcoGroup(const std::string& orderId) override;
    std::shared_ptr<PlyxPriceHistory> GetPriceHistory(const std::string& instrument,
                                                      const std::string& period, plat::OleDate from,
                                                      plat::OleDate to, std::int32_t count, bool withBid,
                                                      bool withAsk) override;

private:
    // The desk's logged-in user; throws when the desk is not logged in.
    const PlyxUserSetup& User() const;
    // OwnOrder and OwnTrade return mutable references into state owned outside the desk.
    OrderState& OwnOrder(const std::string& orderId);
    TradeState& OwnTrade(const std::string& tradeId);

    StatePtr m_state;
    // The same DeskState type SimTable and SimRows hold, so the desk can share it with them.
    std::shared_ptr<DeskState> m_desk;
};

class SimEngine final : public PlyxEngine {
public:
    explicit SimEngine(StatePtr state) : m_state(std::move(state)) {}
    std::shared_ptr<PlyxDesk> CreateDesk(const std::string& kind) override;

private:
    StatePtr m_state;
};

}  // namespace PLYXRT::sim
