/*
 * Keeps an editable copy of one live order for a chart and builds the texts of its entry,
 * position, stop and limit lines. SetOrder and RefreshFromOrder copy the order's fields into the
 * drawn members. While an edit is open, each setter goes through Edit, which stores a differing
 * value and sets that field's change bit. Each label first asks TextItems for the box's or the
 * line's bit word, then gathers LabelFacts and appends one piece per set bit. The profit piece
 * comes from QuoteDifference for entry and position lines and from LineDifference for stop and
 * limit lines. ProfitText then turns that difference into dollars, pips or points, or percent
 * through the trading interface.
 */
#include "trading/DrawnOrder.h"

#include <cstdio>
#include <locale>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/Formatting.h"
#include "marketdata/QuoteTick.h"
#include "trading/AcctTableRecords.h"
#include "trading/TradingApi.h"

namespace TRAPI {

namespace {

// The enum kinds as ints, so they compare directly with the int kinds that Order and the drawn
// copy hold.
constexpr int kStopKind = static_cast<int>(OrderKind::Stop);
constexpr int kLimitKind = static_cast<int>(OrderKind::Limit);

// Matches the cases TrailingText writes; leg kind 0 means no trailing, so no "AT-" item is shown.
bool IsTrailKind(int kind) {
    return kind >= 1 && kind <= 9;
}

// As a default-formatted text stream writes it: at most six significant
// digits, no trailing zeros.
template <typename T>
std::string StreamText(T value) {
    std::ostringstream text;
    // The classic locale keeps '.' as the decimal point and adds no digit grouping, whatever the
    // global locale is; e.g. 0.50 prints as "0.5" and 1234567.0 as "1.23457e+06".
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

std::string Printed(const char* format, double value) {
    char buffer[64];
    // snprintf never writes past the buffer and always terminates it, so longer output is cut at
    // 63 characters.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Trailing amounts count pips where the broker does (and with no broker), else points.
bool CountsPips(TradingApi* api) {
    return api == nullptr || api->Traits().brokerUnit == foundation::DistanceUnit::kPip;
}

// The trailing part of an "AT-" item for a leg's kind and amount.
std::string TrailingText(int kind, double amount, TradingApi* api) {
    // Kinds 4 to 7 name an indicator and ignore the amount. Callers pass only kinds that
    // IsTrailKind accepts, so they never reach the empty default. Example: kind 8 with amount 20
    // on a pip-counting broker gives "20 Pips".
    switch (kind) {
        case 1:
            return StreamText(amount) + "% Open P/L";
        case 2:
            return "$" + StreamText(amount);
        case 3:
            return StreamText(amount) + " Bars";
        case 4:
            return "ATRO";
        case 5:
            return "PSAR";
        case 6:
            return "ZZ";
        case 7:
            return "TRV";
        case 8:
            return StreamText(amount) + (CountsPips(api) ? " Pips" : " Pts");
        case 9:
            return StreamText(amount) + " Bars w/ Filter";
        default:
            return std::string();
    }
}

// The price difference per unit of an order that would exit the symbol's
// open position at price; none when the order does not exit it.
std::optional<double> AgainstPosition(TradingApi& api, const std::string& symbol, bool buy, double price) {
    // The totals start default-constructed with only the symbol set. The long side is tested
    // first, so when both quantities are positive the short side is never consulted.
    PositionTotals totals;
    totals.symbol = symbol;
    api.AccumulatePositionTotals(symbol, totals);
    // Example: long 100 at an average of 50.00, so a sell at 52.00 gives 2.00 per unit; a buy
    // would add to the position and gives none.
    if (totals.longQuantity > 0.0) {
        return buy ? std::nullopt : std::optional<double>(price - totals.longAveragePrice);
    }
    if (totals.shortQuantity > 0.0) {
        return buy ? std::optional<double>(totals.shortAveragePrice - price) : std::nullopt;
    }
    return std::nullopt;
}

// What every label of one order works from.
struct LabelFacts {
    std::shared_ptr<TradingApi> api;
    bool filled = false;     // filled at all (at the zero date-time)
    bool filledNow = false;  // filled at the current time
    bool closed = false;
    OrderPoint point;  // the exit once filled, else the entry
};

LabelFacts FactsOf(const Order& order, std::shared_ptr<TradingApi> api) {
    LabelFacts facts;
    facts.api = std::move(api);
    // Without an interface, the local UTC clock stands in for the server time.
    const plat::OleDate now = facts.api ? facts.api->GetServerTime() : plat::OleDate::NowUtc();
    facts.filled = order.IsFilledAt(plat::OleDate(0.0));
    facts.filledNow = order.IsFilledAt(now);
    facts.closed = order.IsClosed();
    facts.point = facts.filled ? order.GetExitPoint() : order.GetEntryPoint();
    return facts;
}

// " $12.50", " 12.5 pips", " 3.10%ROR" ... for a price difference d per unit.
std::string ProfitText(TradingApi& api, const std::string& symbol, double d, int quantity, double commission,
                       std::uint32_t items) {
    // Every form starts from this money value. The pips test comes before the percent test, so
    // pips win when both bits are set.
    const double money = api.PriceToMoney(symbol, d);
    if (items & kProfitInPips) {
        const double points = api.MoneyToPoints(symbol, money);
        return CountsPips(&api) ? Printed(" %.1f pips", points) : Printed(" %.0f pts", points);
    }
    // Example: money 50 on a return base of 1000 gives " 5.00%ROR". A base of 0 prints the money
    // value itself as the percentage.
    if (items & kProfitInPercent) {
        const double base = api.GetReturnBase(symbol);
        return Printed(" %.2f%%ROR", base != 0.0 ? money / base * 100.0 : money);
    }
    // Only the dollar form scales by quantity and subtracts commission; e.g. quantity 100, money
    // 0.25 and commission 5 give " $20.00".
    return Printed(" $%.2f", quantity * money - commission);
}

// Order and entry lines: against the latest quote once filled, else (an
// OCO side only) against the open position.
std::optional<double> QuoteDifference(TradingApi& api, const Order& order, const LabelFacts& facts,
                                      double price) {
    QuoteTick tick;
    // A quote counts only with a positive last price, or with both bid and ask positive; otherwise
    // no profit piece is shown.
    if (!api.GetLastPrice(order.GetSymbol(), tick) ||
        !(tick.last > 0.0 || (tick.bid > 0.0 && tick.ask > 0.0))) {
        return std::nullopt;
    }
    const bool buy = order.IsBuy();
    // An open filled position. Example: a buy with a point price of 1.2000 and a last price of
    // 1.2050 gives +0.0050; the same numbers for a sell give -0.0050.
    if (facts.filled && !facts.closed) {
        // A last price of 0 or less is no price: the side's quote stands in.
        const double mark = tick.last > 0.0 ? tick.last : (buy ? tick.bid : tick.ask);
        return buy ? mark - price : price - mark;
    }
    // Closed orders and unfilled orders reach this point, and only an OCO side goes on to be
    // measured against the position.
    if (!order.IsOco()) {
        return std::nullopt;
    }
    return AgainstPosition(api, order.GetSymbol(), buy, price);
}

// Stop and limit lines at line price x: against the order's own price, or
// for an unfilled OCO side against the open position at positionPrice.
std::optional<double> LineDifference(TradingApi& api, const Order& order, const LabelFacts& facts, double x,
                                     double positionPrice) {
    const bool buy = order.IsBuy();
    // Example: a buy with a point price of 100 and a line at 110 gives +10; a sell with the same
    // prices gives -10.
    if (facts.filled || !order.IsOco()) {
        return buy ? x - facts.point.price : facts.point.price - x;
    }
    // Example: an unfilled OCO sell side with positionPrice 55 against a long of 100 at 50 gives
    // 5; against no position, or on the adding side, there is no profit piece.
    return AgainstPosition(api, order.GetSymbol(), buy, positionPrice);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        // Items are joined with single spaces, with no separator before the first.
        text += text.empty() ? item : " " + item;
    }
    return text;
}

// Side words of the entry and order lines.
std::string SideText(bool buy, const LabelFacts& facts) {
    // Closed is tested before filled, so a closed order reads Bought or Sold, never Long or Short.
    if (facts.closed) {
        return buy ? "Bought" : "Sold";
    }
    if (facts.filled) {
        return buy ? "Long" : "Short";
    }
    return buy ? "Buy" : "Sell";
}

// Kind word of the entry and order lines; empty for an unknown kind.
std::string KindText(int kind, const LabelFacts& facts) {
    if (facts.closed) {
        return "Closed";
    }
    if (facts.filled) {
        return "Filled";
    }
    // Only an unfilled order shows its own kind word.
    return OrderKindText(kind, false);
}

}  // namespace

DrawnOrder::DrawnOrder() : m_display(DrawnOrderDisplay::Factory()) {
    m_display.LoadStored();
}

void DrawnOrder::SetOrder(std::shared_ptr<Order> order, std::weak_ptr<TradingApi> api) {
    // Both members are set before RefreshFromOrder, which reads them; m_active keeps its previous
    // value.
    m_order = std::move(order);
    m_api = std::move(api);
    RefreshFromOrder();
}

void DrawnOrder::RefreshFromOrder() {
    const std::shared_ptr<TradingApi> api = m_api.lock();
    if (!api || !m_order) {
        return;
    }
    const Order& order = *m_order;
    // While an edit is open, the user's values stay until the order fills; a fill overwrites every
    // copied field below.
    if (m_active && !order.IsFilledAt(api->GetServerTime())) {
        return;
    }
    m_buy = order.IsBuy();
    m_entryPoint = order.GetEntryPoint();
    m_kind = order.GetOrderKind();
    for (int leg = 0; leg < 2; ++leg) {
        m_legs[leg].kind = order.GetLegKind(leg);
        m_legs[leg].amount = order.GetLegAmount(leg);
        m_legs[leg].timeFrame = order.GetLegTimeFrame(leg);
        m_legs[leg].breakEven = order.GetLegBreakEven(leg);
    }
    m_heldLocally = order.IsHeldLocally();
    m_goodTillCancel = order.IsGoodTillCancel();
    m_oco = order.IsOco();
    m_trailing = order.IsTrailingStop();
    m_timeFrame = order.GetTimeFrame();
    // During an edit, the drawn stop and limit prices and the change bits survive a fill, so
    // pending price edits are kept.
    if (!m_active) {
        m_stopPrice = order.GetStopPrice();
        m_limitPrice = order.GetLimitPrice();
        // Outside an edit the copy equals the order, so no field counts as changed.
        m_changeFlags = 0;
    }
}

bool DrawnOrder::Activate() {
    const std::shared_ptr<TradingApi> api = m_api.lock();
    if (!api || !m_order) {
        return false;
    }
    // The result both sets and reports the state, so a failed Activate also closes any edit that
    // was open.
    m_active = m_order->IsFilledAt(api->GetServerTime()) || !m_order->IsCanceled();
    return m_active;
}

bool DrawnOrder::Deactivate() {
    const std::shared_ptr<TradingApi> api = m_api.lock();
    if (!api || !m_order) {
        return false;
    }
    m_active = false;
    // m_active is cleared before answering, so the edit closes even when false is returned for a
    // filled or canceled order.
    return !m_order->IsFilledAt(api->GetServerTime()) && !m_order->IsCanceled();
}

std::uint32_t DrawnOrder::ClearChangeFlags(std::uint32_t mask) {
    const std::uint32_t old = m_changeFlags;
    // Example: flags 0x30 with mask 0x10 leave 0x20 and return 0x30.
    m_changeFlags &= ~mask;
    return old;
}

void DrawnOrder::RevertStopPrice() {
    if (m_order) {
        m_stopPrice = m_order->GetStopPrice();
        // Every bit is cleared, so other fields edited in the same session keep their drawn values
        // but are no longer flagged for ChangeOrder.
        m_changeFlags = 0;
    }
}

void DrawnOrder::RevertLimitPrice() {
    if (m_order) {
        m_limitPrice = m_order->GetLimitPrice();
        m_changeFlags = 0;
    }
}

template <typename T>
void DrawnOrder::Edit(T& field, const T& value, std::uint32_t bit) {
    // Uses only operator==, so T needs no operator!=. Doubles compare exactly, so any change in
    // price, however small, sets the bit.
    if (m_active && !(field == value)) {
        field = value;
        m_changeFlags |= bit;
    }
}

void DrawnOrder::SetBuy(bool buy) {
    Edit(m_buy, buy, kChangedBuy);
}

void DrawnOrder::SetEntryPoint(const OrderPoint& entry) {
    Edit(m_entryPoint, entry, kChangedEntryPoint);
}

void DrawnOrder::SetOrderKind(int kind) {
    Edit(m_kind, kind, kChangedKind);
}

void DrawnOrder::SetStopPrice(double price) {
    Edit(m_stopPrice, price, kChangedStopPrice);
}

void DrawnOrder::SetLimitPrice(double price) {
    Edit(m_limitPrice, price, kChangedLimitPrice);
}

void DrawnOrder::SetLegKind(int leg, int kind) {
    if (IsLeg(leg)) {
        // Each leg has its own bit: leg 0 sets a Leg0 bit, leg 1 a Leg1 bit.
        Edit(m_legs[leg].kind, kind, leg == 0 ? kChangedLeg0Kind : kChangedLeg1Kind);
    }
}

void DrawnOrder::SetLegPrice(int leg, double amount) {
    if (IsLeg(leg)) {
        Edit(m_legs[leg].amount, amount, leg == 0 ? kChangedLeg0Amount : kChangedLeg1Amount);
    }
}

void DrawnOrder::SetLegTimeFrame(int leg, int minutes) {
    if (IsLeg(leg)) {
        Edit(m_legs[leg].timeFrame, minutes, leg == 0 ? kChangedLeg0TimeFrame : kChangedLeg1TimeFrame);
    }
}

void DrawnOrder::SetLegFlag(int leg, bool breakEven) {
    if (IsLeg(leg)) {
        Edit(m_legs[leg].breakEven, breakEven, leg == 0 ? kChangedLeg0Flag : kChangedLeg1Flag);
    }
}

void DrawnOrder::SetHeldLocally(bool held) {
    Edit(m_heldLocally, held, kChangedHeldLocally);
}

void DrawnOrder::SetGoodTillCancel(bool goodTillCancel) {
    Edit(m_goodTillCancel, goodTillCancel, kChangedGoodTillCancel);
}

void DrawnOrder::SetTimeFrame(int minutes) {
    Edit(m_timeFrame, minutes, kChangedTimeFrame);
}

int DrawnOrder::GetDrawnLegKind(int leg) const {
    return IsLeg(leg) ? m_legs[leg].kind : 0;
}

double DrawnOrder::GetDrawnLegPrice(int leg) const {
    return IsLeg(leg) ? m_legs[leg].amount : 0.0;
}

int DrawnOrder::GetDrawnLegTimeFrame(int leg) const {
    return IsLeg(leg) ? m_legs[leg].timeFrame : 0;
}

bool DrawnOrder::GetDrawnLegFlag(int leg) const {
    // The && stops before m_legs is indexed for a leg outside 0 and 1.
    return IsLeg(leg) && m_legs[leg].breakEven;
}

int DrawnOrder::GetOrderKind() const {
    return m_order ? m_order->GetOrderKind() : 0;
}

std::string DrawnOrder::GetOrderId() const {
    return m_order ? m_order->GetId() : std::string();
}

std::string DrawnOrder::GetSymbol() const {
    return m_order ? m_order->GetSymbol() : std::string();
}

bool DrawnOrder::IsBuy() const {
    return m_order && m_order->IsBuy();
}

OrderPoint DrawnOrder::GetEntryPoint() const {
    return m_order ? m_order->GetEntryPoint() : OrderPoint{};
}

bool DrawnOrder::IsLocal() const {
    return m_order && m_order->IsLocal();
}

double DrawnOrder::GetCommission() const {
    return m_order ? m_order->GetCommission() : 0.0;
}

bool DrawnOrder::IsFilledAt(const plat::OleDate& time) const {
    return m_order && m_order->IsFilledAt(time);
}

OrderPoint DrawnOrder::GetExitPoint() const {
    return m_order ? m_order->GetExitPoint() : OrderPoint{};
}

bool DrawnOrder::IsClosed() const {
    return m_order && m_order->IsClosed();
}

bool DrawnOrder::IsCanceled() const {
    return m_order && m_order->IsCanceled();
}

bool DrawnOrder::IsGoodTillCancel() const {
    return m_order && m_order->IsGoodTillCancel();
}

int DrawnOrder::GetLegKind(int leg) const {
    return m_order ? m_order->GetLegKind(leg) : 0;
}

double DrawnOrder::GetLegPrice(int leg) const {
    return m_order ? m_order->GetLegAmount(leg) : 0.0;
}

bool DrawnOrder::IsWorkingOrder() const {
    return m_order && m_order->IsWorking();
}

bool DrawnOrder::IsHeldLocally() const {
    return m_order && m_order->IsHeldLocally();
}

double DrawnOrder::GetStopPrice() const {
    return m_order ? m_order->GetStopPrice() : 0.0;
}

double DrawnOrder::GetLimitPrice() const {
    return m_order ? m_order->GetLimitPrice() : 0.0;
}

bool DrawnOrder::IsPendingChange() const {
    return m_order && m_order->IsPendingChange();
}

bool DrawnOrder::IsOco() const {
    return m_order && m_order->IsOco();
}

bool DrawnOrder::IsExitBuy() const {
    // The live counterpart of IsDrawnExitBuy. Without an order, IsOco and IsBuy are both false, so
    // the answer is true.
    return IsOco() ? IsBuy() : !IsBuy();
}

void DrawnOrder::ResetDisplaySettings(bool stored) {
    if (stored) {
        // true runs LoadStored on the current settings, not on a fresh factory copy.
        LoadDisplaySettings();
    } else {
        ApplyDefaultDisplaySettings();
    }
}

void DrawnOrder::SetOrClearFlagBits(std::uint32_t bits, bool flag) {
    // Example: showText 0xF with bits 0x6 and flag false gives 0x9; then flag true gives 0xF
    // again.
    m_display.showText = flag ? (m_display.showText | bits) : (m_display.showText & ~bits);
}

void DrawnOrder::SetOrClearFlagBits2(std::uint32_t bits, bool flag) {
    m_display.showText2 = flag ? (m_display.showText2 | bits) : (m_display.showText2 & ~bits);
}

std::uint32_t DrawnOrder::TextItems(bool lineText) const {
    // Nothing is shown without an order, with Show Text clear, or while no
    // workspace document is open (the order's interface has no charts).
    const std::uint32_t items = lineText ? m_display.showText2 : m_display.showText;
    const std::shared_ptr<TradingApi> api = m_api.lock();
    // A null api passes this check, so text is still shown after the interface is gone; only the
    // profit piece needs the interface.
    if (!m_order || !(items & kShowText) || (api && !api->GetOrderCharts())) {
        return 0;
    }
    return items;
}

std::string DrawnOrder::GetEntryLabel(const std::string& priceText, bool lineText) const {
    const std::uint32_t items = TextItems(lineText);
    if (items == 0) {
        return std::string();
    }
    const Order& order = *m_order;
    LabelFacts facts = FactsOf(order, m_api.lock());
    // The drawn entry replaces the order's point, so quantity and profit use the edited entry.
    // Side, kind, status and duration also come from the drawn copies, while the OCO status and
    // the stop-kind test read the live order.
    facts.point = m_entryPoint;
    // The duration and trailing pieces drop out once the order has filled at the current time,
    // unless it is an OCO side.
    const bool showsDuration = !facts.filledNow || order.IsOco();

    // Each entry label starts with "Modifying", and each piece adds its own leading space, e.g.
    // "Modifying Buy (100) @ 1.2345 Day".
    std::string text = "Modifying";
    if (items & kShowSide) {
        text += " " + SideText(m_buy, facts);
    }
    if (items & kShowQuantity) {
        text += " (" + StreamText(facts.point.quantity) + ")";
    }
    if (items & kShowType) {
        const std::string kind = KindText(m_kind, facts);
        if (!kind.empty()) {
            text += " " + kind;
        }
    }
    if (items & kShowPrice) {
        text += " @ " + priceText;
    }
    if (items & kShowStatus) {
        if (m_heldLocally) {
            text += " Local";
        }
        if (order.IsOco()) {
            text += " oco";
        }
    }
    if ((items & kShowDuration) && showsDuration) {
        text += m_goodTillCancel ? " GTC" : " Day";
    }
    if ((items & kShowAutoTrailing) && showsDuration && order.GetOrderKind() == kStopKind &&
        IsTrailKind(m_legs[0].kind)) {
        text += " AT-" + TrailingText(m_legs[0].kind, m_legs[0].amount, facts.api.get());
    }
    if ((items & kShowProfit) && facts.api) {
        // Profit needs the interface, and it is measured at facts.point.price, which here is the
        // drawn entry price.
        if (const std::optional<double> d = QuoteDifference(*facts.api, order, facts, facts.point.price)) {
            text += ProfitText(*facts.api, order.GetSymbol(), *d, facts.point.quantity, order.GetCommission(),
                               items);
        }
    }
    return text;
}

std::string DrawnOrder::GetOrderLabel(const std::string& priceText, bool lineText) const {
    const std::uint32_t items = TextItems(lineText);
    if (items == 0) {
        return std::string();
    }
    const Order& order = *m_order;
    // Every value comes from the live order; facts.point is its exit once filled, else its entry.
    const LabelFacts facts = FactsOf(order, m_api.lock());
    const bool showsDuration = !facts.filledNow || order.IsOco();

    // Pieces are collected and then joined, so the text has no leading space.
    std::vector<std::string> parts;
    if (items & kShowSide) {
        parts.push_back(SideText(order.IsBuy(), facts));
    }
    if (items & kShowQuantity) {
        parts.push_back("(" + StreamText(facts.point.quantity) + ")");
    }
    if (items & kShowType) {
        const std::string kind = KindText(order.GetOrderKind(), facts);
        if (!kind.empty()) {
            parts.push_back(kind);
        }
    }
    if (items & kShowPrice) {
        parts.push_back("@ " + priceText);
    }
    if (items & kShowStatus) {
        if (order.IsHeldLocally()) {
            parts.push_back("Local");
        }
        if (order.IsOco()) {
            parts.push_back("oco");
        }
    }
    if ((items & kShowDuration) && showsDuration) {
        parts.push_back(order.IsGoodTillCancel() ? "GTC" : "Day");
    }
    // The same rule as the entry label, but it reads the live first leg.
    if ((items & kShowAutoTrailing) && showsDuration && order.GetOrderKind() == kStopKind &&
        IsTrailKind(order.GetLegKind(0))) {
        parts.push_back("AT-" + TrailingText(order.GetLegKind(0), order.GetLegAmount(0), facts.api.get()));
    }
    if ((items & kShowProfit) && facts.api) {
        if (const std::optional<double> d = QuoteDifference(*facts.api, order, facts, facts.point.price)) {
            parts.push_back(ProfitText(*facts.api, order.GetSymbol(), *d, facts.point.quantity,
                                       order.GetCommission(), items));
        }
    }
    return Joined(parts);
}

std::string DrawnOrder::GetStopOrderLabel(const std::string& priceText, bool lineText) const {
    return StopOrLimitOrderLabel(priceText, lineText, true);
}

std::string DrawnOrder::GetLimitOrderLabel(const std::string& priceText, bool lineText) const {
    return StopOrLimitOrderLabel(priceText, lineText, false);
}

std::string DrawnOrder::StopOrLimitOrderLabel(const std::string& priceText, bool lineText, bool stop) const {
    // The drawn price, which during an edit is the one the user moves; a value of 0 or less means
    // there is no such line, and the label stays empty.
    const double x = stop ? m_stopPrice : m_limitPrice;
    const std::uint32_t items = TextItems(lineText);
    if (items == 0 || !(x > 0.0)) {
        return std::string();
    }
    const Order& order = *m_order;
    const LabelFacts facts = FactsOf(order, m_api.lock());

    std::string text = "Modifying";
    if (items & kShowSide) {
        text += IsDrawnExitBuy() ? " Buy" : " Sell";
    }
    if (items & kShowQuantity) {
        text += " (" + StreamText(facts.point.quantity) + ")";
    }
    if (items & kShowType) {
        text += stop ? " STP" : " LMT";
    }
    if (items & kShowPrice) {
        text += " @ " + priceText;
    }
    if (items & kShowStatus) {
        if (m_heldLocally) {
            text += " Local";
        }
        text += " oco";
    }
    if (items & kShowDuration) {
        text += m_goodTillCancel ? " GTC" : " Day";
    }
    // Only the stop line shows trailing, taken from the second leg, and unlike the entry lines it
    // has no fill-time gating.
    if (stop && (items & kShowAutoTrailing) && IsTrailKind(m_legs[1].kind)) {
        text += " AT-" + TrailingText(m_legs[1].kind, m_legs[1].amount, facts.api.get());
    }
    if ((items & kShowProfit) && facts.api) {
        // The line price serves as both x and positionPrice, so an unfilled OCO side is measured
        // against the position at the drawn price.
        if (const std::optional<double> d = LineDifference(*facts.api, order, facts, x, x)) {
            text += ProfitText(*facts.api, order.GetSymbol(), *d, facts.point.quantity, order.GetCommission(),
                               items);
        }
    }
    return text;
}

std::string DrawnOrder::GetStopLegLabel(const std::string& priceText, bool lineText) const {
    return StopOrLimitLegLabel(priceText, lineText, true);
}

std::string DrawnOrder::GetLimitLegLabel(const std::string& priceText, bool lineText) const {
    return StopOrLimitLegLabel(priceText, lineText, false);
}

std::string DrawnOrder::StopOrLimitLegLabel(const std::string& priceText, bool lineText, bool stop) const {
    const std::uint32_t items = TextItems(lineText);
    // A stop line shows when a stop price is set or the order is OCO; a limit line shows only with
    // a positive limit price.
    if (items == 0 || !(stop ? (HasStop() || IsOco()) : HasLimit())) {
        return std::string();
    }
    const Order& order = *m_order;
    const LabelFacts facts = FactsOf(order, m_api.lock());

    std::vector<std::string> parts;
    if (items & kShowSide) {
        parts.push_back(IsExitBuy() ? "Buy" : "Sell");
    }
    if (items & kShowQuantity) {
        parts.push_back("(" + StreamText(facts.point.quantity) + ")");
    }
    if (items & kShowType) {
        parts.push_back(stop ? "STP" : "LMT");
    }
    if (items & kShowPrice) {
        parts.push_back("@ " + priceText);
    }
    if (items & kShowStatus) {
        if (order.IsHeldLocally()) {
            parts.push_back("Local");
        }
        parts.push_back("oco");
    }
    if (items & kShowDuration) {
        parts.push_back(order.IsGoodTillCancel() ? "GTC" : "Day");
    }
    if (stop && (items & kShowAutoTrailing) && IsTrailKind(order.GetLegKind(1))) {
        parts.push_back("AT-" + TrailingText(order.GetLegKind(1), order.GetLegAmount(1), facts.api.get()));
    }
    if ((items & kShowProfit) && facts.api) {
        // The live order's prices are used here, not the drawn ones.
        const double x = stop ? order.GetStopPrice() : order.GetLimitPrice();
        // The OCO side's own line is the order's price itself.
        const bool ownLine = order.GetOrderKind() == (stop ? kStopKind : kLimitKind);
        if (const std::optional<double> d =
                LineDifference(*facts.api, order, facts, x, ownLine ? facts.point.price : x)) {
            parts.push_back(ProfitText(*facts.api, order.GetSymbol(), *d, facts.point.quantity,
                                       order.GetCommission(), items));
        }
    }
    return Joined(parts);
}

}  // namespace TRAPI
