#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "DRVReaper.h"
#include "DRVTestSupport.h"
#include "testing/Eventually.h"

namespace {

using drvtest::DrvTest;
using drvtest::PumpUntil;
using testing_support::Eventually;

// A thread that owns the mailbox (it holds the first thread object) and pumps it until told to stop.
class HarnessThread {
public:
    explicit HarnessThread(bool pumping = true) : m_pumping(pumping) {
        m_thread = std::thread([this] {
            DRVThreadObject owner;
            m_id = std::this_thread::get_id();
            m_ready.store(true);
            while (!m_stop.load()) {
                if (m_pumping.load())
                    DRVMailbox::Instance().Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        while (!m_ready.load())
            std::this_thread::yield();
    }
    ~HarnessThread() {
        m_stop.store(true);
        m_thread.join();
    }
    std::thread::id Id() const { return m_id; }
    void SetPumping(bool pumping) { m_pumping.store(pumping); }

private:
    std::atomic<bool> m_pumping;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_stop{false};
    std::thread::id m_id;
    std::thread m_thread;
};

class Mailbox : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DRVMailbox::Instance().ThreadObjectCount(), 0); }
    void TearDown() override { DRVMailbox::Instance().SetNotify(nullptr, nullptr); }
};

TEST_F(Mailbox, ProducerWaitsWhileTheOwnerThreadRunsTheProcedure) {
    HarnessThread harness;
    std::thread::id ranOn;
    bool finished = false;
    EXPECT_TRUE(DRVMailbox::Instance().Deliver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ranOn = std::this_thread::get_id();
        finished = true;
    }));
    EXPECT_TRUE(finished);  // Deliver returned only after the procedure
    EXPECT_EQ(ranOn, harness.Id());
    EXPECT_EQ(DRVMailbox::Instance().Pump(), -1);  // not the delivery thread
    EXPECT_FALSE(DRVMailbox::Instance().OnDeliveryThread());
}

TEST_F(Mailbox, OnTheOwnerThreadProceduresRunInlineAndNest) {
    DRVThreadObject owner;  // this thread is the first
    std::thread::id outer;
    std::thread::id inner;
    EXPECT_TRUE(DRVMailbox::Instance().Deliver([&] {
        outer = std::this_thread::get_id();
        DRVMailbox::Instance().Deliver([&] { inner = std::this_thread::get_id(); });
    }));
    EXPECT_EQ(outer, std::this_thread::get_id());
    EXPECT_EQ(inner, std::this_thread::get_id());
    EXPECT_EQ(DRVMailbox::Instance().Pump(), 0);
}

TEST_F(Mailbox, FailureIsRaisedAgainInTheProducer) {
    HarnessThread harness;
    EXPECT_THROW(DRVMailbox::Instance().Deliver([] { throw std::runtime_error("in host"); }),
                 std::runtime_error);
    // The owner goes on delivering.
    int value = 0;
    DRVMailbox::Instance().Deliver([&] { value = 5; });
    EXPECT_EQ(value, 5);
}

TEST_F(Mailbox, GivingUpWithdrawsAProcedureThatHasNotStarted) {
    HarnessThread harness(false);  // never pumps
    std::atomic<bool> ending{false};
    std::atomic<bool> ran{false};
    auto producer = std::async(std::launch::async, [&] {
        return DRVMailbox::Instance().Deliver([&] { ran.store(true); }, [&] { return ending.load(); });
    });
    // Nobody pumps: the producer waits, as a short look shows.
    EXPECT_EQ(producer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    ending.store(true);
    ASSERT_EQ(producer.wait_for(testing_support::kEventBound), std::future_status::ready);
    EXPECT_FALSE(producer.get());
    harness.SetPumping(true);
    // A withdrawn procedure never runs; the pump would run it at once, so a short look shows it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran.load());
}

TEST_F(Mailbox, NotifyIsCalledForEveryWaitingProcedure) {
    HarnessThread harness;
    static std::atomic<int> notified{0};
    notified.store(0);
    DRVSetPumpNotify(
        +[](void* context) { static_cast<std::atomic<int>*>(context)->fetch_add(1); }, &notified);
    DRVMailbox::Instance().Deliver([] {});
    DRVMailbox::Instance().Deliver([] {});
    EXPECT_EQ(notified.load(), 2);
}

TEST_F(Mailbox, TheNextFirstThreadObjectTakesOverDelivery) {
    {
        HarnessThread first;
        std::thread::id ranOn;
        DRVMailbox::Instance().Deliver([&] { ranOn = std::this_thread::get_id(); });
        EXPECT_EQ(ranOn, first.Id());
    }
    EXPECT_EQ(DRVMailbox::Instance().ThreadObjectCount(), 0);
    DRVThreadObject second;
    EXPECT_TRUE(DRVMailbox::Instance().OnDeliveryThread());
}

// Sessions: the worker's callbacks reach the thread that created the session.
class MailboxSessions : public DrvTest {};

std::atomic<int> g_statusCalls{0};
std::atomic<bool> g_onCreator{false};
std::thread::id g_creator;
DRVSessionHandle g_endingHandle = 0;

TEST_F(MailboxSessions, WorkerStatusChangesArriveOnTheCreatorThread) {
    g_creator = std::this_thread::get_id();
    g_statusCalls.store(0);
    g_onCreator.store(false);
    const DRVSessionHandle h = OpenSession(1);
    const int id = DRVRegisterSubscriber(h, 1, 2);
    ASSERT_EQ(DRVSetCallback(h, id, DRV_CB_STATUS,
                             reinterpret_cast<DRVCallbackProc>(+[](int32_t, int32_t, int32_t, int32_t) {
                                 g_onCreator.store(std::this_thread::get_id() == g_creator);
                                 g_statusCalls.fetch_add(1);
                             })),
              0);
    ASSERT_EQ(DRVStart(h), 0);
    // The worker's log-in reports Logging In, then Login Failed, delivered here while pumping.
    EXPECT_TRUE(PumpUntil([&] { return g_statusCalls.load() >= 2; }));
    EXPECT_TRUE(g_onCreator.load());
    EXPECT_EQ(DRVGetStreamStatus(h), DRV_STATUS_LOGIN_FAILED);
    // The stop is carried out with a change back to Idle.
    ASSERT_EQ(DRVStop(h), 0);
    EXPECT_TRUE(
        PumpUntil([&] { return DRVGetStreamStatus(h) == DRV_STATUS_IDLE && g_statusCalls.load() >= 3; }));
}

TEST_F(MailboxSessions, CallbackThatEndsItsOwnSessionDoesNotHang) {
    g_statusCalls.store(0);
    const DRVSessionHandle h = OpenSession(1);
    g_endingHandle = h;
    const int id = DRVRegisterSubscriber(h, 1, 2);
    drvtest::SessionOf(h)->SetStatus(DRV_STATUS_RUNNING);
    ASSERT_EQ(DRVSetCallback(h, id, DRV_CB_STATUS,
                             reinterpret_cast<DRVCallbackProc>(+[](int32_t, int32_t, int32_t, int32_t) {
                                 g_statusCalls.fetch_add(1);
                                 DRVTerminateSession(g_endingHandle);
                             })),
              0);
    // Longer than the test waits: a session that waited for its worker to the limit shows as late.
    drvtest::SessionOf(h)->Limits().terminateWait = 2 * testing_support::kEventBound;
    ASSERT_EQ(DRVStart(h), 0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(DRVStop(h), 0);
    EXPECT_TRUE(PumpUntil([&] { return g_statusCalls.load() == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound);
    EXPECT_EQ(DRVGetStreamStatus(h), DRV_ERR_NO_SESSION);
    EXPECT_TRUE(Eventually([] { return DRVReaper::Instance().Pending() == 0; }));
}

TEST_F(MailboxSessions, EndingASessionWhoseHostDoesNotPumpDoesNotHang) {
    // The delivery thread is a harness that stops pumping; the session lives on this thread.
    HarnessThread harness(false);
    g_statusCalls.store(0);
    const DRVSessionHandle h = OpenSession(1);
    const int id = DRVRegisterSubscriber(h, 1, 2);
    ASSERT_EQ(DRVSetCallback(h, id, DRV_CB_STATUS,
                             reinterpret_cast<DRVCallbackProc>(
                                 +[](int32_t, int32_t, int32_t, int32_t) { g_statusCalls.fetch_add(1); })),
              0);
    harness.SetPumping(true);
    drvtest::SessionOf(h)->SetStatus(DRV_STATUS_RUNNING);
    harness.SetPumping(false);
    // Longer than the test waits: an ending that waited for the delivery to the limit shows as late.
    drvtest::SessionOf(h)->Limits().terminateWait = 2 * testing_support::kEventBound;
    ASSERT_EQ(DRVStart(h), 0);
    ASSERT_EQ(DRVStop(h), 0);  // the worker now waits to deliver Running -> Idle
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DRVTerminateSession(h), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound);
    EXPECT_EQ(g_statusCalls.load(), 1);
}

}  // namespace
