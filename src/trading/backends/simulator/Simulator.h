#pragma once

#include <memory>
#include <string>
#include <vector>

#include "marketdata/DataServiceSettings.h"
#include "platform/Dispatcher.h"
#include "trading/TradingApi.h"

namespace TRAPI::SIM {

// The back-end of the two simulator profiles (forex 0x10001, stocks 0x20001):
// charts and market data from the data service, no broker. It logs in at
// once, has one account "SIMULATOR", knows 32 forex pairs, shows placeholder
// account tables and keeps local orders with the base operations. It trades
// nothing: an order sent to it is refused, taken out of the local orders and
// the user told so, never left looking placed.
class Simulator : public TradingApi {
public:
    static constexpr int kTableCount = 7;
    // The pairs CheckSymbol knows, written as the pair's two codes together.
    static const std::vector<std::string>& Symbols();

    Simulator(std::shared_ptr<Conn> conn, marketdata::DataServiceSettings settings);
    ~Simulator() override;

    // Where the refusals of orders are shown: the GUI thread's dispatcher,
    // bound by the program (none: they are only traced).
    static void BindGuiDispatcher(plat::Dispatcher* dispatcher);

    std::string GetSettingsPrefix() const override;
    // Posts RWM_API_RESPOND_LOGON (0, 0) to the window at once.
    bool Login(HWND replyWindow) override;
    void Logout() override;
    bool IsBrokerAccount() override;
    bool HasStreamingData() override;
    // 2 for one of the pairs exactly as listed, else 0.
    int CheckSymbol(const std::string& symbol) override;
    // Pairs quoted in yen 3, other pairs 5, anything else 2.
    int GetPriceDecimals(const std::string& symbol) override;
    // Forex 0 to 1615, stocks 930 to 1615; other markets leave both.
    void GetSessionHours(const std::string& symbol, int& start, int& end) override;
    void ToExchangeTime(const std::string& symbol, plat::OleDate& date) override;
    int GetAccountCount() override;
    const std::string& GetAccountId(int index) override;
    void SelectAccount(const std::string& accountId) override;
    std::string GetSelectedAccountId() override;
    void UnsubscribeData(const std::string& symbol) override;
    // The simulator has no depth of market: its ladder shows the quotes only.
    void SubscribeDepthAndHistory(const std::string& symbol) override;
    bool GetNetChange(double& change, double& percent, const std::string& symbol, int priceField) override;
    int GetWatchItemCount() override;
    std::string GetWatchItemCell(const std::string& symbol, int column) override;
    std::string GetPositionCellText(int row, int column) override;
    std::string GetWatchItemSymbol(int index) override;
    int GetAcctTableCount() override;
    int GetLocalOrdersTableIndex() override;
    std::string GetAcctTableName(int table) override;
    std::string GetAcctTableText(int table, int row, int column, const std::string& key) override;
    bool IsAcctTableRowMarked(int table, int row) override;
    std::string GetAcctTableSuperHeader(int table, int column) override;
    std::string GetAcctTableFooter(int table, int column) override;
    bool HasAcctTableSuperHeader(int table) override;
    bool HasAcctTableFooter(int table) override;
    bool IsAcctTableColumnSortable(int table, int column) override;
    std::string GetAcctTableColTitle(int table, int column) override;
    int GetAcctTableColWidth(int table, int column) override;
    int GetAcctTableColCount(int table) override;
    int GetAcctTableRowCount(int table) override;
    void OnAcctTableCommand(int table, int row, int value) override;
    void ClosePosition(const std::string& id) override;
    void ClosePositions(const std::vector<std::string>& ids) override;
    void ReversePosition(const std::string& id) override;
    void ReversePositions(const std::vector<std::string>& ids) override;
    // Refuses the order (see the class comment): called under the local
    // orders' lock, so the message box comes later, from the GUI's loop.
    void ExecuteOrder(Order_Local& order) override;
    // Local orders stay: the simulator has no positions to exit.
    void ExitAll(const std::string& symbol, int mode) override;
    int GetAcctTableKeyColumn(int table) override;
    int GetAcctTableMenuFlags(int table) override;
    void ResendOrders() override;
    // No broker orders: 0, the map emptied.
    int CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders, const std::string& symbol,
                      int kindsMask) override;
    // No quotes of its own: all three 0.
    void GetQuote(const std::string& symbol, double& bid, double& ask, double& mid) override;
    std::string GetDataSourceName() override;
    std::string GetAccountKindText() override;
    std::string GetServerText() override;
    std::string GetVersionText() override;
    // "error(<code>)".
    std::string GetErrorText(int code) override;
    void AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals) override;
    std::string GetVenueText(const std::string& symbol) override;
    // The price with that many decimals ("C" locale, no grouping); a
    // negative count takes the symbol's.
    std::string FormatPrice(const std::string& symbol, double price, int digits) override;
    // 0.0 for a text that is not a number.
    double ParsePrice(const std::string& text, const std::string& symbol) override;
    bool IsRealAccount() override;
};

// The simulator for a profile of the forex, stocks or futures market; null,
// with the reason, for any other market.
std::shared_ptr<TradingApi> CreateSimulator(const std::shared_ptr<Conn>& conn,
                                            marketdata::DataServiceSettings settings, std::string& error);

}  // namespace TRAPI::SIM
