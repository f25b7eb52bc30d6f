/*
 * Provides a test back-end built on the broker interface whose overridden operations each record
 * their call and then answer from an Answers struct that the test edits through GetAnswers().
 * Record turns a call into text, either the bare name or the name followed by its arguments in
 * parentheses, and appends it under a mutex. Calls() copies that list under the same lock, and
 * ClearCalls() empties it. Out parameters are filled from Answers before returning. The destructor
 * stops background work first, so the base's jobs end while this type's overrides still exist to
 * receive their virtual calls.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace trading_testing {

// A back-end for tests of the broker interface's base bodies: every operation
// a back-end must supply records its call ("Name" or "Name(arg,arg)") and
// answers the value set in Answers(); everything else is the base's. The data
// service defaults to this machine and is never reached unless a test posts.
class FakeBackEnd : public TRAPI::TradingApi {
public:
    // What the pure operations answer.
    struct Answers {
        // GetSettingsPrefix returns this text unchanged.
        std::string settingsPrefix = "SIM_";
        bool login = true;
        bool brokerAccount = false;
        bool streamingData = false;
        // Returned unchanged by CheckSymbol for every symbol; nothing here reads the value.
        int checkSymbol = 2;
        int priceDecimals = 2;
        // Session hours are numbers of the form hhmm, written as they are into GetSessionHours'
        // out parameters. The held-order tests set 930 and 1605 here before they send
        // market-on-open or market-on-close orders.
        int sessionStart = 0;
        int sessionEnd = 1615;
        int accountCount = 1;
        std::string accountId = "SIMULATOR";
        // GetNetChange returns this flag, and it writes change and percent into its out parameters
        // whatever the flag is.
        bool netChange = false;
        double change = 0.0;
        double percent = 0.0;
        int watchItemCount = 0;
        // This is the fallback for watch cells whose symbol is not in watchCells. It is also the
        // only text that position cells, account-table cells, super headers and footers return.
        std::string cellText;
        // Watch cells by symbol, where a test names them; others get cellText.
        std::map<std::string, std::string> watchCells;
        // GetWatchItemSymbol returns this for every index.
        std::string watchItemSymbol;
        int localOrdersTableIndex = 3;
        bool rowMarked = false;
        bool superHeader = false;
        bool footer = false;
        bool columnSortable = true;
        int rowCount = 0;
        int keyColumn = -1;
        int menuFlags = 0;
        // CollectOrders copies this map over the caller's map. The shared pointers are copied, so
        // the caller sees the same order objects the test built.
        std::map<std::string, std::shared_ptr<TRAPI::Order>> collectedOrders;
        double bid = 0.0;
        double ask = 0.0;
        double mid = 0.0;
        std::string dataSourceName = "Simulated Data";
        std::string accountKindText = "Simulator";
        std::string serverText = "Simulator";
        std::string versionText = "Simulator";
        // AccumulatePositionTotals overwrites the caller's totals with this value rather than
        // adding to them.
        TRAPI::PositionTotals positionTotals;
        std::string venueText;
        std::string formattedPrice;
        double parsedPrice = 0.0;
        bool realAccount = false;
    };

    // The connection, the table count and the data-service settings go to the base unchanged. When
    // a test gives no settings, a default-constructed settings object is used.
    explicit FakeBackEnd(std::shared_ptr<TRAPI::Conn> conn = TRAPI::CreateConn(0x10001), int tableCount = 7,
                         marketdata::DataServiceSettings settings = {})
        : TradingApi(std::move(conn), tableCount, std::move(settings)) {}
    // Background jobs stop here, before the derived part goes; a job still running afterwards
    // would call pure operations that are being torn down.
    ~FakeBackEnd() override { StopBackgroundWork(); }

    // Returns a reference, so a test changes what the next calls answer. The answers are read
    // without the calls lock.
    Answers& GetAnswers() { return m_answers; }
    // Returns a copy made under the lock, so a test can compare the calls while worker threads may
    // still be recording.
    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_callsLock);
        return m_calls;
    }
    // Tests clear the list before an operation so that only that operation's calls remain, for
    // example a single "CollectOrders(EUR/USD,28)".
    void ClearCalls() {
        std::lock_guard lock(m_callsLock);
        m_calls.clear();
    }

    // The base's protected members, for tests.
    using TradingApi::AcctTables;
    using TradingApi::GetQmdClient;
    using TradingApi::LocalOrders;
    using TradingApi::NotifyAccountWindow;
    using TradingApi::NotifyOrdersChanged;
    using TradingApi::SetBrokerConnectionStatus;

    std::string GetSettingsPrefix() const override {
        Record("GetSettingsPrefix");
        return m_answers.settingsPrefix;
    }
    bool Login(HWND replyWindow) override {
        // The window's Value() is recorded, not the handle object.
        Record("Login", replyWindow.Value());
        return m_answers.login;
    }
    void Logout() override { Record("Logout"); }
    bool IsBrokerAccount() override {
        Record("IsBrokerAccount");
        return m_answers.brokerAccount;
    }
    bool HasStreamingData() override {
        Record("HasStreamingData");
        return m_answers.streamingData;
    }
    int CheckSymbol(const std::string& symbol) override {
        Record("CheckSymbol", symbol);
        return m_answers.checkSymbol;
    }
    int GetPriceDecimals(const std::string& symbol) override {
        Record("GetPriceDecimals", symbol);
        return m_answers.priceDecimals;
    }
    void GetSessionHours(const std::string& symbol, int& start, int& end) override {
        Record("GetSessionHours", symbol);
        start = m_answers.sessionStart;
        end = m_answers.sessionEnd;
    }
    // Recorded only; the date passed in is left unchanged.
    void ToExchangeTime(const std::string& symbol, plat::OleDate& /*date*/) override {
        Record("ToExchangeTime", symbol);
    }
    int GetAccountCount() override {
        Record("GetAccountCount");
        return m_answers.accountCount;
    }
    // The reference points into m_answers, so it stays valid as long as this fake does. The index
    // is only recorded.
    const std::string& GetAccountId(int index) override {
        Record("GetAccountId", index);
        return m_answers.accountId;
    }
    void SelectAccount(const std::string& accountId) override { Record("SelectAccount", accountId); }
    std::string GetSelectedAccountId() override {
        Record("GetSelectedAccountId");
        return m_answers.accountId;
    }
    void UnsubscribeData(const std::string& symbol) override { Record("UnsubscribeData", symbol); }
    void SubscribeDepthAndHistory(const std::string& symbol) override {
        Record("SubscribeDepthAndHistory", symbol);
    }
    bool GetNetChange(double& change, double& percent, const std::string& symbol, int priceField) override {
        Record("GetNetChange", symbol, priceField);
        change = m_answers.change;
        percent = m_answers.percent;
        return m_answers.netChange;
    }
    int GetWatchItemCount() override {
        Record("GetWatchItemCount");
        return m_answers.watchItemCount;
    }
    std::string GetWatchItemCell(const std::string& symbol, int column) override {
        Record("GetWatchItemCell", symbol, column);
        // The symbol must match exactly: a case-different key falls through to cellText.
        const auto cell = m_answers.watchCells.find(symbol);
        return cell != m_answers.watchCells.end() ? cell->second : m_answers.cellText;
    }
    std::string GetPositionCellText(int row, int column) override {
        Record("GetPositionCellText", row, column);
        return m_answers.cellText;
    }
    std::string GetWatchItemSymbol(int index) override {
        Record("GetWatchItemSymbol", index);
        return m_answers.watchItemSymbol;
    }
    int GetLocalOrdersTableIndex() override {
        Record("GetLocalOrdersTableIndex");
        return m_answers.localOrdersTableIndex;
    }
    std::string GetAcctTableText(int table, int row, int column, const std::string& key) override {
        Record("GetAcctTableText", table, row, column, key);
        return m_answers.cellText;
    }
    bool IsAcctTableRowMarked(int table, int row) override {
        Record("IsAcctTableRowMarked", table, row);
        return m_answers.rowMarked;
    }
    std::string GetAcctTableSuperHeader(int table, int column) override {
        Record("GetAcctTableSuperHeader", table, column);
        return m_answers.cellText;
    }
    std::string GetAcctTableFooter(int table, int column) override {
        Record("GetAcctTableFooter", table, column);
        return m_answers.cellText;
    }
    bool HasAcctTableSuperHeader(int table) override {
        Record("HasAcctTableSuperHeader", table);
        return m_answers.superHeader;
    }
    bool HasAcctTableFooter(int table) override {
        Record("HasAcctTableFooter", table);
        return m_answers.footer;
    }
    bool IsAcctTableColumnSortable(int table, int column) override {
        Record("IsAcctTableColumnSortable", table, column);
        return m_answers.columnSortable;
    }
    int GetAcctTableRowCount(int table) override {
        Record("GetAcctTableRowCount", table);
        return m_answers.rowCount;
    }
    void OnAcctTableCommand(int table, int row, int value) override {
        Record("OnAcctTableCommand", table, row, value);
    }
    void ClosePosition(const std::string& id) override { Record("ClosePosition", id); }
    void ClosePositions(const std::vector<std::string>& ids) override {
        // The ids are recorded as one argument joined by "|". For example {"A","B"} gives
        // "ClosePositions(A|B)", and an empty list gives "ClosePositions()".
        Record("ClosePositions", Joined(ids));
    }
    void ReversePosition(const std::string& id) override { Record("ReversePosition", id); }
    void ReversePositions(const std::vector<std::string>& ids) override {
        Record("ReversePositions", Joined(ids));
    }
    int GetAcctTableKeyColumn(int table) override {
        Record("GetAcctTableKeyColumn", table);
        return m_answers.keyColumn;
    }
    int GetAcctTableMenuFlags(int table) override {
        Record("GetAcctTableMenuFlags", table);
        return m_answers.menuFlags;
    }
    void ResendOrders() override { Record("ResendOrders"); }
    int CollectOrders(std::map<std::string, std::shared_ptr<TRAPI::Order>>& orders, const std::string& symbol,
                      int kindsMask) override {
        // The symbol and kindsMask are only recorded; they do not filter what is returned. The
        // count returned is the size of the copied map.
        Record("CollectOrders", symbol, kindsMask);
        orders = m_answers.collectedOrders;
        return static_cast<int>(orders.size());
    }
    void GetQuote(const std::string& symbol, double& bid, double& ask, double& mid) override {
        Record("GetQuote", symbol);
        bid = m_answers.bid;
        ask = m_answers.ask;
        mid = m_answers.mid;
    }
    std::string GetDataSourceName() override {
        Record("GetDataSourceName");
        return m_answers.dataSourceName;
    }
    std::string GetAccountKindText() override {
        Record("GetAccountKindText");
        return m_answers.accountKindText;
    }
    std::string GetServerText() override {
        Record("GetServerText");
        return m_answers.serverText;
    }
    std::string GetVersionText() override {
        Record("GetVersionText");
        return m_answers.versionText;
    }
    void AccumulatePositionTotals(const std::string& symbol, TRAPI::PositionTotals& totals) override {
        Record("AccumulatePositionTotals", symbol);
        totals = m_answers.positionTotals;
    }
    std::string GetVenueText(const std::string& symbol) override {
        Record("GetVenueText", symbol);
        return m_answers.venueText;
    }
    std::string FormatPrice(const std::string& symbol, double price, int digits) override {
        Record("FormatPrice", symbol, price, digits);
        return m_answers.formattedPrice;
    }
    double ParsePrice(const std::string& text, const std::string& symbol) override {
        Record("ParsePrice", text, symbol);
        return m_answers.parsedPrice;
    }
    bool IsRealAccount() override {
        Record("IsRealAccount");
        return m_answers.realAccount;
    }

private:
    // Puts "|" between texts and nowhere else: {"A","B","C"} becomes "A|B|C", and an empty list
    // becomes "".
    static std::string Joined(const std::vector<std::string>& texts) {
        std::string joined;
        for (const std::string& text : texts) {
            joined += joined.empty() ? text : "|" + text;
        }
        return joined;
    }

    // Some calls arrive on the base's worker threads, hence the lock.
    template <typename... Args>
    void Record(const char* name, const Args&... args) const {
        // The text is built before the lock is taken, so only the push_back is serialised between
        // threads.
        std::ostringstream call;
        call << name;
        // Calls without arguments get no parentheses, for example "Logout". The fold writes each
        // argument after the current separator and then switches the separator to ",". So
        // Record("GetAcctTableText", 2, 0, 5, "k") gives "GetAcctTableText(2,0,5,k)", and doubles
        // take the stream's default format, for example 1.25.
        if constexpr (sizeof...(Args) > 0) {
            const char* separator = "(";
            ((call << separator << args, separator = ","), ...);
            call << ")";
        }
        std::lock_guard lock(m_callsLock);
        m_calls.push_back(call.str());
    }

    Answers m_answers;
    // Mutable so that const operations such as Record and Calls can lock it.
    mutable std::mutex m_callsLock;
    // Mutable because Record is const but appends here. It is guarded by m_callsLock.
    mutable std::vector<std::string> m_calls;
};

}  // namespace trading_testing
