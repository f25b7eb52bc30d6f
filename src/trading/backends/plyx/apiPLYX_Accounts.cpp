/*
 * Answers the front end's account questions for one broker runtime. It lists and selects accounts
 * from the cache that the event thread fills, reads the selected account's usable margin from the
 * runtime's Accounts table, and gives the texts for the account kind, server, version and error
 * codes. The account cache and the selected id share m_AccountsLock, and each accessor holds it
 * only for its own read or write. FindAccountTableRow ties the selected id to a live table row,
 * and both margin and the statement report go through it. The statement report also needs a dialog
 * bound beforehand with BindStatementDialog.
 */
#include <string>
#include <utility>

#include "foundation/DebugTrace.h"
#include "foundation/Folders.h"
#include "platform/StrFormat.h"
#include "trading/backends/plyx/PlyxCellTexts.h"
#include "trading/backends/plyx/apiPLYX.h"

namespace TRAPI::PLYX {

namespace {

// Where the broker's support is reached, for the text of an offline server.
constexpr char kSupportEmail[] = "support@plyx.com";
constexpr char kHelpTelephone[] = "1-866-555-0179";
// The broker's page that lists its hosts; the runtime reads its version
// against it.
constexpr char kHostsPage[] = "https://www.plyx.com/Hosts.jsp";
constexpr char kStatementReport[] = "REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT";

// A function-local static, so one dialog serves every instance from first use. It stays empty
// until BindStatementDialog sets it, and while it is empty GetReportURL does nothing.
std::function<std::optional<apiPLYX::StatementRequest>()>& StatementDialog() {
    static std::function<std::optional<apiPLYX::StatementRequest>()> dialog;
    return dialog;
}

}  // namespace

// Replaces any earlier dialog; passing an empty function unbinds it.
void apiPLYX::BindStatementDialog(std::function<std::optional<StatementRequest>()> dialog) {
    StatementDialog() = std::move(dialog);
}

int apiPLYX::GetAccountCount() {
    Guard guard(m_AccountsLock);
    return static_cast<int>(m_Accounts.size());
}

const std::string& apiPLYX::GetAccountId(int index) {
    Guard guard(m_AccountsLock);
    // The caller keeps the reference: hand out a member, not a cache entry
    // the event thread may remove.
    if (index >= 0 && static_cast<std::size_t>(index) < m_Accounts.size()) {
        // The index counts entries in the cache's own iteration order, and std::next walks there
        // one step at a time.
        m_AccountIdText = std::next(m_Accounts.begin(), index)->first;
    } else {
        // An index below 0 or past the end gives the selected account's id instead, e.g. index 3
        // when two accounts are cached.
        m_AccountIdText = m_AccountId;
    }
    return m_AccountIdText;
}

void apiPLYX::SelectAccount(const std::string& accountId) {
    Guard guard(m_AccountsLock);
    // Compares each account's AccountID field, not the cache key. An id that no cached account has
    // leaves the selection as it was.
    for (const auto& [key, account] : m_Accounts) {
        if (account.AccountID == accountId) {
            m_AccountId = accountId;
            return;
        }
    }
}

std::string apiPLYX::GetSelectedAccountId() {
    Guard guard(m_AccountsLock);
    return m_AccountId;
}

// Throws ComError when there is no desk and returns null for an empty table.
std::shared_ptr<PLYXRT::PlyxRow> apiPLYX::FindAccountTableRow() {
    const auto desk = GetDesk();
    if (!desk) {
        throw plat::ComError("Not logged in.");
    }
    const auto rows = desk->GetTable("Accounts")->GetRows();
    const int count = rows->GetCount();
    if (count <= 0) {
        return nullptr;
    }
    // Table rows are numbered from 1. A lone row is taken without checking it against the selected
    // id.
    if (count == 1) {
        return rows->GetItem(1);
    }
    // Without a match the last row read is the one used.
    const std::string selected = GetSelectedAccountId();
    std::shared_ptr<PLYXRT::PlyxRow> row;
    for (int index = 1; index <= count; ++index) {
        row = rows->GetItem(index);
        if (PLYXRT::CellText(row->GetCell("AccountID")) == selected) {
            break;
        }
    }
    return row;
}

// The argument is not used: the margin always comes from the row FindAccountTableRow picks. No row
// and a runtime error both give 0.0.
double apiPLYX::GetUsableMargin(const std::string& /*accountId*/) {
    try {
        const std::shared_ptr<PLYXRT::PlyxRow> row = FindAccountTableRow();
        return row ? PLYXRT::CellDouble(row->GetCell("UsableMargin")) : 0.0;
    } catch (const plat::ComError& error) {
        DebugTrace("GetUsableMargin failed: %s\n", error.what());
        return 0.0;
    }
}

// Open trades are searched before working orders, each under its own lock and never both at once.
// An id found in neither gives an empty string.
std::string apiPLYX::GetOrderSymbol(const std::string& ticket) {
    const std::string id = TicketOfExitRow(ticket);
    {
        Guard guard(m_OpenTradesLock);
        for (const auto& [key, trade] : m_OpenTrades) {
            if (trade.GetId() == id) {
                return trade.GetSymbol();
            }
        }
    }
    Guard guard(m_OrdersLock);
    for (const auto& [key, order] : m_Orders) {
        if (order.GetId() == id) {
            return order.GetSymbol();
        }
    }
    return std::string();
}

std::string apiPLYX::GetAccountKindText() {
    return m_Conn->GetAccountTypeRef() == "Demo" ? "Forex PLYX Practice Account" : "Forex PLYX Real Money Account";
}

std::string apiPLYX::GetServerText() {
    const auto desk = GetDesk();
    if (!desk) {
        return std::string();
    }
    try {
        std::string text = plat::StrFormat("API Server: %s", desk->GetServerName().c_str());
        // A server where IsStopLimitMarketOnly holds gets " - FIFO" after its name.
        if (IsStopLimitMarketOnly()) {
            text += " - FIFO";
        }
        return text;
    } catch (const plat::ComError& error) {
        DebugTrace("GetServerText failed: %s\n", error.what());
        return std::string();
    }
}

std::string apiPLYX::GetVersionText() {
    const auto desk = GetDesk();
    if (!desk) {
        return std::string();
    }
    try {
        // The runtime's version does not depend on the kind of account: it is
        // always asked as for a practice account.
        std::string version;
        std::string unused;
        desk->GetVersion(kHostsPage, "Demo", version, unused);
        return plat::StrFormat("API Version: %s", version.c_str());
    } catch (...) {
        return std::string();
    }
}

void apiPLYX::GetReportURL() {
    const auto& dialog = StatementDialog();
    const std::optional<StatementRequest> request = dialog ? dialog() : std::nullopt;
    // An unbound dialog and a cancelled one both end here, with nothing requested.
    if (!request) {
        return;
    }
    try {
        const std::shared_ptr<PLYXRT::PlyxRow> row = FindAccountTableRow();
        if (!row) {
            return;
        }
        const std::string accountId = PLYXRT::CellText(row->GetCell("AccountID"));
        const auto desk = GetDesk();
        if (!desk) {
            return;
        }
        // The account comes from the row FindAccountTableRow picks; the dates, format and language
        // come from the dialog's answer.
        const std::string address = desk->GetReportURL(accountId, request->from, request->to, request->format,
                                                          kStatementReport, request->language, 0);
        // Only a web address reaches the browser.
        OpenUrlInBrowser(address);
    } catch (const plat::ComError& error) {
        DebugTrace("GetReportURL failed: %s\n", error.what());
    }
}

std::string apiPLYX::GetErrorText(int code) {
    // Three codes get this runtime's own texts; any other code falls back to the base TradingApi
    // text.
    switch (code) {
        case 501:
            return "Invalid User ID or Password";
        case 502:
            return std::string("PLYX servers are currently offline. They should be back up shortly. ") +
                   "If you have been experiencing this for longer than expected, please email " + kSupportEmail +
                   " and they will address this issue immediately. You may " + "also contact PLYX at " +
                   kHelpTelephone + " for help.";
        case 503:
            return std::string("Trade and update servers are only available during regularly traded market hours. ") +
                   "If you have received this error during regular market hours, there may " +
                   "be a problem with your network settings or firewall software which is preventing " +
                   "the connection to the servers. Check it or contact your system administrator.";
        default:
            return TradingApi::GetErrorText(code);
    }
}

}  // namespace TRAPI::PLYX
