#pragma once

#include <string>

#include "foundation/MarketTraits.h"
#include "platform/Message.h"
#include "platform/OleDate.h"

class QMDReply;

namespace marketdata {

// What the market data module needs of the trading interface of a back-end
// (the trading core implements it), in sections that each name their users.
class TradingInterface {
public:
    virtual ~TradingInterface() = default;

    // --- Data sets, cache files and signal log.

    // The back-end's prefix of settings keys ("SIM_", "PLYX_", "DRV_",
    // "GVX_"); its cache folder is the prefix followed by "Cache".
    virtual std::string GetSettingsPrefix() const = 0;
    // The trading session of the symbol as hhmm numbers.
    virtual void GetSessionHours(const std::string& symbol, int& start, int& end) = 0;
    // Converts the date in place to the exchange time of the symbol.
    virtual void ToExchangeTime(const std::string& symbol, plat::OleDate& date) = 0;
    // The raw series interval a drawn series of these minutes is built from.
    virtual int GetRequestInterval(int minutes) const = 0;
    // The application's main window, where the data sets post their changes;
    // empty while it does not exist.
    virtual HWND GetMainWindow() const = 0;
    // The Auto Pilot start and end notes of a chart's series: into the
    // symbol's Auto Pilot log, appended to its signal log (SignalLog), then
    // RWM_REFRESH_AP to the main window.
    virtual void AddAutopilotStartText(const std::string& symbol, int minutes) = 0;
    virtual void AddAutopilotEndText(const std::string& symbol, int minutes) = 0;

    // --- Data-service client (QmdClient). These run on the client's reader
    // thread: an implementation records and posts, and never waits on the
    // client's threads nor stops them from inside the call.

    // The connection profile's market: 1 forex, 2 stocks, 3 futures, as the
    // data service's logon names it.
    virtual int GetMarket() const = 0;
    // What the connection's market and broker decide, built once.
    virtual const foundation::MarketTraits& Traits() const = 0;
    // The online status (95 to 103) with its notifications; 95 and 97 to 100
    // end the data connection, which the implementation asks for by posting,
    // and the GUI thread then calls QmdClient::StopQMDThreads.
    virtual void SetOnlineStatus(int code) = 0;
    // Records the online status without notifications (a failed connect).
    virtual void RecordOnlineStatus(int code) = 0;
    virtual void OnSymbolLookupResponse(const QMDReply& reply) = 0;
    virtual void ForwardPulseReply(const QMDReply& reply) = 0;
    // The program-update offer of a logon reply (its block at offset 68), for
    // the reply window of the LOGON request.
    virtual void OfferProgramUpdate(const QMDReply& reply, HWND replyWindow) = 0;
};

}  // namespace marketdata
