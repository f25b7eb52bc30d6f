/*
 * Checks the registered window messages. Each registration constant must equal its literal text,
 * register to a nonzero number, and give the same number from plat::RegisterWindowMessage on every
 * thread. No two messages may share a number. It also posts through plat::MessageBus to a window
 * whose loop runs on another thread, to see that the payload travels as an owned copy and is
 * destroyed when the post fails. Last, it checks the helpers that pack and unpack message
 * parameters.
 */
#include "foundation/RegisteredMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/MessageBus.h"
#include "testing/RecordingSink.h"

namespace {

// Keeps the number, the registration constant and the literal apart, so a change to the constant
// shows as a mismatch against the literal.
struct Registered {
    UINT number;
    std::string_view registration;
    const char* exact;
};

// The registration strings as the other programs of the desktop register them.
const Registered kMessages[] = {
    {UWM_UPDATE_SPLASH, foundation::registration::UWM_UPDATE_SPLASH,
     "UWM_UPDATE_SPLASH-{7AF4D387-2B1A-4a71-855C-03620A8AAE95}"},
    {RWM_QMD_REQUEST, foundation::registration::RWM_QMD_REQUEST,
     "RWM_QMD_REQUEST-{8e7fa3f8-e7d6-4da0-9a9c-5fb98d6826ef}"},
    {RWM_QMD_RESPOND_LOGON, foundation::registration::RWM_QMD_RESPOND_LOGON,
     "RWM_QMD_RESPOND_LOGON-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}"},
    {RWM_QMD_RESPOND_SOFTWARE_UPDATE, foundation::registration::RWM_QMD_RESPOND_SOFTWARE_UPDATE,
     "RWM_QMD_RESPOND_SOFTWARE_UPDATE-{B793F342-799C-4726-8F44-18641061619E}"},
    {RWM_QMD_RESPOND_PULSE, foundation::registration::RWM_QMD_RESPOND_PULSE,
     "RWM_QMD_RESPOND_PULSE-{55D84E26-EDEC-4ba0-A82F-50A5E3B7D691}"},
    {RWM_SYMBOL_ERROR, foundation::registration::RWM_SYMBOL_ERROR,
     "RWM_SYMBOL_ERROR-{259E143A-4578-4441-8B29-DB5397424C1A}"},
    {RWM_KILL_NOOP_TIMER, foundation::registration::RWM_KILL_NOOP_TIMER,
     "RWM_KILL_NOOP_TIMER-{B0EB8C0B-C22A-4722-8F9A-32DD6E80F5BF}"},
    {RWM_QMDAPI_DRAWN_DATA_CHANGED, foundation::registration::RWM_QMDAPI_DRAWN_DATA_CHANGED,
     "RWM_QMDAPI_DRAWN_DATA_CHANGED-{D30A9A44-FC7F-4877-8AFE-981B5398251B}"},
    {RWM_QMDAPI_DRAWN_QUOTE_CHANGED, foundation::registration::RWM_QMDAPI_DRAWN_QUOTE_CHANGED,
     "RWM_QMDAPI_DRAWN_QUOTE_CHANGED-{FD70BD2C-8589-437d-B3EC-7E6FBB84FCEA}"},
    {RWM_REBUILT_CHART, foundation::registration::RWM_REBUILT_CHART,
     "RWM_REBUILT_CHART-{8fa96261-b8c8-436d-8c40-64b667dac876}"},
    {RWM_REQUEST_GVX_DAILY, foundation::registration::RWM_REQUEST_GVX_DAILY,
     "RWM_REQUEST_GVX_DAILY-{0D584098-2363-4485-8569-D9DDF4B980AC}"},
    {RWM_QMDAPI_ACCOUNTING_TABLE_MSG, foundation::registration::RWM_QMDAPI_ACCOUNTING_TABLE_MSG,
     "RWM_QMDAPI_ACCOUNTING_TABLE_MSG-{127480A5-1995-49bd-A557-7B8AD83121DC}"},
    {RWM_API_RESPOND_LOGON, foundation::registration::RWM_API_RESPOND_LOGON,
     "RWM_API_RESPOND_LOGON-{E5103156-E555-4e9e-8EA5-C3DD407D5B65}"},
    {RWM_API_ORDERS_CHANGED, foundation::registration::RWM_API_ORDERS_CHANGED,
     "RWM_API_ORDERS_CHANGED-{A6EF89E1-8476-473c-A5CA-DF5FB8B48850}"},
    {RWM_API_STATUS_CHANGED, foundation::registration::RWM_API_STATUS_CHANGED,
     "RWM_API_STATUS_CHANGED-{6ACB18EF-DAE0-46af-8CCB-EA219D40D0DC}"},
    {RWM_API_RE_REQUEST, foundation::registration::RWM_API_RE_REQUEST,
     "RWM_API_RE_REQUEST-{719822F6-0106-47ed-8AFF-CFB38679E6CB}"},
    {RWM_API_DOM_UPDATE, foundation::registration::RWM_API_DOM_UPDATE,
     "RWM_API_DOM_UPDATE-{EC6F8752-904A-45b1-96E3-ABA2CF0613A6}"},
    {RWM_API_CHECK_LOCAL_ORDERS, foundation::registration::RWM_API_CHECK_LOCAL_ORDERS,
     "RWM_API_CHECK_LOCAL_ORDERS-{E8B420F7-E6E2-4d1b-B20E-29BA293E1412}"},
    {RWM_API_SYMBOLS_LIST, foundation::registration::RWM_API_SYMBOLS_LIST,
     "RWM_API_SYMBOLS_LIST-{1E1F6C83-04B5-496d-8388-F3EAAA2CDAA1}"},
    {RWM_API_CHARTS_LIST, foundation::registration::RWM_API_CHARTS_LIST,
     "RWM_API_CHARTS_LIST-{6BF5704A-8BA8-41bd-AFB7-73B88CE018B1}"},
    {RWM_DRV_UPDATE, foundation::registration::RWM_DRV_UPDATE,
     "RWM_DRV_UPDATE-{D56139BC-AE7F-4c95-B89B-2C8B474BA97D}"},
    {RWM_DRV_UPDATE_TRANSACTIONS, foundation::registration::RWM_DRV_UPDATE_TRANSACTIONS,
     "RWM_DRV_UPDATE_TRANSACTIONS-{8EE12CBC-13B2-4995-9FBB-1B2057D99030}"},
    {RWM_DRV_NEXT_HISTORY_REQ, foundation::registration::RWM_DRV_NEXT_HISTORY_REQ,
     "RWM_DRV_NEXT_HISTORY_REQ-{5ED5CA67-2AC5-4efb-83EB-D0A00511C80B}"},
    {RWM_REFRESH_AP, foundation::registration::RWM_REFRESH_AP,
     "RWM_REFRESH_AP-{164B0E2E-2F91-421f-83A1-1172AF34F098}"},
    {RWM_TOGGLE_AP, foundation::registration::RWM_TOGGLE_AP,
     "RWM_TOGGLE_AP-{E63799B3-422E-49b3-990F-5548A66DDB1B}"},
    {RWM_DELETE_CHART, foundation::registration::RWM_DELETE_CHART,
     "RWM_DELETE_CHART-{e07e6d78-fa09-40d1-ae95-8217bb8e7afd}"},
    {RWM_MSG_SPLITTER_MOVED, foundation::registration::RWM_MSG_SPLITTER_MOVED,
     "RWM_MSG_SPLITTER_MOVED-{0BA7E721-02DE-4d89-A4D9-003A78032CAB}"},
    {DISPLAY_STATUS, foundation::registration::DISPLAY_STATUS,
     "DISPLAY_STATUS-{624D906D-6530-4115-83B3-C25314BFF08E}"},
    {END_DOWNLOAD, foundation::registration::END_DOWNLOAD,
     "END_DOWNLOAD-{75F5488C-4593-4aba-B413-9C12EEECC2FA}"},
    {RWM_QMD_RESPOND_SYMBOLSPEC, foundation::registration::RWM_QMD_RESPOND_SYMBOLSPEC,
     "RWM_QMD_RESPOND_SYMBOLSPEC-{e9b3e1cf-acc5-43f1-ac1a-39aeed396602}"},
    {RWM_QMD_RESPOND_SYMBOLLOOKUP, foundation::registration::RWM_QMD_RESPOND_SYMBOLLOOKUP,
     "RWM_QMD_RESPOND_SYMBOLLOOKUP-{554a2147-b854-4c15-8d2c-775ad20b5dd6}"},
    {RWM_MINUTE_TIMER, foundation::registration::RWM_MINUTE_TIMER,
     "RWM_MINUTE_TIMER-{5D742CD6-69FF-4c19-8FBE-30492F276B3F}"},
    {RWM_GET_PLAY_DATE, foundation::registration::RWM_GET_PLAY_DATE,
     "RWM_GET_PLAY_DATE-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}"},
    {RWM_SET_PLAY_DATE, foundation::registration::RWM_SET_PLAY_DATE,
     "RWM_SET_PLAY_DATE-{abd0e32d-2c63-4dd0-8046-a6694b60090f}"},
    {RWM_UDAV, foundation::registration::RWM_UDAV, "RWM_UDAV-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}"},
    {RWM_QMD_RESET, foundation::registration::RWM_QMD_RESET,
     "RWM_QMD_RESET-{EF5F5795-559B-438a-8009-F132A95CA597}"},
    {RWM_QMD_RESPOND, foundation::registration::RWM_QMD_RESPOND,
     "RWM_QMD_RESPOND-{3d1d5c75-b903-4e17-84b6-5e288e164112}"},
    {RWM_QMD_RESPOND_ERROR, foundation::registration::RWM_QMD_RESPOND_ERROR,
     "RWM_QMD_RESPOND_ERROR-{ABE1D6E9-B4FE-41b2-A060-4C05B9757BE5}"},
    {RWM_PLYX_EXICUTE_ORDER, foundation::registration::RWM_PLYX_EXICUTE_ORDER,
     "RWM_PLYX_EXICUTE_ORDER-{D0EF6E05-5CB7-459a-B9D9-E1EB87AA98D8}"},
};

TEST(RegisteredMessages, EveryStringIsExactAndGivesItsNumber) {
    for (const Registered& message : kMessages) {
        // The constant must match the literal byte for byte: a different string registers to a
        // different number than the other programs get.
        EXPECT_EQ(message.registration, message.exact);
        // A zero number would mean the registration had failed.
        EXPECT_NE(message.number, 0u) << message.exact;
        // Registering the same text again yields the same number, so a fresh registration must
        // agree with the stored one.
        EXPECT_EQ(message.number, plat::RegisterWindowMessage(message.exact)) << message.exact;
    }
}

TEST(RegisteredMessages, NumbersAreDistinctAlsoWhereGuidsAreShared) {
    std::set<UINT> numbers;
    for (const Registered& message : kMessages) {
        numbers.insert(message.number);
    }
    // Inserting into a set drops repeats, so the sizes agree only when every number is distinct.
    EXPECT_EQ(numbers.size(), std::size(kMessages));
    // RWM_QMD_RESPOND_LOGON, RWM_UDAV and RWM_GET_PLAY_DATE end in the same braced suffix but
    // differ in their prefix, so their strings, and therefore their numbers, must still differ.
    EXPECT_NE(RWM_QMD_RESPOND_LOGON, RWM_UDAV);
    EXPECT_NE(RWM_UDAV, RWM_GET_PLAY_DATE);
    EXPECT_NE(RWM_GET_PLAY_DATE, RWM_QMD_RESPOND_LOGON);
}

TEST(RegisteredMessages, EveryThreadRegistersTheSameNumbers) {
    // One result vector per thread, each written only by its own thread, so no lock is needed; the
    // joins below make the results visible before they are checked.
    std::vector<std::vector<UINT>> seen(4);
    std::vector<std::thread> threads;
    for (auto& numbers : seen) {
        // Captures only this thread's vector by reference; the vectors were sized before any
        // thread started, so the references stay valid.
        threads.emplace_back([&numbers] {
            for (const Registered& message : kMessages) {
                numbers.push_back(plat::RegisterWindowMessage(message.exact));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto& numbers : seen) {
        // ASSERT stops the test before the loop below reads past a shorter vector.
        ASSERT_EQ(numbers.size(), std::size(kMessages));
        for (size_t i = 0; i < numbers.size(); ++i) {
            // Each thread registers in kMessages order, so element i must equal
            // kMessages[i].number.
            EXPECT_EQ(numbers[i], kMessages[i].number) << kMessages[i].exact;
        }
    }
}

// The receiver gets its own copy of the set's symbol, which outlives the
// sender's text: a released data set leaves nothing dangling behind it.
TEST(RegisteredMessages, RebuiltChartCarriesACopyOfTheSymbolToAnotherThread) {
    // The receiving window's loop runs on its own thread, so the post must cross threads.
    plat::LoopThread receiverThread;
    testing_support::RecordingSink mainWindow(receiverThread.Loop());
    {
        // The string is freed when this block ends, which may be before the receiver handles the
        // message.
        auto symbol = std::make_unique<std::string>("ESZ5");
        // Post queues the message and returns; its result only says whether the message was
        // accepted.
        ASSERT_TRUE(plat::MessageBus::Instance().Post(
            mainWindow.Handle(),
            plat::Message{RWM_REBUILT_CHART, 0, 1440, plat::Payload::Of(foundation::MessageText{*symbol})}));
    }
    // ASSERT so that a message that never arrives stops the test instead of reading from an empty
    // list.
    ASSERT_TRUE(mainWindow.WaitForCount(1));
    const auto received = mainWindow.Messages().front();
    EXPECT_EQ(received.message, RWM_REBUILT_CHART);
    EXPECT_EQ(received.lParam, 1440);
    // The message was handled on the receiver loop's thread, not on the posting thread.
    EXPECT_NE(received.thread, std::this_thread::get_id());
    // Get gives null when the payload holds another type, hence the ASSERT before the pointer is
    // used.
    const auto* text = received.payload->Get<foundation::MessageText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "ESZ5");
}

// What a reply copy is: an owned record, here with a witness of its life.
struct ReplyCopy {
    // The shared pointer's use count reveals whether any copy of this record is still alive.
    std::shared_ptr<int> witness;
};

TEST(RegisteredMessages, PayloadIsFreedWhenThePostFails) {
    plat::LoopThread receiverThread;
    // Takes the handle of a window that is destroyed when the block ends, so the later post has no
    // target.
    HWND gone;
    {
        testing_support::RecordingSink window(receiverThread.Loop());
        gone = window.Handle();
    }
    auto witness = std::make_shared<int>(0);
    EXPECT_FALSE(plat::MessageBus::Instance().Post(
        gone, plat::Message{RWM_QMD_RESPOND_PULSE, 0, 0, plat::Payload::Of(ReplyCopy{witness})}));
    // Only the test's own reference remains, so the copy inside the refused payload has already
    // been destroyed rather than kept.
    EXPECT_EQ(witness.use_count(), 1);
}

TEST(RegisteredMessages, ParameterHelpers) {
    // The status sits in the low word and the selector in the high word: 404 is 0x0194, and 0xFFFF
    // above it gives 0xFFFF0194.
    const WPARAM symbolError = foundation::SymbolErrorWParam(404, 0xFFFF);
    EXPECT_EQ(symbolError, 0xFFFF0194u);
    EXPECT_EQ(foundation::SymbolErrorStatus(symbolError), 404);
    EXPECT_EQ(foundation::SymbolErrorSelector(symbolError), 0xFFFF);
    // Only the low bits count: 0x66 is 102, and the 0x1234 above them is dropped.
    EXPECT_EQ(foundation::OnlineStatusOf(0x12340066u), 102);
    // The whole part comes from the first argument and the fraction from the second: 45000 with
    // 50000000 gives 45000.5.
    EXPECT_DOUBLE_EQ(foundation::PlayDateFromParams(45000, 50000000).Raw(), 45000.5);
}

}  // namespace
