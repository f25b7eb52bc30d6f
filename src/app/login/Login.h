#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "marketdata/DataServiceSettings.h"
#include "trading/TradingApi.h"

class QWidget;

// The program's login: the edition's dialog, or the simulator without one.
// Both run on the GUI thread, before the main window exists, and hand back
// the trading interface the program keeps for the run (the caller binds it
// in its session and gives it its main window).

// Runs the login dialog of the edition (foundation::kEditionFutures,
// kEditionForex or kEditionStocks) modally, with the data service where the
// settings say (marketdata::DataServiceSettings::Load() in the program). The
// trading interface when the dialog ends with OK: logged on, or offline when
// the user accepted that; empty when it ends with Cancel, and start-up ends.
std::shared_ptr<TRAPI::TradingApi> RunLoginDialog(int edition, marketdata::DataServiceSettings settings,
                                                  QWidget* owner = nullptr);

// The data-service account of a login without the dialog. The defaults are
// the account the market-data stand-in takes when it is started without
// users ("kov-market-data PORT", or "kov-market-data PORT demo:demo").
struct SimulatorAccount {
    std::string user = "demo";
    std::string password = "demo";
};

struct SimulatorLoginResult {
    // Logged on to the data service and to the simulator; empty on failure.
    std::shared_ptr<TRAPI::TradingApi> api;
    // Why there is no trading interface: the same reason texts the dialogs
    // show. Empty on success.
    std::string error;
};

// How long a login without a dialog waits for both logons: generous, as
// nobody watches it and a loaded machine must not turn it into a failure.
inline constexpr std::chrono::milliseconds kUnattendedLoginTime = std::chrono::minutes(1);

// Logs in to the simulator of the edition's market without a dialog, for
// tests and demos (the program's simulator switch): makes the simulator
// profile for the account, creates its trading interface, logs on to the
// data service, then to the simulator. Runs a local event loop until both
// have answered or the time is up (a failure then; a connect still under way
// is given up), the data-service logon being sent on a worker meanwhile;
// shows no message box and saves nothing.
SimulatorLoginResult LoginToSimulator(int edition, const SimulatorAccount& account,
                                      marketdata::DataServiceSettings settings,
                                      std::chrono::milliseconds timeout = kUnattendedLoginTime);

// The same for the futures edition's broker: the futures broker profile
// with the data-service account and the broker account, on the broker's
// simulation server. The process's broker component must be installed
// (InstallSimulatedFuturesBroker in the program).
SimulatorLoginResult LoginToFuturesBroker(const SimulatorAccount& service, const SimulatorAccount& broker,
                                          marketdata::DataServiceSettings settings,
                                          std::chrono::milliseconds timeout = kUnattendedLoginTime);

// The same for the forex edition's broker: the forex broker profile with the
// data-service account and the broker account, on the broker's demo
// connection. The process's forex runtime must be installed
// (InstallSimulatedForexRuntime in the program).
SimulatorLoginResult LoginToForexBroker(const SimulatorAccount& service, const SimulatorAccount& broker,
                                        marketdata::DataServiceSettings settings,
                                        std::chrono::milliseconds timeout = kUnattendedLoginTime);

// A log-on to the stock broker without the dialog (the stocks edition's
// --stock-broker switch): the data-service account, the broker's user and
// password, and where the broker's servers are.
struct StockBrokerLogin {
    SimulatorAccount dataService;
    std::string user;
    std::string password;
    std::string tradingHost;    // "host:port"
    std::string streamingHost;  // "host:port"
    std::string caFile;         // empty: the system's authorities
};

// "USER:PASSWORD@TRADING_HOST:PORT,STREAMING_HOST:PORT[,CA_FILE]"; nullopt
// when a part is missing.
std::optional<StockBrokerLogin> ParseStockBrokerLogin(const std::string& text);

// Logs in to the stock broker as LoginToSimulator does to the simulator:
// stores the hosts and the authorities' file in the stocks settings, makes
// the broker profile, logs on to the data service, then to the broker.
SimulatorLoginResult LoginToStockBroker(const StockBrokerLogin& login,
                                        marketdata::DataServiceSettings settings,
                                        std::chrono::milliseconds timeout = kUnattendedLoginTime);

// The simulator profile's type code for the edition: its market with the
// simulator broker (0x30001 futures, 0x10001 forex, 0x20001 stocks).
std::int32_t SimulatorTypeCode(int edition);
