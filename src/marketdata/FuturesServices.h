#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Message.h"

class QMDRequest;

namespace TRAPI {
class BaseData;
}

namespace marketdata {

// What the futures history files need of the futures broker adapter: the
// translations of its symbol table (broker form "6BZ9", service form
// "+BP2009Z", numeric root codes) and, of its trading interface, the data
// sets, the data-service requests and the main window. The adapter's symbol
// table implements it and owns the history, update and series objects.
class FuturesServices {
public:
    virtual ~FuturesServices() = default;

    // The root code of a broker-form symbol, its last two characters cut
    // unless keepWhole; -1 when the root is unknown.
    virtual int FindRoot(std::string_view symbol, bool keepWhole) const = 0;
    // The contract key ("2009Z") of a broker-form symbol.
    virtual std::string ExpandContractYear(std::string_view brokerSymbol) const = 0;
    // A service-form symbol, or with rootOnly a service root, in broker form;
    // empty when unknown.
    virtual std::string ServiceToBroker(std::string_view symbol, bool rootOnly) const = 0;
    // The root code of a service-form symbol; -1 when unknown.
    virtual int RootCodeOf(std::string_view serviceSymbol) const = 0;
    // A broker-form symbol in service form, or with rootOnly its service
    // root; empty when unknown.
    virtual std::string BrokerToService(std::string_view brokerSymbol, bool rootOnly) const = 0;

    // The data set of the symbol, made when missing if create is set; null
    // when there is none.
    virtual std::shared_ptr<TRAPI::BaseData> FindSymbolData(const std::string& symbol, bool create) = 0;
    // Hands a request to the data-service client; false when it was not taken.
    virtual bool PostQMDRequest(const QMDRequest& request) = 0;
    // Where the merges post their notices; empty while there is none.
    virtual HWND GetMainWindow() const = 0;
};

}  // namespace marketdata
