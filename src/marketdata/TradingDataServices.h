#pragma once

#include <memory>
#include <string>

#include "platform/OleDate.h"

class QMDReply;

namespace TRAPI {
class BaseData;
}

namespace marketdata {

// What the response worker and the history requests need of the trading
// interface besides TradingInterface: its map of data sets and the handlers
// of the replies that belong to the trading core and the futures back-end.
// The trading core implements it; tests bind a fake.
class TradingDataServices {
public:
    virtual ~TradingDataServices() = default;

    // The data set kept under the symbol, created when missing and create is
    // set; null otherwise. Shared, so a set the GUI releases stays alive while
    // a worker or a history job still uses it.
    virtual std::shared_ptr<TRAPI::BaseData> FindSymbolData(const std::string& symbol, bool create) = 0;
    // Stores the symbol specification of a successful SYMBOLSPEC reply in its set.
    virtual void ApplySymbolSpecReply(const QMDReply& reply) = 0;
    // The futures back-end's handler of FUTDAILYHISTORY and FUTCOTHISTORY replies.
    virtual void OnMarketDataResponse(const QMDReply& reply) = 0;
    // Lets the broker back-end fetch the series' history itself from the
    // start date on; false when it does not, so the data service is asked.
    virtual bool RequestHistory(const std::shared_ptr<TRAPI::BaseData>& set, int baseInterval,
                                const plat::OleDate& start) = 0;
};

}  // namespace marketdata
