/*
 * Answers the symbol, quote and session queries of the trading interface. Symbols come from a
 * fixed pair list chosen by m_IsReal. Prices and costs come from the offers cache, which FindOffer
 * copies out under m_OffersLock so no caller holds that lock. The group calls walk the pair list
 * with a shared cursor: FirstGroupSymbol resets it, and each NextGroupSymbol advances it. Session
 * and time calls work through the trading-day helpers rather than per symbol, so the symbol
 * arguments there are ignored.
 */
#include <cmath>
#include <string>
#include <vector>

#include "foundation/DebugTrace.h"
#include "foundation/TimeZones.h"
#include "platform/StrFormat.h"
#include "trading/backends/plyx/PlyxCellTexts.h"
#include "trading/backends/plyx/PlyxTradingDay.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

// A duration code of the trading core: 0 day, 1 good till cancelled, 2 the
// broker's own.
bool IsDurationOf(int duration, int first, int second) {
    return duration == first || duration == second;
}

}  // namespace

// Returns a copy, so the result stays valid after the lock is released. Returns nothing when the
// symbol is not cached.
std::optional<PLYX_OfferRow> apiPLYX::FindOffer(const std::string& symbol) const {
    Guard guard(m_OffersLock);
    const auto found = m_Offers.find(symbol);
    if (found == m_Offers.end()) {
        return std::nullopt;
    }
    return found->second;
}

int apiPLYX::CheckSymbol(const std::string& symbol) {
    for (const std::string& pair : DefaultPairs(m_IsReal)) {
        if (pair == symbol && FindOffer(symbol)) {
            // 3 only for a listed pair that also has a cached offer; 0 otherwise.
            return 3;
        }
    }
    return 0;
}

std::map<std::string, std::string> apiPLYX::GetAvailableSymbols() {
    std::map<std::string, std::string> symbols;
    const std::vector<std::string>& pairs = DefaultPairs(m_IsReal);
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        // Keys are decimal index texts. The map orders them as text, so "10" comes before "2".
        symbols.emplace(std::to_string(index), pairs[index]);
    }
    return symbols;
}

std::string apiPLYX::FirstGroupSymbol(const std::string& /*group*/) {
    const std::vector<std::string>& pairs = DefaultPairs(m_IsReal);
    // Resets the shared cursor that NextGroupSymbol advances.
    m_PairCursor = 0;
    return pairs.empty() ? std::string() : pairs.front();
}

std::string apiPLYX::NextGroupSymbol(const std::string& /*group*/) {
    const std::vector<std::string>& pairs = DefaultPairs(m_IsReal);
    // The cursor stops at the list's end. For three pairs, First then Next gives pair 0, 1, 2,
    // then empty on every later call.
    if (m_PairCursor < pairs.size()) {
        ++m_PairCursor;
    }
    return m_PairCursor < pairs.size() ? pairs[m_PairCursor] : std::string();
}

std::string apiPLYX::GetGroupSymbolValue(const std::string& /*group*/, const std::string& symbol) {
    return FindOffer(symbol) ? symbol : std::string();
}

std::string apiPLYX::GetSymbolNameAndExchange(const std::string& symbol) {
    return symbol;
}

void apiPLYX::AddLoadableSymbol(const std::vector<std::string>& indexes) {
    // The indexes come as decimal texts, as GetAvailableSymbols keys them;
    // any other text names no pair.
    const std::vector<std::string>& pairs = DefaultPairs(m_IsReal);
    for (const std::string& text : indexes) {
        const std::optional<long> index = plat::ParseLong(text);
        // Negative, too large or unparsable indexes are skipped, and the rest still apply.
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= pairs.size()) {
            continue;
        }
        SetOfferStatus(pairs[static_cast<std::size_t>(*index)], true);
    }
}

void apiPLYX::RemoveLoadableSymbol(const std::vector<std::string>& symbols) {
    for (const std::string& symbol : symbols) {
        SetOfferStatus(symbol, false);
    }
}

void apiPLYX::SetOfferStatus(const std::string& symbol, bool enabled) {
    // The offers cache follows when the runtime reports the offer added or
    // removed; a refusal for one symbol does not stop the others.
    try {
        const auto desk = GetDesk();
        if (!desk) {
            // A missing desk is reported through the same trace as a runtime refusal.
            throw plat::ComError("Not logged in.");
        }
        desk->SetOfferStatus(symbol, enabled ? "Enabled" : "Disabled");
    } catch (const plat::ComError& error) {
        DebugTrace("SetOfferStatus(%s) failed: %s\n", symbol.c_str(), error.what());
    }
}

int apiPLYX::GetWatchItemCount() {
    try {
        const auto desk = GetDesk();
        if (!desk) {
            return 0;
        }
        // Counts the runtime's live table, not the cache that GetWatchItemSymbol indexes, so the
        // two counts can differ.
        return desk->GetTable("Offers")->GetRows()->GetCount();
    } catch (const plat::ComError&) {
        return 0;
    }
}

std::string apiPLYX::GetWatchItemSymbol(int index) {
    Guard guard(m_OffersLock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_Offers.size()) {
        return std::string();
    }
    // The index counts through the map's symbol order, walking from the start on each call.
    return std::next(m_Offers.begin(), index)->first;
}

std::string apiPLYX::GetWatchItemCell(const std::string& symbol, int column) {
    const std::optional<PLYX_OfferRow> offer = FindOffer(symbol);
    return offer ? PositionCellText(*offer, column) : std::string();
}

void apiPLYX::SubscribeDepthAndHistory(const std::string& symbol) {
    // The event thread compares every offer update with it under the same lock.
    Guard guard(m_OffersLock);
    // Only the symbol is stored; the event thread reads it.
    m_WatchSymbol = symbol;
}

void apiPLYX::UnsubscribeData(const std::string& /*symbol*/) {}

int apiPLYX::GetPriceDecimals(const std::string& symbol) {
    return PairPriceDecimals(symbol);
}

void apiPLYX::GetQuote(const std::string& symbol, double& bid, double& ask, double& mid) {
    const std::optional<PLYX_OfferRow> offer = FindOffer(symbol);
    if (!offer) {
        bid = ask = mid = 0.0;
        return;
    }
    bid = offer->Bid;
    ask = offer->Ask;
    mid = (ask + bid) / 2.0;
}

double apiPLYX::MarginRequirement(const std::string& symbol) const {
    const std::optional<PLYX_OfferRow> offer = FindOffer(symbol);
    return offer ? offer->MMR : 0.0;
}

double apiPLYX::GetTickSize(const std::string& symbol) {
    // Returns the offer's MMR field, the same value as MarginRequirement.
    return MarginRequirement(symbol);
}

double apiPLYX::GetPipCost(const std::string& symbol) {
    const std::optional<PLYX_OfferRow> offer = FindOffer(symbol);
    return offer ? offer->PipCost : 0.0;
}

double apiPLYX::MoneyToPoints(const std::string& symbol, double money) {
    const std::optional<PLYX_OfferRow> offer = FindOffer(symbol);
    // Without a cached offer, the amount is returned as it was given.
    return offer ? money / offer->PipCost : money;
}

double apiPLYX::PriceToMoney(const std::string& symbol, double priceDifference) {
    const std::optional<PLYX_OfferRow> offer = FindOffer(symbol);
    if (!offer) {
        return 0.0;
    }
    // The price difference is turned into pips for the symbol's decimals, then multiplied by the
    // cost of one pip.
    return priceDifference * PipsPerUnit(GetPriceDecimals(symbol)) * offer->PipCost;
}

double apiPLYX::PipsAway(const std::string& symbol, double price, int pips, bool up) {
    double pip = GetPipSize(symbol);
    if (pip < 0.0) {
        // A negative pip size is read as a count per unit, so -100 becomes 0.01.
        pip = 1.0 / std::fabs(pip);
    }
    // For example, price 1.1000, 5 pips of 0.0001 and up gives 1.1005.
    const double distance = static_cast<double>(pips) * pip;
    return up ? price + distance : price - distance;
}

double apiPLYX::OffsetLimitPrice(const std::string& symbol, double price, int steps, bool buy) {
    // A buy limit moves up and a sell limit down. A stop moves the opposite way.
    return PipsAway(symbol, price, steps, buy);
}

double apiPLYX::OffsetStopPrice(const std::string& symbol, double price, int steps, bool buy) {
    return PipsAway(symbol, price, steps, !buy);
}

int apiPLYX::GetLotSize() {
    return m_LotSize;
}

std::string apiPLYX::FormatPrice(const std::string& /*symbol*/, double price, int digits) {
    // For example, 1.23456 with 4 digits gives "1.2346".
    return plat::StrFormat("%.*f", digits, price);
}

double apiPLYX::ParsePrice(const std::string& text, const std::string& /*symbol*/) {
    return LeadingDecimalNumber(text);
}

bool apiPLYX::IsOrderKindAllowed(OrderKind kind) {
    return kind == OrderKind::Market || kind == OrderKind::Limit || kind == OrderKind::Stop;
}

// These three slots carry the runtime's order-kind rules: the table number is
// read as an order kind, and the column as a duration.
bool apiPLYX::HasAcctTableFooter(int table) {
    const int kind = table;
    return kind == 5 || kind == 6;
}

bool apiPLYX::HasAcctTableSuperHeader(int table) {
    const int kind = table;
    return kind == 6 || kind == 7;
}

bool apiPLYX::IsAcctTableColumnSortable(int table, int column) {
    const int kind = table;
    const int duration = column;
    // Kinds 3 and 5 accept durations 1 and 2, kinds 4 and 6 accept 0 and 1, and any other kind
    // accepts none.
    switch (kind) {
        case 3:
        case 5:
            return IsDurationOf(duration, 1, 2);
        case 4:
        case 6:
            return IsDurationOf(duration, 0, 1);
        default:
            return false;
    }
}

void apiPLYX::GetSessionTimes(plat::OleDate& start, plat::OleDate& end, const std::string& /*symbol*/) {
    // Gives the trading day that contains the current UTC time, the same for every symbol.
    TradingDayTimes(plat::OleDate::NowUtc(), start, end);
}

void apiPLYX::GetSessionHours(const std::string& symbol, int& start, int& end) {
    plat::OleDate startTime;
    plat::OleDate endTime;
    GetSessionTimes(startTime, endTime, symbol);
    // Hour and minute packed as HHMM, so 17:00 gives 1700 and 9:30 gives 930.
    start = startTime.GetHour() * 100 + startTime.GetMinute();
    end = endTime.GetHour() * 100 + endTime.GetMinute();
}

void apiPLYX::ToExchangeTime(const std::string& /*symbol*/, plat::OleDate& date) {
    // The start hour is taken for the current local time, not for the date being moved.
    ToTradingDayStart(date, TradingDayStartHour(plat::OleDate::Now()));
}

void apiPLYX::ConvertBrokerTime(plat::OleDate& time, bool force) {
    // Times already in UTC are left alone unless force asks for the conversion from the base zone.
    if (m_ServerTimeUtc && !force) {
        return;
    }
    time = ZoneTimeToUtc(time, GetBaseTimeZone());
}

}  // namespace TRAPI::PLYX
