// The library end to end against the stand-in broker, as a host uses it: only the exported C
// functions and the callback slots, with a host thread that owns the session and pumps the
// callbacks while the test drives the exports from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DRVDLL.h"
#include "DRVMailbox.h"
#include "DRVTestSupport.h"
#include "testing/stockbroker/StockBrokerPayloads.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

using testing_support::FieldPayload;
using testing_support::StockBrokerStandIn;
using testing_support::StreamFrame;

// The host's thread: it opens the session, so the library delivers every callback to it, and it
// pumps them until it is stopped.
class HostThread {
public:
    // The thread starts in this initializer. m_lock, m_tasks and m_stop are declared before
    // m_thread, so they are already built when Loop first reads them.
    HostThread() : m_thread([this] { Loop(); }) {}
    // Loop only sees the stop flag between passes. A task queued by Run after this point would
    // never run, and its caller would wait forever, so Run must not be called once destruction has
    // begun.
    ~HostThread() {
        m_stop.store(true);
        m_thread.join();
    }

    // Runs the task on the host thread and waits for it.
    void Run(std::function<void()> task) {
        // The wrapper sets the promise on the host thread once the task has finished. Capturing
        // task and done by reference holds because this call blocks on the future until then.
        std::promise<void> done;
        {
            std::lock_guard guard(m_lock);
            m_tasks.push_back([&] {
                task();
                done.set_value();
            });
        }
        done.get_future().wait();
    }
    std::thread::id Id() const { return m_thread.get_id(); }

private:
    // Each pass swaps the queue out under the lock and runs the tasks outside it, so Run on
    // another thread is not blocked while a task executes. It then pumps callbacks, which the
    // library delivers on this thread because it opened the session. The 1 ms sleep bounds how
    // long a queued task or callback waits.
    void Loop() {
        while (!m_stop.load()) {
            std::deque<std::function<void()>> tasks;
            {
                std::lock_guard guard(m_lock);
                tasks.swap(m_tasks);
            }
            for (auto& task : tasks)
                task();
            DRVPumpCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// What the callbacks brought, and whether each came on the host thread.
struct Seen {
    // Guards every field below it; the test thread reads them under this lock, as in the blocks
    // that follow each WaitFor.
    std::mutex lock;
    std::condition_variable changed;
    // Set by the test to the host thread's id before any callback can arrive; Record compares each
    // callback's thread against it.
    std::thread::id host;
    // Sticky: once any callback runs on another thread it stays true.
    bool offHost = false;
    std::vector<int> statuses;
    std::vector<DRVL1Quote> quotes;
    std::vector<std::vector<TAPIBar>> bars;
    std::vector<std::pair<std::string, std::string>> acks;
    std::vector<std::vector<OrderStatusRecord>> orders;
    std::vector<std::vector<FillRecord>> fills;
    std::vector<BalancesRecord> balances;
    std::vector<std::vector<PositionRecord>> positions;

    // Applies the change and updates offHost under the lock, then notifies after releasing it, so
    // a woken waiter does not immediately block on a lock still held.
    template <class Change>
    void Record(Change change) {
        {
            std::lock_guard guard(lock);
            offHost = offHost || std::this_thread::get_id() != host;
            change();
        }
        changed.notify_all();
    }
    // Returns the predicate's last value: true as soon as it holds, false once the timeout passes.
    // The predicate runs with lock held, so it must not take the lock again; HasStatus reads
    // statuses directly for that reason.
    template <class Predicate>
    bool WaitFor(Predicate predicate, std::chrono::milliseconds timeout = testing_support::kEventBound) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, timeout, predicate);
    }
};
// Callbacks are plain function pointers with no user argument, so they reach the fixture's Seen
// through this global. It is set in SetUp and cleared in TearDown.
Seen* g_seen = nullptr;

void OnStatus(int32_t, int32_t, int32_t, int32_t status) {
    g_seen->Record([&] { g_seen->statuses.push_back(status); });
}
void OnQuote(int32_t, int32_t, DRVL1Quote quote) {
    g_seen->Record([&] { g_seen->quotes.push_back(quote); });
}
// A negative count is clamped to zero, so the range never has its end before its begin.
void OnBackfill(int32_t, int32_t, const char*, int32_t count, const TAPIBar* bars, const char*) {
    g_seen->Record([&] { g_seen->bars.emplace_back(bars, bars + std::max(count, 0)); });
}
void OnAck(int32_t, int32_t, const char* kind, const char* text) {
    g_seen->Record([&] { g_seen->acks.emplace_back(kind, text); });
}
void OnOrderStatus(int32_t, int32_t, int32_t orderCount, const OrderStatusRecord* orders, int32_t fillCount,
                   const FillRecord* fills) {
    g_seen->Record([&] {
        // Both arrays are copied into vectors inside the callback, so the checks after it returns
        // do not read the pointers the library passed.
        g_seen->orders.emplace_back(orders, orders + orderCount);
        g_seen->fills.emplace_back(fills, fills + fillCount);
    });
}
void OnBalances(int32_t, int32_t, BalancesRecord balances) {
    g_seen->Record([&] { g_seen->balances.push_back(balances); });
}
void OnPositions(int32_t, int32_t, int32_t count, const PositionRecord* positions) {
    g_seen->Record([&] { g_seen->positions.emplace_back(positions, positions + count); });
}

// Casts any callback signature to the generic slot type. The cast itself checks nothing, so the
// slot named in DRVSetCallback must match the function's real signature.
template <class Proc>
DRVCallbackProc Slot(Proc proc) {
    return reinterpret_cast<DRVCallbackProc>(proc);
}

class EndToEndTest : public drvtest::DrvTest {
protected:
    // Publishes m_seen before any session exists. It also loads the broker's demo data and writes
    // the broker's certificate to a file that DRVSetCAFile is pointed at.
    void SetUp() override {
        DrvTest::SetUp();
        g_seen = &m_seen;
        m_broker.AddDemoData();
        m_caFile = m_dir / "broker-ca.pem";
        std::ofstream(m_caFile) << m_broker.CertificatePem();
    }
    // g_seen is cleared only after the base TearDown, so a callback reached during that cleanup
    // still finds m_seen.
    void TearDown() override {
        DrvTest::TearDown();
        g_seen = nullptr;
    }

    // Reads statuses without locking: its callers are WaitFor predicates, which already hold
    // m_seen.lock.
    bool HasStatus(int status) {
        return std::find(m_seen.statuses.begin(), m_seen.statuses.end(), status) != m_seen.statuses.end();
    }

    Seen m_seen;
    StockBrokerStandIn m_broker;
    std::filesystem::path m_caFile;
};

TEST_F(EndToEndTest, LogInStreamHistoryOrderStatusBalancesAndLogOut) {
    // The mailbox must start with no thread objects, so nothing left by an earlier test is
    // registered.
    ASSERT_EQ(DRVMailbox::Instance().ThreadObjectCount(), 0);
    HostThread host;
    m_seen.host = host.Id();
    DRVSessionHandle h = 0;
    // Opening the session on the host thread makes that thread the one callbacks are delivered to.
    // From here on the test drives the exports from its own thread.
    host.Run([&] { h = DRVInitSession(5); });
    ASSERT_GT(h, 0);
    m_sessions.push_back(h);

    // Settings and the subscriber, from the test's thread.
    ASSERT_EQ(DRVSetLoginSite(h, m_broker.TradingHost().c_str()), 0);
    ASSERT_EQ(DRVSetCAFile(h, m_caFile.c_str()), 0);
    ASSERT_EQ(DRVSetSourceApp(h, "KOV"), 0);
    ASSERT_EQ(DRVSetLoginInfo(h, "demo", "demo"), 0);
    const DRVSubscriberId sub = DRVRegisterSubscriber(h, 7, 8);
    ASSERT_GE(sub, 0);
    ASSERT_EQ(DRVSetCallback(h, sub, DRV_CB_STATUS, Slot(&OnStatus)), 0);
    ASSERT_EQ(DRVSetCallback(h, sub, DRV_CB_L1_QUOTE, Slot(&OnQuote)), 0);
    ASSERT_EQ(DRVSetCallback(h, sub, DRV_CB_BACKFILL, Slot(&OnBackfill)), 0);
    ASSERT_EQ(DRVSetCallback(h, sub, DRV_CB_ORDER_ACK, Slot(&OnAck)), 0);
    ASSERT_EQ(DRVSetCallback(h, sub, DRV_CB_ORDER_STATUS, Slot(&OnOrderStatus)), 0);
    ASSERT_EQ(DRVSetCallback(h, sub, DRV_CB_BALANCES, Slot(&OnBalances)), 0);
    ASSERT_EQ(DRVSetCallback(h, sub, DRV_CB_POSITIONS, Slot(&OnPositions)), 0);

    // Log-in and the streaming connection.
    ASSERT_EQ(DRVStart(h), 0);
    // DRVStart returns before log-in finishes. The LOGGED_IN status arrives later through the host
    // thread's pump, and only then is DRVIsLoggedIn expected to say 1.
    ASSERT_TRUE(m_seen.WaitFor([&] { return HasStatus(DRV_STATUS_LOGGED_IN); }));
    EXPECT_EQ(DRVIsLoggedIn(h), 1);
    ASSERT_EQ(m_broker.LiveSessions().size(), 1u);

    // A level-1 subscription: the streaming request names the symbol, and a frame reaches slot 7.
    ASSERT_EQ(DRVSubscribe(h, sub, "IBM", 1), 1);
    // Waits until the broker has received a streaming request naming IBM under QUOTE and has a
    // stream open, so the frame below has a stream to travel on.
    ASSERT_TRUE(drvtest::PumpUntil([&] {
        for (const auto& request : m_broker.StreamRequests())
            for (const auto& item : request.items)
                if (item.service == "QUOTE" &&
                    std::find(item.symbols.begin(), item.symbols.end(), "IBM") != item.symbols.end())
                    return m_broker.OpenStreams() > 0;
        return false;
    }));
    FieldPayload quote;
    // Fields 1 to 3 are read back below as bid, ask and last. The values are exactly representable
    // in single precision, so the doubles compare equal.
    quote.Text(0, "IBM").Real(1, 141.25f).Real(2, 141.5f).Real(3, 141.375f).Int(4, 300).Int(5, 400);
    // The subscription may replace a streaming request that had just been opened: the update is
    // sent again, as a quote stream keeps sending, until one arrives.
    const std::string frame = StreamFrame(1, quote.End());
    bool quoted = false;
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kEventBound;
    // Each try waits up to 200 ms for a quote; the loop as a whole gives up at kEventBound.
    while (!quoted && std::chrono::steady_clock::now() < deadline) {
        m_broker.StreamWrite(frame);
        quoted = m_seen.WaitFor([&] { return !m_seen.quotes.empty(); }, std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(quoted);
    {
        // The lock is needed because the host thread may still append quotes from the frames that
        // were sent again.
        std::lock_guard guard(m_seen.lock);
        const DRVL1Quote& q = m_seen.quotes.back();
        EXPECT_STREQ(q.symbol, "IBM");
        const double bid = q.bid, ask = q.ask, last = q.last;
        EXPECT_DOUBLE_EQ(bid, 141.25);
        EXPECT_DOUBLE_EQ(ask, 141.5);
        EXPECT_DOUBLE_EQ(last, 141.375);
    }
    EXPECT_TRUE(m_seen.WaitFor([&] { return HasStatus(DRV_STATUS_RUNNING); }));

    // History of the symbol through slot 1.
    ASSERT_EQ(DRVRequestBackfill(h, sub, "IBM", 5, 1), 0);
    ASSERT_TRUE(m_seen.WaitFor([&] { return !m_seen.bars.empty(); }));
    {
        std::lock_guard guard(m_seen.lock);
        ASSERT_FALSE(m_seen.bars.back().empty());
        // The demo history's values are not fixed here, so each bar is only checked for low not
        // above high.
        for (const TAPIBar& bar : m_seen.bars.back()) {
            const double low = bar.low, high = bar.high;
            EXPECT_LE(low, high);
        }
    }

    // An order, its acknowledgement, its status and the balances after it.
    ASSERT_EQ(DRVOrderCommand(
                  h, sub, 'S', 1,
                  "accountid=123456789~symbol=IBM~action=buy~ordtype=market~quantity=100~clientorderid=9"),
              0);
    ASSERT_TRUE(m_seen.WaitFor([&] { return !m_seen.acks.empty(); }));
    {
        std::lock_guard guard(m_seen.lock);
        // The acknowledgement echoes the client order id and adds the broker's order id 1001,
        // which the transactions request below names.
        EXPECT_EQ(m_seen.acks[0],
                  std::make_pair(std::string("ok"),
                                 std::string("clientorderid=9~orderid=1001~accountid=123456789~")));
    }
    ASSERT_EQ(DRVRequestTransactions(h, "123456789", "orderid=1001"), 0);
    ASSERT_TRUE(m_seen.WaitFor([&] { return !m_seen.orders.empty(); }));
    {
        std::lock_guard guard(m_seen.lock);
        ASSERT_EQ(m_seen.orders[0].size(), 1u);
        const OrderStatusRecord& order = m_seen.orders[0][0];
        EXPECT_STREQ(order.orderNumber, "1001");
        EXPECT_STREQ(order.displayStatus, "Filled");
        EXPECT_EQ(order.fillCount, 1);
        const double average = order.averageFillPrice, filled = order.filledQuantity;
        // 100 shares at 141.27 cost 14127, the amount the balances check below takes off the
        // account's 25000 cash.
        EXPECT_DOUBLE_EQ(average, 141.27);
        EXPECT_DOUBLE_EQ(filled, 100);
        ASSERT_EQ(m_seen.fills[0].size(), 1u);
        EXPECT_STREQ(m_seen.fills[0][0].orderNumber, "1001");
    }
    ASSERT_EQ(DRVRequestBalancesAndPositions(h, "123456789"), 0);
    // Waits on positions, not on balances. Exactly one balances record is then expected to be
    // there already, so balances must be delivered no later than positions.
    ASSERT_TRUE(m_seen.WaitFor([&] { return !m_seen.positions.empty(); }));
    {
        std::lock_guard guard(m_seen.lock);
        ASSERT_EQ(m_seen.balances.size(), 1u);
        EXPECT_STREQ(m_seen.balances[0].accountId, "123456789");
        const double cash = m_seen.balances[0].cashBalance.current;
        EXPECT_DOUBLE_EQ(cash, 25000.0 - 14127.0);
        ASSERT_EQ(m_seen.positions[0].size(), 1u);
        EXPECT_STREQ(m_seen.positions[0][0].symbol, "IBM");
        const double quantity = m_seen.positions[0][0].quantity;
        EXPECT_DOUBLE_EQ(quantity, 100);
    }

    // Log-out ends the broker's session and stops the worker.
    ASSERT_EQ(DRVLogout(h), 0);
    // Log-out completes asynchronously. Only after the LOGGED_OUT status has been seen is the
    // broker expected to hold no live session.
    ASSERT_TRUE(m_seen.WaitFor([&] { return HasStatus(DRV_STATUS_LOGGED_OUT); }));
    EXPECT_TRUE(m_broker.LiveSessions().empty());
    // DRVIsLoggedIn may still say 1 just after the status callback, so it is polled.
    ASSERT_TRUE(drvtest::PumpUntil([&] { return DRVIsLoggedIn(h) == 0; }));

    // Every callback ran on the host thread. The session ends while the host still pumps.
    EXPECT_FALSE(m_seen.offHost);
    // The session is ended on the test thread while the host thread is still pumping. m_sessions
    // is cleared because the handle no longer names a session.
    ASSERT_EQ(DRVTerminateSession(h), 0);
    m_sessions.clear();
    // -1 marks a handle that no longer names a session.
    EXPECT_EQ(DRVIsLoggedIn(h), -1);
}

}  // namespace
