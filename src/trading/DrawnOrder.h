#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/OleDate.h"
#include "trading/DrawnOrderDisplay.h"
#include "trading/Order.h"

namespace TRAPI {

class TradingApi;

// The change-flag bits: one per field an edit may change. Bits 0x2 and
// 0x10000 are never set, so every bit lies within kAllChangeFlags.
enum DrawnOrderChangeFlag : std::uint32_t {
    kChangedBuy = 0x1,
    kChangedEntryPoint = 0x4,
    kChangedKind = 0x8,
    kChangedStopPrice = 0x10,
    kChangedLimitPrice = 0x20,
    kChangedLeg0Kind = 0x40,
    kChangedLeg0Amount = 0x80,
    kChangedLeg0TimeFrame = 0x100,
    kChangedLeg0Flag = 0x200,
    kChangedLeg1Kind = 0x400,
    kChangedLeg1Amount = 0x800,
    kChangedLeg1TimeFrame = 0x1000,
    kChangedLeg1Flag = 0x2000,
    kChangedHeldLocally = 0x4000,
    kChangedGoodTillCancel = 0x8000,
    kChangedTimeFrame = 0x20000,
    kAllChangeFlags = 0xfffff,
};

// One order as a chart shows it and as the user edits it. It shares the live
// order, keeps a copy of the fields an edit may change, and records which of
// them changed. An edit: Activate, the setters (no-ops while inactive; each
// sets its bit only when the value differs), Deactivate, then
// TradingApi::ChangeOrder applies the flagged fields and ClearChangeFlags
// clears them.
//
// It asks the trading interface that holds its order (SetOrder) for the
// server time, the broker, quotes and money values; once that interface is
// gone, RefreshFromOrder, Activate and Deactivate do nothing and answer
// false, and labels show no profit. Labels are empty while no workspace
// document is open (that interface has no charts, TradingApi::GetOrderCharts).
// GUI thread only: the chart's order lock guards its drawn orders.
class DrawnOrder {
public:
    // No order; the factory display settings overlaid with the stored ones.
    DrawnOrder();

    // Attaches the order of the trading interface that holds it and copies
    // its fields (RefreshFromOrder). The interface is held weakly.
    void SetOrder(std::shared_ptr<Order> order, std::weak_ptr<TradingApi> api);
    const std::shared_ptr<Order>& GetOrder() const { return m_order; }
    // Copies the order's fields; while an edit is open only when the order
    // has filled meanwhile, and then never the stop and limit prices.
    void RefreshFromOrder();

    // Opens an edit; a canceled order that never filled cannot be edited.
    bool Activate();
    // Closes the edit; true when the order is neither filled nor canceled.
    bool Deactivate();
    bool IsActive() const { return m_active; }
    std::uint32_t GetChangeFlags() const { return m_changeFlags; }
    // Clears the bits of mask and answers the word as it was.
    std::uint32_t ClearChangeFlags(std::uint32_t mask);
    // Take the order's stop (limit) price back and clear every change bit.
    void RevertStopPrice();
    void RevertLimitPrice();

    // Setters of an open edit. Legs are 0 and 1; any other index is ignored.
    void SetBuy(bool buy);
    void SetEntryPoint(const OrderPoint& entry);
    void SetOrderKind(int kind);
    void SetStopPrice(double price);
    void SetLimitPrice(double price);
    void SetLegKind(int leg, int kind);
    void SetLegPrice(int leg, double amount);
    void SetLegTimeFrame(int leg, int minutes);
    void SetLegFlag(int leg, bool breakEven);
    void SetHeldLocally(bool held);
    void SetGoodTillCancel(bool goodTillCancel);
    void SetTimeFrame(int minutes);

    // The drawn values, edited or as last copied from the order; what
    // TradingApi::ChangeOrder applies. Legs other than 0 and 1 answer 0.
    bool IsDrawnBuy() const { return m_buy; }
    const OrderPoint& GetDrawnEntryPoint() const { return m_entryPoint; }
    int GetDrawnOrderKind() const { return m_kind; }
    double GetDrawnStopPrice() const { return m_stopPrice; }
    double GetDrawnLimitPrice() const { return m_limitPrice; }
    int GetDrawnLegKind(int leg) const;
    double GetDrawnLegPrice(int leg) const;
    int GetDrawnLegTimeFrame(int leg) const;
    bool GetDrawnLegFlag(int leg) const;
    bool IsDrawnHeldLocally() const { return m_heldLocally; }
    bool IsDrawnGoodTillCancel() const { return m_goodTillCancel; }
    bool IsDrawnOco() const { return m_oco; }
    bool IsDrawnTrailing() const { return m_trailing; }
    int GetDrawnTimeFrame() const { return m_timeFrame; }

    // The live order's values; without an order, zeros, empty texts and false.
    int GetOrderKind() const;
    std::string GetOrderId() const;
    std::string GetSymbol() const;
    bool IsBuy() const;
    OrderPoint GetEntryPoint() const;
    bool IsLocal() const;
    double GetCommission() const;
    bool IsFilledAt(const plat::OleDate& time) const;
    OrderPoint GetExitPoint() const;
    bool IsClosed() const;
    bool IsCanceled() const;
    bool IsGoodTillCancel() const;
    int GetLegKind(int leg) const;
    double GetLegPrice(int leg) const;
    bool IsWorkingOrder() const;
    bool IsHeldLocally() const;
    double GetStopPrice() const;
    double GetLimitPrice() const;
    bool IsPendingChange() const;
    bool IsOco() const;
    bool HasStop() const { return GetStopPrice() > 0.0; }
    bool HasLimit() const { return GetLimitPrice() > 0.0; }

    // The side of the stop and limit lines: an OCO order's own side, else
    // the exit's (a long position exits by selling). Drawn: from the edited
    // side; Exit: from the live order.
    bool IsDrawnExitBuy() const { return m_oco ? m_buy : !m_buy; }
    bool IsExitBuy() const;

    // Display settings. The chart changes single fields by plain stores
    // (Display()), which touch no change bit.
    void ApplyDefaultDisplaySettings() { m_display = DrawnOrderDisplay::Factory(); }
    void LoadDisplaySettings() { m_display.LoadStored(); }
    void SaveDisplaySettings() const { m_display.Save(); }
    // true: the stored settings; false: the factory values.
    void ResetDisplaySettings(bool stored);
    const DrawnOrderDisplay& GetDisplay() const { return m_display; }
    DrawnOrderDisplay& Display() { return m_display; }
    // Set (flag true) or clear bits of the box word; ...2 of the line word.
    void SetOrClearFlagBits(std::uint32_t bits, bool flag);
    void SetOrClearFlagBits2(std::uint32_t bits, bool flag);
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

    // The text of one line of the order, with the caller's price text; from
    // the line's text items (lineText true) or the box's. Empty when nothing
    // is shown.
    // The placement line, and the order line of a local order.
    std::string GetEntryLabel(const std::string& priceText, bool lineText) const;
    // The position line of a sent order.
    std::string GetOrderLabel(const std::string& priceText, bool lineText) const;
    // The stop (limit) line while an edit is open.
    std::string GetStopOrderLabel(const std::string& priceText, bool lineText) const;
    std::string GetLimitOrderLabel(const std::string& priceText, bool lineText) const;
    // The stop (limit) line otherwise.
    std::string GetStopLegLabel(const std::string& priceText, bool lineText) const;
    std::string GetLimitLegLabel(const std::string& priceText, bool lineText) const;

private:
    struct Leg {
        int kind = 0;  // 0 no trailing, 1 to 9 the trail kind
        double amount = 0.0;
        int timeFrame = 0;
        bool breakEven = false;
    };

    static bool IsLeg(int leg) { return leg == 0 || leg == 1; }
    // Stores value and sets bit when the edit is open and the value differs.
    template <typename T>
    void Edit(T& field, const T& value, std::uint32_t bit);

    std::uint32_t TextItems(bool lineText) const;
    std::string StopOrLimitOrderLabel(const std::string& priceText, bool lineText, bool stop) const;
    std::string StopOrLimitLegLabel(const std::string& priceText, bool lineText, bool stop) const;

    std::shared_ptr<Order> m_order;
    std::weak_ptr<TradingApi> m_api;
    std::uint32_t m_changeFlags = 0;
    bool m_active = false;
    bool m_buy = false;
    OrderPoint m_entryPoint;
    int m_kind = 0;
    double m_stopPrice = 0.0;
    double m_limitPrice = 0.0;
    Leg m_legs[2];
    bool m_heldLocally = false;
    bool m_goodTillCancel = false;
    bool m_oco = false;
    bool m_trailing = false;
    int m_timeFrame = 0;
    bool m_selected = false;
    DrawnOrderDisplay m_display;
};

}  // namespace TRAPI
