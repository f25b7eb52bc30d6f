/*
 * Exercises the subscriber table and callback dispatch of a session opened through DrvTest. Plain
 * functions stand in for host callbacks and append each call, and its thread, to the global
 * g_seen. SetUp clears g_seen, so each case compares the exact sequence of calls. The cases cover
 * id reuse and table growth, slot validation, status fan-out in id order, failures inside
 * callbacks, per-subscriber copies of records, routing of order acknowledgements, entry logging,
 * and registration from within a callback.
 */
#include <stdexcept>
#include <thread>
#include <vector>

#include "DRVTestSupport.h"

namespace {

using drvtest::DrvTest;
using drvtest::SessionOf;

struct Seen {
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
};
// The callbacks are bare function pointers with no context argument, so they can only record into
// a global.
Seen g_seen;

// The first argument is the value passed to DRVRegisterSubscriber, which is what identifies the
// subscriber in each recorded line.
void RecordStatus(int32_t v1, int32_t, int32_t previous, int32_t next) {
    g_seen.calls.push_back("status " + std::to_string(v1) + " " + std::to_string(previous) + "->" +
                           std::to_string(next));
    g_seen.threads.push_back(std::this_thread::get_id());
}

void FailingMessage(int32_t v1, int32_t, const char*) {
    g_seen.calls.push_back("message " + std::to_string(v1));
    throw std::runtime_error("host failed");
}

void RecordMessage(int32_t v1, int32_t, const char* text) {
    g_seen.calls.push_back("message " + std::to_string(v1) + " " + text);
}

void FailingPositions(int32_t v1, int32_t, int32_t, const PositionRecord*) {
    g_seen.calls.push_back("positions " + std::to_string(v1));
    throw std::runtime_error("positions failed");
}

void ScribblingPositions(int32_t v1, int32_t, int32_t count, const PositionRecord* records) {
    // Const is cast away so the callback can overwrite the first byte. Later checks then show
    // whether that write reaches the caller's array or the next subscriber.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<PositionRecord*>(records));
    g_seen.calls.push_back("positions " + std::to_string(v1) + " count " + std::to_string(count) + " first " +
                           std::to_string(bytes[0]));
    bytes[0] = 0xEE;
}

void RecordAck(int32_t v1, int32_t, const char* kind, const char* text) {
    g_seen.calls.push_back("ack " + std::to_string(v1) + " [" + kind + "] [" + text + "]");
}

class Subscribers : public DrvTest {
protected:
    void SetUp() override {
        DrvTest::SetUp();
        g_seen = {};
        m_handle = OpenSession(1);
        m_session = SessionOf(m_handle);
    }
    void TearDown() override {
        m_session.reset();
        DrvTest::TearDown();
    }
    // The third argument is always 0 here. The result is the subscriber id or an error code.
    int Register(int32_t v1) { return DRVRegisterSubscriber(m_handle, v1, 0); }
    // Set asserts success, so it is used only where the slot is expected to be stored.
    void Set(int id, int slot, auto procedure) {
        ASSERT_EQ(DRVSetCallback(m_handle, id, slot, reinterpret_cast<DRVCallbackProc>(procedure)), 0);
    }

    DRVSessionHandle m_handle = 0;
    std::shared_ptr<TDRVAPI> m_session;
};

TEST_F(Subscribers, IdsAreLowestFreeSlotsAndTheTableGrowsByTwenty) {
    EXPECT_EQ(Register(100), 0);
    // Freeing id 0 makes it the lowest free slot again, so the next registration takes it.
    EXPECT_EQ(DRVUnregisterSubscriber(m_handle, 0), 0);
    EXPECT_EQ(Register(101), 0);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(Register(100 + i), i);
    EXPECT_EQ(m_session->Subscribers().Length(), 10);
    // The eleventh registration finds the table of 10 full, and the table grows to 30.
    EXPECT_EQ(Register(200), 10);
    EXPECT_EQ(m_session->Subscribers().Length(), 30);
    EXPECT_EQ(DRVUnregisterSubscriber(m_handle, 4), 0);
    EXPECT_EQ(DRVUnregisterSubscriber(m_handle, 4), 0);  // not registered: nothing changes
    EXPECT_EQ(DRVUnregisterSubscriber(m_handle, 999), 0);
    // Id 4, freed above, is now the lowest free slot, so it is given out before 11.
    EXPECT_EQ(Register(300), 4);
}

TEST_F(Subscribers, CallbackSlotsAreCheckedAndClearedOnUnregistration) {
    const int id = Register(1);
    EXPECT_EQ(DRVSetCallback(m_handle, id, 0, reinterpret_cast<DRVCallbackProc>(&RecordStatus)), 0);
    // Slots 0 and 22 return 0 but store nothing, as the empty status list on the next line shows.
    EXPECT_EQ(DRVSetCallback(m_handle, id, 22, reinterpret_cast<DRVCallbackProc>(&RecordStatus)), 0);
    EXPECT_TRUE(m_session->Subscribers().WithSlot(DRV_CB_STATUS).empty());
    EXPECT_EQ(
        DRVSetCallback(m_handle, id + 1, DRV_CB_STATUS, reinterpret_cast<DRVCallbackProc>(&RecordStatus)),
        DRV_ERR_CONDITION);
    EXPECT_EQ(DRVSetCallback(m_handle, -1, DRV_CB_STATUS, nullptr), DRV_ERR_CONDITION);
    Set(id, DRV_CB_STATUS, &RecordStatus);
    EXPECT_EQ(m_session->Subscribers().WithSlot(DRV_CB_STATUS).size(), 1u);

    ASSERT_EQ(DRVUnregisterSubscriber(m_handle, id), 0);
    // The re-registered id starts with empty slots, so no stale callback survives unregistration.
    EXPECT_EQ(Register(2), id);
    EXPECT_TRUE(m_session->Subscribers().WithSlot(DRV_CB_STATUS).empty());
    EXPECT_NE(Log().find("SETCALLBACK " + std::to_string(id) + " 10 "), std::string::npos);
}

TEST_F(Subscribers, StatusChangesReachEverySubscriberInIdOrderOnce) {
    Set(Register(1), DRV_CB_STATUS, &RecordStatus);
    // This subscriber is skipped by the status dispatch because its slot is empty.
    Register(2);  // no status procedure
    Set(Register(3), DRV_CB_STATUS, &RecordStatus);
    m_session->SetStatus(DRV_STATUS_LOGGING_IN);
    m_session->SetStatus(DRV_STATUS_LOGGING_IN);  // unchanged: no call, no line
    // Only ids 1 and 3 are called, in that order. The change from 1 to 2 is the Idle-to-Logging-In
    // change named in the log.
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"status 1 1->2", "status 3 1->2"}));
    const std::string log = Log();
    EXPECT_NE(log.find("Status Change: Idle --> Logging In"), std::string::npos);
    EXPECT_EQ(log.find("Status Change: Logging In --> Logging In"), std::string::npos);
}

TEST_F(Subscribers, LostConnectionPingsEverySubscriberAfterTheStatusCalls) {
    const int a = Register(1);
    Set(a, DRV_CB_STATUS, &RecordStatus);
    Set(
        a, DRV_CB_PING, +[](int32_t v1, int32_t, int32_t ping) {
            g_seen.calls.push_back("ping " + std::to_string(v1) + " " +
                                   std::string(1, static_cast<char>(ping & 0xFF)));
        });
    m_session->SetStatus(DRV_STATUS_CHUNK_TIMEOUT);
    // The status call comes first, then a ping carrying 'R'. Only the low byte of the ping
    // argument is the character.
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"status 1 1->8", "ping 1 R"}));
}

TEST_F(Subscribers, FailuresEndSomeDeliveriesButNotOthers) {
    const int a = Register(1);
    const int b = Register(2);
    Set(a, DRV_CB_MESSAGE, &FailingMessage);
    Set(b, DRV_CB_MESSAGE, &RecordMessage);
    Set(a, DRV_CB_POSITIONS, &FailingPositions);
    Set(b, DRV_CB_POSITIONS, &ScribblingPositions);
    m_session->CallMessageCallback("hello");
    // Only the first byte is 7 and the rest are zero; each record is taken as 256 bytes here.
    unsigned char records[2 * 256] = {7};
    m_session->CallPositionsCallback(2, reinterpret_cast<const PositionRecord*>(records));
    // Subscriber 2 still gets the message after 1 throws, but the positions dispatch stops at the
    // throw, so 2 is never called.
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"message 1", "message 2 hello", "positions 1"}));
    EXPECT_NE(Log().find("EXCEPTION in TDRVAPI.CallMessageCallback host failed"), std::string::npos);
    EXPECT_NE(Log().find("EXCEPTION in TDRVAPI.CallPositionsCallback positions failed"), std::string::npos);
}

TEST_F(Subscribers, EachSubscriberGetsItsOwnCopyOfRecords) {
    Set(Register(1), DRV_CB_POSITIONS, &ScribblingPositions);
    Set(Register(2), DRV_CB_POSITIONS, &ScribblingPositions);
    unsigned char records[256] = {7};
    m_session->CallPositionsCallback(1, reinterpret_cast<const PositionRecord*>(records));
    EXPECT_EQ(g_seen.calls,
              (std::vector<std::string>{"positions 1 count 1 first 7", "positions 2 count 1 first 7"}));
    // Both callbacks saw 7 although the first wrote 0xEE, and the caller's array is unchanged, so
    // each call got its own copy.
    EXPECT_EQ(records[0], 7);
}

TEST_F(Subscribers, OrderAcknowledgementGoesToItsSubscriberTrimmed) {
    const int a = Register(1);
    const int b = Register(2);
    Set(a, DRV_CB_ORDER_ACK, &RecordAck);
    Set(b, DRV_CB_ORDER_ACK, &RecordAck);
    // Only subscriber b is called, and spaces around both strings are trimmed. The call for b + 5
    // reaches no one because no such id is registered.
    m_session->CallOrderAckCallback(b, "  OK ", " orderid=42~  ");
    m_session->CallOrderAckCallback(b + 5, "OK", "nobody");
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"ack 2 [OK] [orderid=42~]"}));
    EXPECT_NE(Log().find("CALLING ORDERACK CALLBACK: OK orderid=42~ ENDED"), std::string::npos);
}

TEST_F(Subscribers, DispatchersLogTheirEntryAlsoWithoutReceivers) {
    Register(1);  // registered, no procedure in any slot
    m_session->CallMessageCallback("x");
    m_session->CallPandLCallback("A1", 1, 2, 3);
    m_session->CallPingCallback('G');
    const std::string log = Log();
    EXPECT_NE(log.find("-> CallMessageCallback"), std::string::npos);
    EXPECT_NE(log.find("-> CallPandLCallback"), std::string::npos);
    // The message and P&L dispatchers log their entry even with no procedure set; the ping
    // dispatcher does not.
    EXPECT_EQ(log.find("-> CallPingCallback"), std::string::npos);  // the ping dispatcher logs no entry
}

TEST_F(Subscribers, InsideCallbackOperationsWarnAndGoOn) {
    const int a = Register(1);
    // The + lambda cannot capture, so the handle is passed through a static.
    static DRVSessionHandle handle;
    handle = m_handle;
    Set(
        a, DRV_CB_MESSAGE, +[](int32_t, int32_t, const char*) {
            g_seen.calls.push_back("registered " + std::to_string(DRVRegisterSubscriber(handle, 5, 5)));
        });
    m_session->CallMessageCallback("x");
    // Registering inside the callback still succeeds and gets id 1, the lowest free slot.
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"registered 1"}));
    // The inside-callback state is cleared once the dispatch returns.
    EXPECT_FALSE(m_session->InsideCallback());
    EXPECT_NE(Log().find("WARNING: RegSub is called from inside a callback!"), std::string::npos);
}

}  // namespace
