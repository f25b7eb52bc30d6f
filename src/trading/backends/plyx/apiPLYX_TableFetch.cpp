#include "trading/backends/plyx/apiPLYX.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace TRAPI::PLYX {

namespace {

// The trading setting's text as a whole number the way atoi reads it
// (leading blanks, a sign, then digits; 0 without digits), or nothing when
// it does not fit 32 bits.
std::optional<std::int32_t> UnitSizeOf(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Walks a table's rows from the first while the table still has that many
// (the count is read again before every row), handing each row on. A failing
// runtime call ends the walk; the rows handed on before it stay handed on.
template <class Handle>
void ForEachRow(PLYXRT::PlyxTable& table, PLYXRT::PlyxRows& rows, Handle&& handle) {
    try {
        for (std::int32_t i = 1; i <= table.GetRowCount(); ++i) {
            const std::shared_ptr<PLYXRT::PlyxRow> row = rows.GetItem(i);
            if (row) {
                handle(row);
            }
        }
    } catch (const plat::ComError&) {
    }
}

struct TableRows {
    std::shared_ptr<PLYXRT::PlyxTable> table;
    std::shared_ptr<PLYXRT::PlyxRows> rows;
};

// The table and its rows, after a first count; nothing when the runtime
// fails these, which leaves the cache as it was.
std::optional<TableRows> OpenTable(const std::shared_ptr<PLYXRT::PlyxDesk>& desk, const char* name) {
    if (!desk) {
        return std::nullopt;
    }
    try {
        TableRows opened{desk->GetTable(name), nullptr};
        opened.rows = opened.table->GetRows();
        opened.table->GetRowCount();
        return opened;
    } catch (const plat::ComError&) {
        return std::nullopt;
    }
}

}  // namespace

// Each fetch rebuilds its cache from the table: an order or trade the runtime
// no longer lists (one of an earlier log-in) does not stay behind to be shown
// or closed. Trades keep the program's own state (legs, marks) of the records
// they replace.

void apiPLYX::FetchOffers() {
    Guard guard(m_OffersLock);
    const std::optional<TableRows> opened = OpenTable(GetDesk(), PLYXRT::kTableOffers);
    if (!opened) {
        return;
    }
    m_Offers.clear();
    ForEachRow(*opened->table, *opened->rows, [this](const std::shared_ptr<PLYXRT::PlyxRow>& row) {
        PLYX_OfferRow offer;
        offer.ReadRow(row);
        ConvertBrokerTime(offer.Time, false);
        m_Offers[offer.Instrument] = offer;
    });
}

void apiPLYX::FetchAccounts() {
    Guard guard(m_AccountsLock);
    const std::optional<TableRows> opened = OpenTable(GetDesk(), PLYXRT::kTableAccounts);
    if (!opened) {
        return;
    }
    m_Accounts.clear();
    ForEachRow(*opened->table, *opened->rows, [this](const std::shared_ptr<PLYXRT::PlyxRow>& row) {
        PLYX_AccountRow account;
        account.ReadRow(row);
        m_Accounts[account.AccountID] = account;
    });
}

void apiPLYX::FetchOpenOrders() {
    Guard guard(m_OrdersLock);
    const std::optional<TableRows> opened = OpenTable(GetDesk(), PLYXRT::kTableOrders);
    if (!opened) {
        return;
    }
    m_Orders.clear();
    const std::int32_t lotSize = m_LotSize;
    ForEachRow(*opened->table, *opened->rows, [this, lotSize](const std::shared_ptr<PLYXRT::PlyxRow>& row) {
        std::string id;
        ReadCell(*row, "OrderID", id);
        PLYX_Order order;
        order.ReadRow(row);
        // The second order of an OCO pair joins the first as its other side.
        for (auto& [key, stored] : m_Orders) {
            if (stored.OCOBulkID != 0 && stored.OCOBulkID == order.OCOBulkID) {
                const double price = order.GetEntryPoint().price;
                if (stored.GetOrderKind() == static_cast<int>(OrderKind::Stop)) {
                    stored.OcoLimitOrderID = order.GetId();
                    stored.Limit = price;
                } else {
                    stored.OcoStopOrderID = order.GetId();
                    stored.Stop = price;
                }
                return;
            }
        }
        PLYX_Order& cached = m_Orders[id] = order;
        cached.Lot /= lotSize;
        ConvertBrokerTime(cached.Time, false);
    });
}

void apiPLYX::FetchOTrades() {
    Guard guard(m_OpenTradesLock);
    const std::optional<TableRows> opened = OpenTable(GetDesk(), PLYXRT::kTableTrades);
    if (!opened) {
        return;
    }
    std::map<std::string, PLYX_Trade> earlier;
    earlier.swap(m_OpenTrades);
    const std::int32_t lotSize = m_LotSize;
    ForEachRow(*opened->table, *opened->rows, [&](const std::shared_ptr<PLYXRT::PlyxRow>& row) {
        std::string id;
        ReadCell(*row, "TradeID", id);
        const auto found = earlier.find(id);
        PLYX_Trade& trade = m_OpenTrades[id] = found != earlier.end() ? found->second : PLYX_Trade();
        trade.ReadRow(row);
        trade.Lot /= lotSize;
        ConvertBrokerTime(trade.Time, false);
    });
}

void apiPLYX::FetchCTrades() {
    Guard guard(m_ClosedTradesLock);
    const std::optional<TableRows> opened = OpenTable(GetDesk(), PLYXRT::kTableClosedTrades);
    if (!opened) {
        return;
    }
    std::map<std::string, PLYX_CTrade> earlier;
    earlier.swap(m_ClosedTrades);
    const std::int32_t lotSize = m_LotSize;
    ForEachRow(*opened->table, *opened->rows, [&](const std::shared_ptr<PLYXRT::PlyxRow>& row) {
        std::string id;
        ReadCell(*row, "TradeID", id);
        const auto found = earlier.find(id);
        PLYX_CTrade& trade = m_ClosedTrades[id] = found != earlier.end() ? found->second : PLYX_CTrade();
        trade.ReadRow(row);
        trade.Lot /= lotSize;
        ConvertBrokerTime(trade.OpenTime, false);
        ConvertBrokerTime(trade.CloseTime, false);
    });
}

void apiPLYX::PrefetchTables() {
    FetchOffers();

    // Every fetched amount is divided by the lot size: one that is not a
    // positive number of units counts as unreadable.
    std::optional<std::int32_t> lotSize;
    try {
        if (const auto desk = GetDesk()) {
            lotSize = UnitSizeOf(PLYXRT::CellText(desk->GetTradingSetting("BASE_UNIT_SIZE")));
        }
    } catch (const plat::ComError&) {
    }
    if (!lotSize || *lotSize <= 0) {
        Guard guard(m_OffersLock);
        lotSize = m_Offers.empty() ? 1 : m_Offers.begin()->second.ContractSize;
        if (*lotSize <= 0) {
            lotSize = 1;
        }
    }
    m_LotSize = *lotSize;

    FetchAccounts();
    FetchOpenOrders();
    FetchOTrades();
    FetchCTrades();
    DataChange(std::string(), false);
}

}  // namespace TRAPI::PLYX
