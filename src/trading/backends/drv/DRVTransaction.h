#pragma once

#include <map>
#include <string>

#include "drvdll/DRVOrderRecords.h"
#include "platform/OleDate.h"
#include "trading/Order.h"

namespace TRAPI::DRV {

// One broker order of the stocks back-end as the library last reported it:
// a snapshot of its order-status record, shown to the program as an Order.
// It never changes after construction, except that the status handler
// attaches the order numbers and prices of the stop and limit legs of a
// conditional ticket to the order that triggers them, and that a private
// copy takes the changes of a drawn order before it is sent (Override*).
// The Order setters do nothing on it.
class DRVTransaction : public Order {
public:
    DRVTransaction(int sessionHandle, int subscriberId, std::string key, const OrderStatusRecord& record);
    DRVTransaction(const DRVTransaction&) = default;
    DRVTransaction& operator=(const DRVTransaction&) = default;

    // Order.
    int GetOrderKind() const override;  // "L" 4, "S" 5, else 0
    std::string GetId() const override { return m_orderKey; }
    std::string GetSymbol() const override;
    bool IsBuy() const override { return m_isBuy; }
    OrderPoint GetEntryPoint() const override { return m_entryPoint; }
    double GetCommission() const override { return m_record.totalCommission; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return m_isFilled; }
    OrderPoint GetExitPoint() const override { return m_exitPoint; }
    bool IsClosed() const override { return false; }
    bool IsCanceled() const override;  // display status "Canceled", any case
    plat::OleDate GetOrderTime() const override { return m_cancelTime; }
    bool IsWorking() const override { return m_isWorking; }
    double GetStopPrice() const override { return m_stopPrice; }
    double GetLimitPrice() const override { return m_limitPrice; }

    // The text of one field (0 to 45) of the record or of the transaction,
    // as the account tables show it; empty for any other code. Codes 4 and
    // 5 read the symbol's last price from the adapter of the session.
    std::string FieldText(int code) const;
    std::string GetReportedTime() const;

    const OrderStatusRecord& Record() const { return m_record; }
    int SessionHandle() const { return m_sessionHandle; }
    int SubscriberId() const { return m_subscriberId; }
    const std::string& StopOrderNumber() const { return m_stopOrderNumber; }
    const std::string& LimitOrderNumber() const { return m_limitOrderNumber; }
    // Remaining quantity not 0: the order still works at the broker.
    bool HasRemainingQuantity() const { return m_record.remainingQuantity != 0.0; }

    // Legs of a conditional ticket, attached by the status handler.
    void AttachStopLeg(const std::string& orderNumber, double price);
    void AttachLimitLeg(const std::string& orderNumber, double price);
    // The changes of a drawn order, applied to a private copy before it is
    // sent.
    void OverrideSide(bool buy) { m_isBuy = buy; }
    void OverrideEntryPoint(const OrderPoint& point) { m_entryPoint = point; }
    void OverrideStopPrice(double price) { m_stopPrice = price; }
    void OverrideLimitPrice(double price) { m_limitPrice = price; }

private:
    // The symbol's last price from the adapter registered under the session;
    // false when there is none.
    bool FindLastPrice(double& last) const;

    std::string m_orderKey;
    bool m_isBuy = false;
    bool m_isFilled = false;
    bool m_isWorking = false;
    plat::OleDate m_cancelTime;
    OrderPoint m_entryPoint;
    OrderPoint m_exitPoint;
    OrderStatusRecord m_record{};
    std::map<std::string, FillRecord> m_fills;
    double m_stopPrice = 0.0;
    std::string m_stopOrderNumber;
    double m_limitPrice = 0.0;
    std::string m_limitOrderNumber;
    int m_sessionHandle = 0;
    int m_subscriberId = 0;
};

}  // namespace TRAPI::DRV
