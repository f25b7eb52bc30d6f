// Rebuilding the order, position and closed-position maps from the broker's
// objects. The broker's picture is taken whole on every order or position
// event; the program's own brackets come back through the order tags.

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/BackEndCallbacks.h"
#include "platform/StrFormat.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

using GVXAPICOM::GvxOrder;

// The bracket entry a tag gets when the map lacks it.
OrderRequestLeg DefaultTagEntry() {
    // Stored for a tag that is not yet in the map, so that later refreshes find the tag and take
    // their legs from it.
    OrderRequestLeg entry;
    entry.Init(0, -1, 100.0, false, 0, -1, 100.0, false);
    return entry;
}

void TakeLegs(GVX_Order& record, const OrderRequestLeg& entry) {
    // The first half of the entry fills legs[0] and the second half fills legs[1].
    record.legs[0] = GvxLeg{entry.firstKind, entry.firstPrice, entry.firstIndex, entry.firstPresent};
    record.legs[1] = GvxLeg{entry.secondKind, entry.secondPrice, entry.secondIndex, entry.secondPresent};
}

// The order number a broker remark names: what follows its first "#" up to
// the next space or the end.
std::string NamedOrder(const std::string& remark) {
    // For example, "exit by #12 at 4510" gives "12" and "by #12" also gives "12". A remark with no
    // "#" gives empty text.
    const std::size_t hash = remark.find('#');
    if (hash == std::string::npos) {
        return std::string();
    }
    const std::size_t end = remark.find(' ', hash + 1);
    return remark.substr(hash + 1, end == std::string::npos ? std::string::npos : end - hash - 1);
}

std::string Comments(const std::vector<std::string>& entries) {
    // Each entry is followed by "; ", including the last, which is the same layout RefreshOrders
    // builds in record.comments. An empty list gives empty text.
    std::string text;
    for (const std::string& entry : entries) {
        text += entry;
        text += "; ";
    }
    return text;
}

bool HasKey(const std::map<std::string, GVX_Position>& map, const std::string& key) {
    return map.contains(key);
}

bool HasKey(const std::vector<std::pair<std::string, GVX_CPosition>>& list, const std::string& key) {
    // Closed positions are kept in a vector in the order they were added, so this lookup is a
    // linear scan.
    for (const auto& [stored, record] : list) {
        if (stored == key) {
            return true;
        }
    }
    return false;
}

// The first free key of base, base_0, base_1 ...
template <typename Container>
std::string FreeKey(const Container& container, const std::string& base) {
    if (!HasKey(container, base)) {
        return base;
    }
    // For example, with "12" and "12_0" taken, this returns "12_1". The loop ends once a number is
    // free, since the container is finite.
    for (int n = 0;; ++n) {
        std::string key = plat::StrFormat("%s_%d", base.c_str(), n);
        if (!HasKey(container, key)) {
            return key;
        }
    }
}

// The program order kind of a broker order type.
int OrderKindOfBrokerType(int type) {
    switch (type) {
        case GVXAPICOM::kTypeMarket:
            return static_cast<int>(OrderKind::Market);
        case GVXAPICOM::kTypeLimit:
            return static_cast<int>(OrderKind::Limit);
        case GVXAPICOM::kTypeMarketIfTouched:
        case GVXAPICOM::kTypeMarketIfTouchedLimit:
            return static_cast<int>(OrderKind::MarketIfTouched);
        case GVXAPICOM::kTypeMarketOnOpen:
        case GVXAPICOM::kTypeLimitOnOpen:
            return static_cast<int>(OrderKind::MarketOnOpen);
        case GVXAPICOM::kTypeMarketOnClose:
        case GVXAPICOM::kTypeLimitOnClose:
            return static_cast<int>(OrderKind::MarketOnClose);
        // Stop-limit and any unlisted type are shown as Stop among working orders.
        default:  // stop, stop-limit and any other type
            return static_cast<int>(OrderKind::Stop);
    }
}

// The kind a closed position shows for the type of its order: a stop-limit
// order counts as a market order there.
int ClosedKindOfBrokerType(int type) {
    switch (type) {
        case GVXAPICOM::kTypeLimit:
        case GVXAPICOM::kTypeStop:
        case GVXAPICOM::kTypeMarketIfTouched:
        case GVXAPICOM::kTypeMarketIfTouchedLimit:
        case GVXAPICOM::kTypeMarketOnOpen:
        case GVXAPICOM::kTypeLimitOnOpen:
        case GVXAPICOM::kTypeMarketOnClose:
        case GVXAPICOM::kTypeLimitOnClose:
            // The listed types get the same kind as they do among working orders.
            return OrderKindOfBrokerType(type);
        default:  // market, stop-limit and any other type
            return static_cast<int>(OrderKind::Market);
    }
}

}  // namespace

// Rebuilds the working-order map from the broker's full order list on each call. Orders that no
// longer appear at the broker drop out. Rejected orders are added to m_rejectedOrders, which this
// method never clears.
void apiGVX::RefreshOrders() {
    // Without the API object, every map is left as it was.
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    if (!api) {
        return;
    }
    // All three locks are taken together, the same ones the table readers take, so a reader never
    // sees a half-built state.
    std::scoped_lock locks(m_ordersLock, m_rejectedLock, LocalOrders().Mutex());
    std::map<std::string, GVX_Order> working;
    const std::shared_ptr<GVXAPICOM::GvxOrders> orders = api->Orders();
    // A missing orders collection is treated as zero orders, which leaves m_orders empty after the
    // swap.
    const int count = orders ? orders->Count() : 0;
    for (int index = 0; index < count; ++index) {
        const std::shared_ptr<GvxOrder> order = orders->Item(index);
        if (!order) {
            continue;
        }
        const int state = order->State();
        // Completed and cancelled orders are not shown anywhere.
        if (state == GVXAPICOM::kStateCompleted || state == GVXAPICOM::kStateCancelled) {
            continue;
        }
        GVX_Order record;

        // The tag text is "<tag>" or, for a pair, "<tag>;<partner>;".
        const std::string tagText = order->Comments();
        std::string tag = tagText;
        std::string partnerKey;
        bool split = false;
        // For example, "T5;T6;" gives tag "T5" and partner "T6". "T5;T6" without the final ";"
        // gives the same partner. A text with no ";" is the tag as it stands.
        if (const std::size_t semicolon = tagText.find(';'); semicolon != std::string::npos) {
            tag = tagText.substr(0, semicolon);
            const std::size_t next = tagText.find(';', semicolon + 1);
            partnerKey = tagText.substr(semicolon + 1,
                                        next == std::string::npos ? std::string::npos : next - semicolon - 1);
            split = true;
        }
        {
            std::lock_guard tagsLock(m_orderTagsLock);
            if (const auto found = m_orderTags.find(tag); found != m_orderTags.end()) {
                TakeLegs(record, found->second);
            } else {
                // A tag of an earlier run: new tags must not repeat it.
                marketdata::RaiseNextIdAbove(tag);
                // An empty tag is never stored.
                if (!tag.empty()) {
                    m_orderTags.emplace(tag, DefaultTagEntry());
                }
            }
        }

        const int type = order->Type();
        record.goodTillCancel = order->Duration() == GVXAPICOM::kDurationGoodTillCancelled;
        record.id = plat::StrFormat("%d", order->Number());
        record.buy = order->Side() == GVXAPICOM::kSideBuy;
        if (const std::shared_ptr<GVXAPICOM::GvxContract> contract = order->Contract()) {
            record.symbol = contract->Name();
        }
        record.entryTime = order->Time();
        record.brokerState = state;
        record.kind = OrderKindOfBrokerType(type);
        record.entryPrice = order->Price();
        record.quantity = order->Quantity();
        record.fillPrice = 0.0;
        // The last history entry, if any, replaces the order time as the entry time.
        for (const plat::OleDate& changed : order->HistoryEntries()) {
            record.entryTime = changed;
        }

        // Exit orders name their parent ("... by #12") and pairs their
        // partner: such an order lives on in the fields of the one it names.
        bool linked = false;
        for (const std::string& remark : order->CommentEntries()) {
            // For an order that names a partner, every remark takes this path and the partner key
            // is used each time. For other orders, only remarks containing "by #" take it.
            if (remark.find("by #") != std::string::npos || split) {
                const std::string key = split ? partnerKey : NamedOrder(remark);
                // The parent is found only if it came earlier in the broker's list, because
                // working is filled as the loop goes.
                if (const auto parent = working.find(key); parent != working.end()) {
                    GVX_Order& named = parent->second;
                    if (type == GVXAPICOM::kTypeStop) {
                        // A partner order fills leg 0 and an exit fills leg 1; the stop's own
                        // price becomes the named order's stop price.
                        const int leg = split ? 0 : 1;
                        named.Leg(leg) = record.Leg(leg);
                        named.stopPrice = record.entryPrice;
                        named.linkedStopId = record.id;
                    } else if (type == GVXAPICOM::kTypeLimit) {
                        named.limitPrice = record.entryPrice;
                        named.linkedLimitId = record.id;
                    }
                    // Any other order type is still marked linked, and it is dropped without
                    // changing the named order.
                    linked = true;
                } else if (!linked) {
                    // When the named order has not been stored, this looks for an earlier sibling
                    // that kept the same key. The sibling can be a stop holding the key as its
                    // limit id, or a limit holding it as its stop id. The two are merged into one
                    // OCO record.
                    for (auto& [id, other] : working) {
                        if (type == GVXAPICOM::kTypeStop && other.linkedLimitId == key) {
                            other.oco = true;
                            other.legs[0] = record.legs[0];
                            other.stopPrice = record.entryPrice;
                            other.linkedStopId = record.id;
                            linked = true;
                            break;
                        }
                        if (type == GVXAPICOM::kTypeLimit && other.linkedStopId == key) {
                            other.oco = true;
                            other.limitPrice = record.entryPrice;
                            other.linkedLimitId = record.id;
                            linked = true;
                            break;
                        }
                    }
                    // When no sibling is found, the order keeps the key in its stop id if it is a
                    // stop and in its limit id otherwise, so a later sibling can find it.
                    if (!linked) {
                        (type == GVXAPICOM::kTypeStop ? record.linkedStopId : record.linkedLimitId) = key;
                    }
                }
            }
            record.comments += remark;
            record.comments += "; ";
        }

        // The state is read again here and may differ from the one read at the top of the loop.
        const int stateNow = order->State();
        if (stateNow != GVXAPICOM::kStateWorking && stateNow != GVXAPICOM::kStateHeld) {
            record.canceled = true;
            record.orderTime = order->Time();
        }
        // A linked order lives on only in the fields of the order it joined and is not stored
        // itself.
        if (linked) {
            continue;
        }
        if (stateNow == GVXAPICOM::kStateRejected) {
            // Rejected orders are keyed by order number, so a later refresh overwrites the same
            // entry instead of adding a duplicate.
            m_rejectedOrders.insert_or_assign(record.id, record);
        } else {
            working.insert_or_assign(record.id, std::move(record));
        }
    }
    m_orders = std::move(working);

    // An exit of one symbol ends once none of its orders is left working.
    if (m_orders.empty()) {
        m_exitState = 0;
        m_exitSymbol.clear();
    } else if (m_exitState > 1) {
        bool pending = false;
        for (const auto& [id, record] : m_orders) {
            pending = pending || record.symbol == m_exitSymbol;
        }
        if (!pending) {
            m_exitState = 0;
            m_exitSymbol.clear();
        }
    }
}

// Rebuilds m_positions from the selected account's positions on every call. Positions with a zero
// net volume are left out.
void apiGVX::RefreshPositions() {
    const std::shared_ptr<GVXAPICOM::GvxAccount> account = FindSelectedAccount();
    if (!account) {
        return;
    }
    std::lock_guard lock(m_positionsLock);
    m_positions.clear();
    for (const std::shared_ptr<GVXAPICOM::GvxPosition>& position : account->Positions()) {
        if (!position) {
            continue;
        }
        const GVXAPICOM::GvxSummary net = position->Net();
        if (net.Volume() == 0) {
            continue;
        }
        GVX_Position record;
        const std::shared_ptr<GVXAPICOM::GvxContract> contract = position->Contract();
        record.symbol = contract ? contract->Name() : std::string();
        // The sign of the net volume gives the side, and its magnitude gives the quantity.
        record.buy = net.Volume() > 0;
        record.closedCount = 0;
        record.fees = position->Fees();
        record.quantity = std::abs(net.Volume());
        const double dayMargin = GetDayMargin(record.symbol);
        // Every lot starts at the day margin; carried lots are repriced below.
        record.usedMargin = dayMargin * record.quantity;
        record.kind = static_cast<int>(OrderKind::Market);
        record.time = position->Time();
        record.price = net.Price();

        std::string idText;
        int longSum = 0;
        int shortSum = 0;
        // idText ends up as the number of the last fill's order. The position time becomes the
        // latest order time among the fills.
        for (const std::shared_ptr<GVXAPICOM::GvxFill>& fill : position->Fills()) {
            if (!fill) {
                continue;
            }
            if (const std::shared_ptr<GVXAPICOM::GvxExecution> execution = fill->Execution()) {
                if (const std::shared_ptr<GvxOrder> order = execution->Order()) {
                    idText = plat::StrFormat("%d", order->Number());
                    if (order->Time() > record.time) {
                        record.time = order->Time();
                    }
                }
            }
            const int signedQuantity = fill->SignedQuantity();
            if (signedQuantity > 0) {
                longSum += signedQuantity;
            } else {
                // A fill with a quantity of zero adds nothing to either sum.
                shortSum += std::abs(signedQuantity);
            }
        }

        // Lots carried from an earlier session are held at the maintenance
        // margin, not the day margin.
        const GVXAPICOM::GvxSummary prior = position->Prior();
        const int priorQuantity = prior.Volume();
        int carried = 0;
        // For example, a prior volume of +3 with 1 contract sold since gives 2 carried lots. A
        // prior volume of -3 with 1 bought gives the same.
        if (priorQuantity > 0 && shortSum < priorQuantity) {
            carried = priorQuantity - shortSum;
        } else if (priorQuantity < 0 && longSum < -priorQuantity) {
            carried = -priorQuantity - longSum;
        }
        if (carried > 0) {
            if (prior.Time() > record.time) {
                record.time = prior.Time();
            }
            record.usedMargin -= dayMargin * carried;
            // For example, with quantity 4, 2 carried, a day margin of 500 and a maintenance
            // margin of 2000: 2000 - 1000 + 2000/4*2 = 2000.
            record.usedMargin += GetContractMaintenanceMargin(record.symbol) / record.quantity * carried;
        }

        // A position with no order behind its fills is keyed by its symbol.
        record.id = idText.empty() ? record.symbol : idText;
        // FreeKey keeps two positions with the same id apart, for example "ES" and "ES_0".
        m_positions.emplace(FreeKey(m_positions, record.id), std::move(record));
    }
}

// Rebuilds the closed list from the account's position history on every call. Only positions that
// ended flat with at least two fills are used, and each becomes one record per opening fill.
void apiGVX::RefreshClosedPositions() {
    const std::shared_ptr<GVXAPICOM::GvxAccount> account = FindSelectedAccount();
    if (!account) {
        return;
    }
    std::lock_guard lock(m_closedLock);
    m_closedPositions.clear();
    for (const auto& positions : account->PositionHistory()) {
        for (const std::shared_ptr<GVXAPICOM::GvxPosition>& position : positions) {
            if (!position || position->Net().Volume() != 0) {
                continue;
            }
            const std::vector<std::shared_ptr<GVXAPICOM::GvxFill>> fills = position->Fills();
            if (fills.size() < 2 || !fills.front() || !fills.back()) {
                continue;
            }
            const std::shared_ptr<GVXAPICOM::GvxContract> contract = position->Contract();
            const std::string symbol = contract ? contract->Name() : std::string();
            // The side starts from the sign of the first fill. The opening order's side, or a
            // carried lot's volume, overrides it below.
            const bool firstBuy = fills.front()->SignedQuantity() > 0;
            const GVXAPICOM::GvxFill& last = *fills.back();
            const int lastQuantity = last.Quantity();
            const double totalFees = position->TotalFees();

            // Each opening fill is paired with the closing (last) fill.
            for (std::size_t k = 0; k + 1 < fills.size(); ++k) {
                if (!fills[k]) {
                    continue;
                }
                const GVXAPICOM::GvxFill& opening = *fills[k];
                // A new record per pair: no pair shows another's fields.
                GVX_CPosition record;
                record.symbol = symbol;
                record.buy = firstBuy;
                record.quantity = opening.Quantity();
                // Fees are shared per contract of the closing fill. For example, 12.0 in total
                // fees with a closing quantity of 3 gives an opening fill of 1 contract fees of
                // 4.0. A closing quantity of 0 gives no fees.
                record.fees = lastQuantity != 0 ? record.quantity * (totalFees / lastQuantity) : 0.0;
                std::string openNumber;
                std::string closeNumber;

                const std::shared_ptr<GVXAPICOM::GvxExecution> openExecution = opening.Execution();
                const std::shared_ptr<GVXAPICOM::GvxSummary> summary = opening.Summary();
                if (openExecution) {
                    record.openingTime = openExecution->Time();
                    if (const std::shared_ptr<GvxOrder> order = openExecution->Order()) {
                        record.comments = Comments(order->CommentEntries());
                        record.kind = ClosedKindOfBrokerType(order->Type());
                        record.buy = order->Side() == GVXAPICOM::kSideBuy;
                        openNumber = plat::StrFormat("%d", order->Number());
                    }
                } else if (summary) {
                    // A lot carried from an earlier session has no order:
                    // it gets a number of its own.
                    record.kind = static_cast<int>(OrderKind::Market);
                    record.openingTime = summary->Time();
                    // The counter is never reset when the list is cleared, so these numbers keep
                    // growing across refreshes.
                    openNumber = plat::StrFormat("%d", m_closedIdCounter++);
                    record.buy = summary->Volume() > 0;
                }
                record.openingPrice = opening.Price();

                if (const std::shared_ptr<GVXAPICOM::GvxExecution> closeExecution = last.Execution()) {
                    record.closingTime = closeExecution->Time();
                    if (const std::shared_ptr<GvxOrder> order = closeExecution->Order()) {
                        closeNumber = plat::StrFormat("%d", order->Number());
                        // The closing order's remarks are used only when the opening order gave
                        // none. The closing order's type, when there is one, replaces the kind.
                        if (record.comments.empty()) {
                            record.comments = Comments(order->CommentEntries());
                        }
                        record.kind = ClosedKindOfBrokerType(order->Type());
                    }
                }
                record.closingPrice = last.Price();

                // Keyed by the opening order, else the closing one; when both
                // are taken, the opening number with a running suffix, so that
                // no pair replaces another.
                std::string key;
                // For example, if opening number "12" is taken but closing number "15" is free,
                // the record is keyed "15" and shows "12" as its other id.
                if (!HasKey(m_closedPositions, openNumber)) {
                    key = openNumber;
                    record.otherId = closeNumber;
                } else if (!closeNumber.empty() && !HasKey(m_closedPositions, closeNumber)) {
                    key = closeNumber;
                    record.otherId = openNumber;
                } else {
                    key = FreeKey(m_closedPositions, openNumber);
                    record.otherId = closeNumber;
                }
                record.id = key;
                m_closedPositions.emplace_back(key, std::move(record));
            }
        }
    }
}

// Turns base symbols into the indexes of the first base contract whose symbol matches each name.
// Names with no match are dropped, and the indexes keep the order of the names.
void apiGVX::AddLoadableSymbolsByName(const std::vector<std::string>& names) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    if (!api) {
        return;
    }
    const std::shared_ptr<GVXAPICOM::GvxBaseContracts> bases = api->BaseContracts();
    if (!bases) {
        return;
    }
    // The trading core's loading takes base-contract indexes as texts.
    std::vector<std::string> indexes;
    const int count = bases->Count();
    for (const std::string& name : names) {
        for (int index = 0; index < count; ++index) {
            const std::shared_ptr<GVXAPICOM::GvxBaseContract> base = bases->Item(index);
            if (base && base->BaseSymbol() == name) {
                indexes.push_back(std::to_string(index));
                break;
            }
        }
    }
    // Nothing is passed on when no name matched.
    if (!indexes.empty()) {
        AddLoadableSymbol(indexes);
    }
}

}  // namespace TRAPI::GVX
