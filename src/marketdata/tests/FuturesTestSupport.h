/*
 * Test doubles for the futures code. FakeFuturesServices maps broker symbols, service symbols and
 * root codes through a two-entry table, and keeps data sets and posted requests in public members
 * for tests to inspect. ScopedFuturesBackEnd swaps in a settings prefix for its lifetime; fixtures
 * declare it before the objects that use root folders.
 */
#pragma once

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CurrentBackEnd.h"
#include "marketdata/BaseData.h"
#include "marketdata/FuturesServices.h"
#include "marketdata/QmdRecords.h"

namespace marketdata_test {

// The futures broker's symbol table for tests: roots 6B (code 111526, service
// root +BP) and ZC (code 6, whose prices the maker sends in cents, service
// root +C); contract years from 2001 to 2010 ("6BZ9" is 2009Z, "6BH0" 2010H). Records the
// data-service requests and keeps one data set per symbol.
class FakeFuturesServices : public marketdata::FuturesServices {
public:
    struct Root {
        std::string broker;
        std::string service;
        int code;
    };

    // Drops the last two characters (month letter and year digit) unless keepWhole is set, then
    // matches the upper-cased text against broker roots: "6bz9" gives 111526, and an unknown root
    // gives -1.
    int FindRoot(std::string_view symbol, bool keepWhole) const override {
        std::string root(keepWhole || symbol.size() < 2 ? symbol : symbol.substr(0, symbol.size() - 2));
        for (char& c : root) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        for (const Root& entry : m_roots) {
            if (entry.broker == root) {
                return entry.code;
            }
        }
        return -1;
    }
    std::string ExpandContractYear(std::string_view symbol) const override {
        if (symbol.size() < 2) {
            return {};
        }
        // The year digit d becomes 2000+d, except 0, which becomes 2010: "6BH0" gives "2010H".
        const int digit = symbol.back() - '0';
        return std::to_string(2000 + digit + (digit == 0 ? 10 : 0)) + symbol[symbol.size() - 2];
    }
    std::string ServiceToBroker(std::string_view symbol, bool rootOnly) const override {
        // Service contracts end in a four-digit year and a month letter: "+BP2010H" strips to
        // "+BP" and comes back as "6B" plus "H" plus "0", that is "6BH0".
        const std::string_view root =
            rootOnly || symbol.size() < 5 ? symbol : symbol.substr(0, symbol.size() - 5);
        for (const Root& entry : m_roots) {
            if (entry.service == root) {
                return rootOnly ? entry.broker : entry.broker + symbol.back() + symbol[symbol.size() - 2];
            }
        }
        return {};
    }
    int RootCodeOf(std::string_view symbol) const override {
        // Trailing month letters are cut off, then the digits before them: "+BP2010H" and
        // "+BP2009" both give root "+BP".
        const std::size_t end = symbol.find_last_not_of("FGHJKMNQUVXZ");
        const std::size_t rootEnd = symbol.find_last_not_of("0123456789", end);
        const std::string_view root = symbol.substr(0, rootEnd == std::string_view::npos ? 0 : rootEnd + 1);
        for (const Root& entry : m_roots) {
            if (entry.service == root) {
                return entry.code;
            }
        }
        return -1;
    }
    std::string BrokerToService(std::string_view symbol, bool rootOnly) const override {
        const int code = FindRoot(symbol, false);
        for (const Root& entry : m_roots) {
            if (entry.code == code) {
                // For "6BZ9" this gives "+BP2009Z".
                return rootOnly ? entry.service : entry.service + ExpandContractYear(symbol);
            }
        }
        return {};
    }
    std::shared_ptr<TRAPI::BaseData> FindSymbolData(const std::string& symbol, bool create) override {
        auto found = m_sets.find(symbol);
        if (found == m_sets.end()) {
            if (!create) {
                return nullptr;
            }
            // A set is made on its first request with create set and is shared afterwards, so
            // repeated lookups return the same object.
            found = m_sets.emplace(symbol, std::make_shared<TRAPI::BaseData>(symbol, nullptr)).first;
        }
        return found->second;
    }
    bool PostQMDRequest(const QMDRequest& request) override {
        m_requests.push_back(request);
        // Every request is kept and reported as posted.
        return true;
    }
    HWND GetMainWindow() const override { return m_window; }

    std::vector<Root> m_roots{{"6B", "+BP", 111526}, {"ZC", "+C", 6}};
    std::map<std::string, std::shared_ptr<TRAPI::BaseData>> m_sets;
    std::vector<QMDRequest> m_requests;
    // Null unless a test sets it, for example to a recording sink's handle.
    HWND m_window{};
};

// Binds the futures back-end's prefix, so the root folders lie in "GVX_Cache".
class ScopedFuturesBackEnd {
public:
    // Keeps the previous prefix source so that the destructor can restore it; copying is deleted,
    // so the restore happens once.
    ScopedFuturesBackEnd()
        : m_previous(foundation::BindSettingsPrefixSource([] { return std::string("GVX_"); })) {}
    ~ScopedFuturesBackEnd() { foundation::BindSettingsPrefixSource(m_previous); }
    ScopedFuturesBackEnd(const ScopedFuturesBackEnd&) = delete;
    ScopedFuturesBackEnd& operator=(const ScopedFuturesBackEnd&) = delete;

private:
    foundation::SettingsPrefixSource m_previous;
};

}  // namespace marketdata_test
