#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/MarketTraits.h"
#include "marketdata/SeriesOwner.h"
#include "marketdata/TradingInterface.h"
#include "platform/OleDate.h"

namespace marketdata_test {

// A trading interface for data-set tests: prefix "SIM_", session 0930 to
// 1600, exchange time as given, the usual request intervals, and a main
// window the test chooses; weekly and monthly series come from the daily one. Records the Auto Pilot notes it
// is asked for.
class FakeTradingInterface : public marketdata::TradingInterface, public marketdata::SeriesOwner {
public:
    std::string GetSettingsPrefix() const override { return m_prefix; }
    void GetSessionHours(const std::string&, int& start, int& end) override {
        start = 930;
        end = 1600;
    }
    void ToExchangeTime(const std::string&, plat::OleDate&) override {}
    int GetRequestInterval(int minutes) const override {
        if (minutes <= 0) {
            return 0;
        }
        // Weekly and monthly series are built from the daily one.
        for (const int interval : {1440, 60, 30, 15, 10, 5, 1}) {
            if (minutes % interval == 0) {
                return interval;
            }
        }
        return 1;
    }
    HWND GetMainWindow() const override { return m_window; }
    void AddAutopilotStartText(const std::string& symbol, int minutes) override {
        m_notes.emplace_back("start " + symbol, minutes);
    }
    void AddAutopilotEndText(const std::string& symbol, int minutes) override {
        m_notes.emplace_back("end " + symbol, minutes);
    }

    // The data-service client's section: data-set tests use only the traits.
    int GetMarket() const override { return foundation::kMarketFutures; }
    const foundation::MarketTraits& Traits() const override { return m_traits; }
    void SetOnlineStatus(int) override {}
    void RecordOnlineStatus(int) override {}
    void OnSymbolLookupResponse(const QMDReply&) override {}
    void ForwardPulseReply(const QMDReply&) override {}
    void OfferProgramUpdate(const QMDReply&, HWND) override {}

    double GetPipSize(const std::string&) override { return 0.0001; }
    bool DynamicIndicatorUpdates() override { return false; }

    std::string m_prefix = "SIM_";
    foundation::MarketTraits m_traits =
        foundation::MarketTraitsOf(foundation::kMarketFutures, foundation::kBrokerSimulator);
    HWND m_window{};
    std::vector<std::pair<std::string, int>> m_notes;
};

}  // namespace marketdata_test
