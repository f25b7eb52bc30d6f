#pragma once

#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DRVAccountRecords.h"
#include "DRVOrderRecords.h"
#include "DRVTestSupport.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace drvtest {

// What the order callbacks of a session delivered, in arrival order.
struct OrderCallbacks {
    // Every accessor and callback in this header takes this mutex before touching any of the
    // vectors below.
    std::mutex lock;
    // Kind and text of each acknowledgement, kept only when the subscriber values match kValue1
    // and kValue2.
    std::vector<std::pair<std::string, std::string>> acks;
    std::vector<std::string> messages;
    std::vector<std::vector<OrderStatusRecord>> orderStatuses;
    std::vector<std::vector<FillRecord>> fills;
    std::vector<BalancesRecord> balances;
    // Records copied byte for byte from the pointer passed to the DRV_CB_BALANCES2 callback, so
    // tests can compare them with balances.
    std::vector<BalancesRecord> balancesByPointer;
    std::vector<std::vector<PositionRecord>> positions;
    std::vector<std::pair<std::string, std::string>> lastOrderStatuses;
    struct PandL {
        std::string account;
        double total, realised, unrealised;
    };
    std::vector<PandL> pandL;

    size_t AckCount() {
        std::lock_guard guard(lock);
        return acks.size();
    }
    // Runs the predicate under the lock so it sees all vectors at one moment. The mutex is not
    // recursive, so the predicate must not call AckCount, Holds or Clear.
    template <class Predicate>
    bool Holds(Predicate predicate) {
        std::lock_guard guard(lock);
        return predicate(*this);
    }
    // SetUp calls this because Instance is a single static shared by every test; without it,
    // records from an earlier test would remain.
    void Clear() {
        std::lock_guard guard(lock);
        acks.clear();
        messages.clear();
        orderStatuses.clear();
        fills.clear();
        balances.clear();
        balancesByPointer.clear();
        positions.clear();
        lastOrderStatuses.clear();
        pandL.clear();
    }

    // The callbacks are plain functions with no context argument, so they reach the recording
    // object through this function-local static, which C++ initialises exactly once.
    static OrderCallbacks& Instance() {
        static OrderCallbacks callbacks;
        return callbacks;
    }
};

// The registration values every test subscriber carries.
inline constexpr int32_t kValue1 = 11;
// LoggedInSession registers its subscriber with this pair, and OnAck drops any acknowledgement
// carrying other values.
inline constexpr int32_t kValue2 = 22;

namespace order_callbacks {

// Only acknowledgements whose two leading values match the registration are recorded; the other
// handlers ignore those values.
inline void OnAck(int32_t v1, int32_t v2, const char* kind, const char* text) {
    auto& c = OrderCallbacks::Instance();
    std::lock_guard guard(c.lock);
    if (v1 == kValue1 && v2 == kValue2)
        c.acks.emplace_back(kind, text);
}
inline void OnMessage(int32_t, int32_t, const char* text) {
    auto& c = OrderCallbacks::Instance();
    std::lock_guard guard(c.lock);
    c.messages.emplace_back(text);
}
inline void OnOrderStatus(int32_t, int32_t, int32_t orderCount, const OrderStatusRecord* orders,
                          int32_t fillCount, const FillRecord* fills) {
    auto& c = OrderCallbacks::Instance();
    std::lock_guard guard(c.lock);
    // Each call appends one vector of orders and one of fills, so orderStatuses[i] and fills[i]
    // always belong to the same delivery.
    c.orderStatuses.emplace_back(orders, orders + orderCount);
    c.fills.emplace_back(fills, fills + fillCount);
}
inline void OnBalances(int32_t, int32_t, BalancesRecord balances) {
    auto& c = OrderCallbacks::Instance();
    std::lock_guard guard(c.lock);
    c.balances.push_back(balances);
}
inline void OnBalancesPointer(int32_t, int32_t, const void* account) {
    auto& c = OrderCallbacks::Instance();
    std::lock_guard guard(c.lock);
    BalancesRecord copy;
    // Copies exactly sizeof(BalancesRecord) bytes, so the pointer must address a complete record.
    std::memcpy(&copy, account, sizeof copy);
    c.balancesByPointer.push_back(copy);
}
inline void OnPositions(int32_t, int32_t, int32_t count, const PositionRecord* positions) {
    auto& c = OrderCallbacks::Instance();
    std::lock_guard guard(c.lock);
    c.positions.emplace_back(positions, positions + count);
}
inline void OnLastOrderStatus(int32_t, int32_t, const char* account, const char* status) {
    auto& c = OrderCallbacks::Instance();
    std::lock_guard guard(c.lock);
    c.lastOrderStatuses.emplace_back(account, status);
}
inline void OnPandL(int32_t, int32_t, const char* account, double total, double realised, double unrealised) {
    auto& c = OrderCallbacks::Instance();
    std::lock_guard guard(c.lock);
    c.pandL.push_back({account, total, realised, unrealised});
}

}  // namespace order_callbacks

// Each handler is cast to the generic DRVCallbackProc. Calling through a mismatched signature is
// undefined behaviour, so each handler's parameter list must match what the library passes for
// that callback kind.
inline void SetOrderCallbacks(DRVSessionHandle h, DRVSubscriberId subscriber) {
    using namespace order_callbacks;
    DRVSetCallback(h, subscriber, DRV_CB_ORDER_ACK, reinterpret_cast<DRVCallbackProc>(&OnAck));
    DRVSetCallback(h, subscriber, DRV_CB_MESSAGE, reinterpret_cast<DRVCallbackProc>(&OnMessage));
    DRVSetCallback(h, subscriber, DRV_CB_ORDER_STATUS, reinterpret_cast<DRVCallbackProc>(&OnOrderStatus));
    DRVSetCallback(h, subscriber, DRV_CB_BALANCES, reinterpret_cast<DRVCallbackProc>(&OnBalances));
    DRVSetCallback(h, subscriber, DRV_CB_BALANCES2, reinterpret_cast<DRVCallbackProc>(&OnBalancesPointer));
    DRVSetCallback(h, subscriber, DRV_CB_POSITIONS, reinterpret_cast<DRVCallbackProc>(&OnPositions));
    DRVSetCallback(h, subscriber, DRV_CB_LAST_ORDER_STATUS,
                   reinterpret_cast<DRVCallbackProc>(&OnLastOrderStatus));
    DRVSetCallback(h, subscriber, DRV_CB_PANDL, reinterpret_cast<DRVCallbackProc>(&OnPandL));
}

// A test with the stand-in broker's demo data and a session that trusts it.
class BrokerTest : public DrvTest {
protected:
    static constexpr const char* kAccount = "123456789";
    static constexpr const char* kSecondAccount = "987654321";

    // Clearing comes first so nothing recorded before this test survives. The CA file lives in the
    // test directory so that DRVSetCAFile has a path to read.
    void SetUp() override {
        DrvTest::SetUp();
        OrderCallbacks::Instance().Clear();
        m_broker.AddDemoData();
        m_caFile = m_dir / "broker-ca.pem";
        // The temporary stream is closed at the end of this statement, so the certificate file is
        // complete before any session opens it.
        std::ofstream(m_caFile) << m_broker.CertificatePem();
    }

    // A session pointed at the stand-in, with its settings but not started.
    DRVSessionHandle ConfiguredSession(int logLevel = 5) {
        const DRVSessionHandle h = OpenSession(logLevel);
        DRVSetLoginSite(h, m_broker.TradingHost().c_str());
        DRVSetWebTradingSite(h, m_broker.TradingHost().c_str());
        DRVSetCAFile(h, m_caFile.c_str());
        DRVSetSourceApp(h, "KOV");
        DRVSetLoginInfo(h, "demo", "demo");
        return h;
    }

    // A started, logged-in session with one subscriber whose order callbacks record.
    DRVSessionHandle LoggedInSession(DRVSubscriberId& subscriber) {
        // The callbacks are set before DRVStart so no delivery made during start-up is missed.
        // EXPECT rather than ASSERT lets the handle come back even if login fails.
        const DRVSessionHandle h = ConfiguredSession();
        subscriber = DRVRegisterSubscriber(h, kValue1, kValue2);
        SetOrderCallbacks(h, subscriber);
        EXPECT_EQ(DRVStart(h), 0);
        EXPECT_TRUE(PumpUntil([&] { return DRVIsLoggedIn(h) == 1; }));
        return h;
    }

    // Pumps until the n-th acknowledgement arrived; returns it.
    std::pair<std::string, std::string> Ack(size_t n) {
        auto& c = OrderCallbacks::Instance();
        if (!PumpUntil([&] { return c.AckCount() >= n; }))
            return {"<none>", ""};
        std::lock_guard guard(c.lock);
        // The lock is taken again here because AckCount released it, and the index is valid since
        // at least n acknowledgements were counted.
        return c.acks[n - 1];
    }

    testing_support::StockBrokerOrder OrderOf(const std::string& id) {
        // Searches the broker's orders under its state lock. An unknown id gives a
        // default-constructed order whose status and fields are empty.
        return m_broker.WithState([&](testing_support::StockBrokerState& s) {
            for (const auto& order : s.orders)
                if (order.orderId == id)
                    return order;
            return testing_support::StockBrokerOrder{};
        });
    }

    testing_support::StockBrokerStandIn m_broker;
    std::filesystem::path m_caFile;
};

// Zeroes the whole field, then copies at most N-1 bytes, so the field always ends in a zero byte
// and its padding is zero, which the memcmp checks depend on. With N=10 and "ABCDEFGHIJK", the
// field holds "ABCDEFGHI" and a zero.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace drvtest
