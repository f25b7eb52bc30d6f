// History, quotes, option chains, streamed market data and news of a logged-in session against
// the broker's stand-in: what is asked on the wire, and what reaches the subscriber's slots.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DRVHistoryPlan.h"
#include "DRVRecordFields.h"
#include "DRVTestSupport.h"
#include "THTTPStream.h"
#include "testing/stockbroker/StockBrokerPayloads.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

using namespace std::chrono_literals;
using drvtest::DrvTest;
using drvtest::PumpUntil;
using drvtest::SessionOf;
using testing_support::FieldPayload;
using testing_support::StandInRequest;
using testing_support::StockBrokerScript;
using testing_support::StockBrokerStandIn;
using testing_support::ZlibCompress;

// What the callbacks received; the procedures run on the test's thread.
struct Received {
    // Text handed to the message slot, in arrival order; the error tests compare the newest entry
    // with the exact text the library builds.
    std::vector<std::string> messages;
    // One entry per backfill callback: the symbol and a copy of its bars. The count is clamped at
    // zero, so a negative count gives an empty vector instead of a bad range.
    std::vector<std::pair<std::string, std::vector<TAPIBar>>> backfills;
    // Runs beside backfills, one entry per callback, so index i belongs to backfills[i]; a null
    // error is stored as an empty string, which the tests read as success.
    std::vector<std::string> backfillErrors;
    // Copies of the bars from the history slot; its symbol and error arguments are not kept.
    std::vector<std::vector<TAPIHistBar>> histories;
    std::vector<DRVL1Quote> snapshots;
    std::vector<std::pair<std::string, std::vector<TAPIChainEntry>>> chains;
    // The quote passed by value, kept as it was at the callback.
    std::vector<DRVL1Quote> level1;
    // Only the pointer is kept, not the record, so a test can compare identity across messages;
    // what it points at may change after the callback.
    std::vector<const DRVL1Quote*> level1Pointers;
    // One level-two callback. Each side is copied only when its pointer is non-null, so a side
    // sent as null with a negative count comes out empty; summary records only whether a summary
    // pointer came.
    struct Book {
        std::string symbol;
        int32_t count1, count2;
        std::vector<TAPIBookEntry> first, second;
        bool summary;
    };
    // Books in arrival order, across every subscribed symbol and service.
    std::vector<Book> books;
    std::vector<std::pair<std::string, TAPINews>> news;
    std::vector<std::pair<std::string, TAPIActives>> actives;
};
// Global because the slots are plain function pointers with no context argument; SetUp resets it
// before every test.
Received g_received;

// Builds a std::string from the text, so the library must pass non-null text here.
void OnMessage(int32_t, int32_t, const char* text) {
    g_received.messages.emplace_back(text);
}
// Backfill slot: keeps symbol, bars and error together; a backfill that failed still adds an
// entry, so counts include failures.
void OnBackfill(int32_t, int32_t, const char* symbol, int32_t count, const TAPIBar* bars, const char* error) {
    g_received.backfills.emplace_back(symbol, std::vector<TAPIBar>(bars, bars + std::max(count, 0)));
    g_received.backfillErrors.emplace_back(error != nullptr ? error : "");
}
void OnHistBackfill(int32_t, int32_t, const char*, int32_t count, const TAPIHistBar* bars, const char*) {
    g_received.histories.emplace_back(bars, bars + std::max(count, 0));
}
// Dereferences and copies the quote; a null pointer here would crash the test.
void OnSnapshot(int32_t, int32_t, const DRVL1Quote* quote) {
    g_received.snapshots.push_back(*quote);
}
void OnChain(int32_t, int32_t, const char* symbol, int32_t count, const TAPIChainEntry* entries) {
    g_received.chains.emplace_back(symbol,
                                   std::vector<TAPIChainEntry>(entries, entries + std::max(count, 0)));
}
// Level-one slot taking the record by value; both subscribers in the level-one test bind it, so
// this vector counts deliveries to either.
void OnLevel1(int32_t, int32_t, DRVL1Quote quote) {
    g_received.level1.push_back(quote);
}
void OnLevel1Pointer(int32_t, int32_t, const DRVL1Quote* quote) {
    g_received.level1Pointers.push_back(quote);
}
// Copies count1 and count2 entries from the non-null sides; the counts are trusted as the lengths
// of those arrays.
void OnLevel2(int32_t, int32_t, const char* symbol, int32_t count1, int32_t count2,
              const TAPIBookEntry* first, const TAPIBookEntry* second, const TAPIBookSummary* summary) {
    g_received.books.push_back(
        {symbol, count1, count2,
         first ? std::vector<TAPIBookEntry>(first, first + count1) : std::vector<TAPIBookEntry>{},
         second ? std::vector<TAPIBookEntry>(second, second + count2) : std::vector<TAPIBookEntry>{},
         summary != nullptr});
}
// A failed ASSERT returns from this callback only and marks the test failed; just the first item
// is kept with its symbol.
void OnNews(int32_t, int32_t, const char* symbol, int32_t count, const TAPINews* news, int32_t) {
    ASSERT_EQ(count, 1);
    g_received.news.emplace_back(symbol, *news);
}
void OnActives(int32_t, int32_t, const char* listName, TAPIActives actives) {
    g_received.actives.emplace_back(listName, actives);
}

// Casts each typed procedure to the common DRVCallbackProc that DRVSetCallback takes; the library
// must call it back with the signature that belongs to the slot it is bound to.
template <typename Proc>
DRVCallbackProc Slot(Proc procedure) {
    return reinterpret_cast<DRVCallbackProc>(procedure);
}

// A session logged in to the stand-in with one subscriber whose slots record what they get.
class MarketDataSession : public DrvTest {
protected:
    // Order matters: the base fixture first, then a fresh record, demo data and the certificate
    // file, and only then the session settings that point at them. Nothing here logs in; tests
    // call LogIn or StartWorker.
    void SetUp() override {
        DrvTest::SetUp();
        g_received = Received{};
        broker.AddDemoData();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before DRVSetCAFile names it.
        std::ofstream(m_dir / "ca.pem") << broker.CertificatePem();
        handle = OpenSession(2);
        session = SessionOf(handle);
        DRVSetLoginSite(handle, broker.TradingHost().c_str());
        DRVSetCAFile(handle, (m_dir / "ca.pem").c_str());
        DRVSetSourceApp(handle, "KOVL");
        DRVSetLoginInfo(handle, "demo", "demo");
        // The one subscriber whose slots are bound in the loop below; tests that need another
        // register it themselves.
        subscriber = DRVRegisterSubscriber(handle, 7, 8);
        // Slot id to procedure; each pair is bound to the subscriber with DRVSetCallback, whose
        // results are not checked.
        const std::pair<int, DRVCallbackProc> slots[] = {
            {DRV_CB_MESSAGE, Slot(&OnMessage)},
            {DRV_CB_BACKFILL, Slot(&OnBackfill)},
            {DRV_CB_HIST_BACKFILL, Slot(&OnHistBackfill)},
            {DRV_CB_SNAP_QUOTE, Slot(&OnSnapshot)},
            {DRV_CB_CHAIN, Slot(&OnChain)},
            {DRV_CB_L1_QUOTE, Slot(&OnLevel1)},
            {DRV_CB_L1_QUOTE_PTR, Slot(&OnLevel1Pointer)},
            {DRV_CB_LEVEL2, Slot(&OnLevel2)},
            {DRV_CB_NEWS, Slot(&OnNews)},
            {DRV_CB_ACTIVES, Slot(&OnActives)},
        };
        for (const auto& [slot, procedure] : slots) {
            DRVSetCallback(handle, subscriber, slot, procedure);
        }
    }

    // Drops the test's reference before the base teardown, so the fixture holds no share of the
    // session when its handle ends.
    void TearDown() override {
        session.reset();  // the session goes when its handle is ended
        DrvTest::TearDown();
    }

    // Logs in on this thread without the worker, for the synchronous X requests; no callbacks run
    // unless the test pumps.
    void LogIn() {
        session->FLogin();
        ASSERT_TRUE(session->LoggedIn());
    }

    // The session's worker logs in and takes the replies and the stream from here on; the
    // callbacks it makes run on this thread while it pumps.
    void StartWorker() {
        ASSERT_EQ(DRVStart(handle), 0);
        // Pumping is what lets the worker's callbacks run on this thread; the wait ends once the
        // session reports a log-in.
        ASSERT_TRUE(PumpUntil([&] { return session->LoggedIn(); }));
    }

    // Subscribes and waits until the stream asking for it is open at the stand-in and the worker
    // has stopped replacing it.
    void SubscribeAndStream(const char* symbols, int service) {
        // Counted first so that a stream request made for this subscription can be told from older
        // ones.
        const std::size_t before = broker.StreamRequests().size();
        // A positive result is taken as an accepted subscription.
        ASSERT_GT(DRVSubscribe(handle, subscriber, symbols, service), 0);
        ASSERT_TRUE(
            PumpUntil([&] { return broker.StreamRequests().size() > before && broker.OpenStreams() > 0; }));
        // Starting at zero, the first pass always counts as a change, so at least one 400 ms look
        // is taken.
        std::size_t seen = 0;
        // Each time the number of stream requests changes, the new count is noted, 400 ms are
        // pumped and the pass fails so PumpUntil polls again; only a pass with no change and an
        // open stream ends it. With counts 1 then 2 that is two looks, then success if the count
        // stays at 2.
        ASSERT_TRUE(PumpUntil([&] {
            const std::size_t now = broker.StreamRequests().size();
            if (now != seen) {
                seen = now;
                // A replacement follows a change within the worker's pauses:
                // a short look for one more.
                PumpUntil([] { return false; }, 400ms);
                return false;
            }
            return broker.OpenStreams() > 0;
        }));
    }

    struct StreamedFrame {
        uint16_t sid = 0;
        std::string payload;
    };

    // Writes the frames to the newest stream and pumps until the count reaches n. On a loaded
    // machine the worker can still replace its stream after SubscribeAndStream saw it settle, and
    // frames written to the stream it let go never arrive: when the stream was replaced and none
    // of them arrived, they are written again to the new one.
    template <typename Count>
    bool FramesReach(const std::vector<StreamedFrame>& frames, Count count, std::size_t n) {
        // The count before any writing, so later attempts can tell whether some frames already
        // arrived.
        const std::size_t before = count();
        // At most three rounds; each waits for an open stream, writes every frame, then waits for
        // the count or for a replacement.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!PumpUntil([&] { return broker.OpenStreams() > 0; })) {
                return false;
            }
            // Stream requests at write time; a larger number later means the worker replaced its
            // stream.
            const std::size_t streams = broker.StreamRequests().size();
            for (const StreamedFrame& frame : frames) {
                if (!broker.StreamWrite(testing_support::StreamFrame(frame.sid, frame.payload))) {
                    return false;
                }
            }
            const auto reached = [&] { return count() >= n; };
            // Returns as soon as the count is reached or the stream was replaced; a timeout with
            // neither fails.
            if (!PumpUntil([&] { return reached() || broker.StreamRequests().size() != streams; })) {
                return false;
            }
            // Replaced: frames the worker read before it let the stream go still arrive.
            if (reached() || PumpUntil(reached, 2s)) {
                return true;
            }
            // With n = 2: if the count is still at before, the round repeats on the new stream; if
            // one frame arrived, it stops with false.
            if (count() != before) {
                return false;  // some arrived: writing them again would repeat those
            }
        }
        // Three rounds without the count.
        return false;
    }

    // Trading requests whose path holds "/" + service + ";", so "Quote" matches a path with
    // "/Quote;" but not one with "/PriceHistory;".
    std::vector<StandInRequest> RequestsTo(const std::string& service) const {
        std::vector<StandInRequest> found;
        for (const StandInRequest& request : broker.TradingRequests()) {
            if (request.path.find("/" + service + ";") != std::string::npos) {
                found.push_back(request);
            }
        }
        return found;
    }

    // Pumps the callbacks until the count reaches n.
    template <typename Count>
    bool PumpUntilCount(Count count, std::size_t n) {
        // Waits on a count function so the vectors of g_received are read fresh on each poll.
        return PumpUntil([&] { return count() >= n; });
    }

    // Allocates count records (zero for a negative count) and has the library fill them; the
    // buffer must hold every record the request reported.
    template <typename Record>
    std::vector<Record> SyncRecords(int32_t id, int32_t count) {
        std::vector<Record> records(static_cast<std::size_t>(std::max(count, 0)));
        EXPECT_EQ(DRVGetSyncResult(handle, id, records.data()), 0);
        return records;
    }

    StockBrokerStandIn broker;
    DRVSessionHandle handle = 0;
    DRVSubscriberId subscriber = 0;
    // Shared with the handle table; released in TearDown before the base teardown.
    std::shared_ptr<TDRVAPI> session;
};

// Local day number since the epoch: tm_gmtoff, the seconds east of UTC, is added before dividing
// by 86400. At 02:00 UTC in a zone at -5 h this gives 21:00 of the day before, so that day's
// number.
int32_t LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int32_t>((now + local.tm_gmtoff) / 86400);
}

// Before the log-in, X requests are refused with DRV_ERR_CONDITION, yet malformed dates give
// DRV_ERR_BAD_DATE, so dates are checked before the log-in state.
TEST_F(MarketDataSession, NothingIsAskedBeforeTheLogInAndBadDatesAreRefused) {
    int32_t id = 0;
    EXPECT_EQ(DRVRequestBackfillX(handle, "MSFT", 5, 1, &id), DRV_ERR_CONDITION);
    EXPECT_EQ(DRVRequestSnapshotQuotesX(handle, "MSFT", &id), DRV_ERR_CONDITION);
    EXPECT_EQ(DRVRequestOptionChainX(handle, "MSFT", "", &id), DRV_ERR_CONDITION);
    // Seven digits, and a form with separators: both fail the eight-digit date check.
    EXPECT_EQ(DRVRequestHistBackfillX(handle, "MSFT", "2009010", "20091231", "DAILY", &id), DRV_ERR_BAD_DATE);
    EXPECT_EQ(DRVRequestHistBackfillX(handle, "MSFT", "2009-1-02", "20091231", "DAILY", &id),
              DRV_ERR_BAD_DATE);
    EXPECT_EQ(DRVRequestBackfillForDatesX(handle, "MSFT", "20090102", "2009123", 1, &id), DRV_ERR_BAD_DATE);
    // The asynchronous form returns 0 even before the log-in; the next line shows nothing reached
    // the broker.
    EXPECT_EQ(DRVRequestBackfill(handle, subscriber, "MSFT", 5, 1), 0);
    EXPECT_TRUE(broker.TradingRequests().empty());
    // An unknown handle is reported as no session.
    EXPECT_EQ(DRVRequestBackfillX(99, "MSFT", 5, 1, &id), DRV_ERR_NO_SESSION);
}

TEST_F(MarketDataSession, SynchronousIntradayHistoryMergesBothRepliesIntoTheAskedBars) {
    LogIn();
    int32_t id = 0;
    const int32_t count = DRVRequestBackfillX(handle, "MSFT", 6, 5, &id);
    ASSERT_GT(count, 0);
    ASSERT_GT(id, 0);
    const std::vector<TAPIBar> bars = SyncRecords<TAPIBar>(id, count);
    // A result is handed out once; a second fetch finds nothing and is refused.
    EXPECT_EQ(DRVGetSyncResult(handle, id, nullptr), DRV_ERR_CONDITION);  // fetched once
    EXPECT_NE(Log().find("Backfill Len " + std::to_string(count) + "\r\n"), std::string::npos);
    // Six trading days of 78 five-minute bars, in time order, each on a bucket start.
    std::vector<int32_t> dates;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Each bar starts on a five-minute boundary, and minuteIndex counts minutes from 08:00:
        // 34200 s is 570 minutes, giving index 90.
        EXPECT_EQ(bars[i].time % 300, 0) << i;
        EXPECT_EQ(bars[i].minuteIndex, bars[i].time / 60 - 480) << i;
        if (i > 0) {
            // Strictly increasing by (date, time), so no duplicates where the two replies meet.
            EXPECT_TRUE(bars[i].date > bars[i - 1].date ||
                        (bars[i].date == bars[i - 1].date && bars[i].time > bars[i - 1].time))
                << i;
        }
        // Bars are sorted, so a new date marks a new day; six days are expected.
        if (dates.empty() || dates.back() != bars[i].date) {
            dates.push_back(bars[i].date);
        }
    }
    EXPECT_EQ(dates.size(), 6u);
    // 34200 s is 9.5 hours past midnight.
    EXPECT_EQ(bars.front().time, 34200);  // 09:30 Eastern, from the binary reply's UTC stamps

    // The older days came from one PriceHistory request: P = 9 for six days.
    const auto requests = RequestsTo("PriceHistory");
    ASSERT_EQ(requests.size(), 1u);
    const std::string& target = requests[0].target;
    const int32_t today = LocalToday();
    // The history window runs from 13 days back to yesterday, by local day; today comes only from
    // the stream.
    EXPECT_NE(target.find("enddate=" + drv::DayText(today - 1)), std::string::npos) << target;
    EXPECT_NE(target.find("startdate=" + drv::DayText(today - 13)), std::string::npos) << target;
    // The symbol and a five-minute interval with extended=true for intraday bars.
    EXPECT_NE(target.find("&requestvalue=MSFT&intervaltype=MINUTE&extended=true&intervalduration=5"),
              std::string::npos)
        << target;
    // And the recent days from the streaming server, whose one-shot GET named the chart service.
    const auto streamed = broker.StreamRequests();
    // Exactly one streamed GET, with one item.
    ASSERT_EQ(streamed.size(), 1u);
    ASSERT_EQ(streamed[0].items.size(), 1u);
    EXPECT_EQ(streamed[0].items[0].service, "NASDAQ_CHART");
    EXPECT_EQ(streamed[0].items[0].symbols, std::vector<std::string>{"MSFT,0,610,3d,1m"});
}

// Characters that could begin a new query key are percent-encoded: & as %26 and = as %3D.
TEST_F(MarketDataSession, ASymbolThatWouldInjectQueryKeysTravelsEncoded) {
    LogIn();
    int32_t id = 0;
    DRVRequestBackfillX(handle, "AT&T=1", 5, 1, &id);
    const auto requests = RequestsTo("PriceHistory");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].target.find("&requestvalue=AT%26T%3D1&"), std::string::npos) << requests[0].target;
}

// Through the worker: the reply comes to the backfill slot while the test pumps.
TEST_F(MarketDataSession, HistoryRequestIsAnsweredThroughItsCallbackSlot) {
    StartWorker();
    EXPECT_EQ(DRVRequestBackfill(handle, subscriber, "IBM", 2, 1), 0);
    ASSERT_TRUE(PumpUntilCount([] { return g_received.backfills.size(); }, 1));
    ASSERT_EQ(g_received.backfills[0].first, "IBM");
    const std::vector<TAPIBar>& bars = g_received.backfills[0].second;
    // 780 bars are two days of 390 one-minute bars.
    EXPECT_EQ(bars.size(), 2u * 390u);  // two trading days of one-minute bars from the streamed reply
    EXPECT_EQ(g_received.backfillErrors[0], "");
    EXPECT_TRUE(RequestsTo("PriceHistory").empty());  // fewer than four days: streamed only

    // A broker error reaches the message slot and the backfill slot with no bars.
    broker.Script("PriceHistory",
                  StockBrokerScript{0ms, 500, std::string("xxBroker is down"), "text/plain", 1});
    // Ten days is above the streamed-only range, so this one asks PriceHistory, which is scripted
    // to fail.
    DRVRequestBackfill(handle, subscriber, "IBM", 10, 1);
    ASSERT_TRUE(PumpUntilCount([] { return g_received.backfills.size(); }, 2));
    EXPECT_TRUE(g_received.backfills[1].second.empty());
    // The backfill slot gets an error with an "Error - " prefix while the message slot gets the
    // formatted BACKFILL line.
    EXPECT_EQ(g_received.backfillErrors[1], "Error - Broker is down");
    ASSERT_FALSE(g_received.messages.empty());
    EXPECT_EQ(g_received.messages.back(), "ERROR: BACKFILL \"IBM\" Broker is down");
}

TEST_F(MarketDataSession, DailyHistoryTakesTodaysQuoteIntoTheLastBar) {
    StartWorker();
    const int32_t today = LocalToday();
    int32_t id = 0;
    // The interval is given in lower case; the request still carries DAILY, as the checks below
    // show.
    const int32_t count = DRVRequestHistBackfillX(handle, "MSFT", drv::DayText(today - 30).c_str(),
                                                  drv::DayText(today).c_str(), "daily", &id);
    // More than 15 trading days fall in 30 calendar days.
    ASSERT_GT(count, 15);
    const std::vector<TAPIHistBar> bars = SyncRecords<TAPIHistBar>(id, count);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        EXPECT_GT(bars[i].date, bars[i - 1].date);
    }
    // The quote request went to the trading host beside the PriceHistory request.
    ASSERT_EQ(RequestsTo("Quote").size(), 1u);
    const auto history = RequestsTo("PriceHistory");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_NE(history[0].target.find("&intervaltype=DAILY&intervalduration=1"), std::string::npos);
    // Daily requests carry no extended flag.
    EXPECT_EQ(history[0].target.find("extended"), std::string::npos);

    // Asynchronous and weekly: only the PriceHistory request, delivered to the history slot.
    DRVRequestHistBackfill(handle, subscriber, "MSFT", drv::DayText(today - 60).c_str(),
                           drv::DayText(today).c_str(), "WEEKLY");
    ASSERT_TRUE(PumpUntilCount([] { return g_received.histories.size(); }, 1));
    // Sixty days give at least eight weekly bars.
    EXPECT_GE(g_received.histories[0].size(), 8u);
    EXPECT_EQ(RequestsTo("Quote").size(), 1u);
}

TEST_F(MarketDataSession, AnEmptyFirstReplyEndsTheRequestAtOnce) {
    StartWorker();
    // Intraday: the streamed reply is empty and no older days are asked for,
    // so the request ends without bars and says why.
    broker.StreamGet("NYSE_CHART", [](const auto&, const auto&) { return std::string(); });
    EXPECT_EQ(DRVRequestBackfill(handle, subscriber, "IBM", 2, 1), 0);
    ASSERT_TRUE(PumpUntilCount([] { return g_received.backfills.size(); }, 1));
    EXPECT_EQ(g_received.backfills[0].first, "IBM");
    EXPECT_TRUE(g_received.backfills[0].second.empty());
    // Any non-empty error counts as the reason.
    EXPECT_NE(g_received.backfillErrors[0], "");

    // Daily: the day's quote comes back empty; the older days still arrive.
    broker.Script("Quote", StockBrokerScript{0ms, std::nullopt, std::string(), "text/xml", 1});
    const int32_t today = LocalToday();
    DRVRequestHistBackfill(handle, subscriber, "MSFT", drv::DayText(today - 60).c_str(),
                           drv::DayText(today).c_str(), "DAILY");
    ASSERT_TRUE(PumpUntilCount([] { return g_received.histories.size(); }, 1));
    // The quote was still asked once, and the history arrived without it.
    EXPECT_EQ(RequestsTo("Quote").size(), 1u);
    EXPECT_GE(g_received.histories[0].size(), 30u);
}

TEST_F(MarketDataSession, SnapshotQuotesSynchronousAndThroughTheirSlot) {
    StartWorker();
    int32_t id = 0;
    const int32_t count = DRVRequestSnapshotQuotesX(handle, "MSFT,ibm,ZZZZ", &id);
    // The unknown symbol still counts as a record.
    ASSERT_EQ(count, 3);
    EXPECT_NE(Log().find("DRVRequestSnapshotQuotesX Got: 3\r\n"), std::string::npos);
    const std::vector<DRVL1Quote> quotes = SyncRecords<DRVL1Quote>(id, count);
    EXPECT_EQ(drv::FieldText(quotes[0].symbol), "MSFT");
    EXPECT_EQ(drv::FieldText(quotes[0].name), "Microsoft Corporation");
    // The records are packed, so fields are copied into locals before the EXPECT macros take them
    // by reference.
    const double bid = quotes[0].bid, last = quotes[1].last;
    EXPECT_DOUBLE_EQ(bid, 415.10);
    EXPECT_DOUBLE_EQ(last, 141.26);
    EXPECT_EQ(quotes[0].bidSize, 12);
    EXPECT_EQ(quotes[0].askSize, 9);
    EXPECT_EQ(drv::FieldText(quotes[2].symbol), "ZZZZ");  // unknown: its symbol alone
    const auto requests = RequestsTo("Quote");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].target.find("&symbol=msft%2cibm%2czzzz"), std::string::npos) << requests[0].target;

    // Asynchronous; the two snapshots arrive in the order asked.
    DRVRequestSnapshotQuotes(handle, subscriber, "AAPL,IBM");
    ASSERT_TRUE(PumpUntilCount([] { return g_received.snapshots.size(); }, 2));
    EXPECT_EQ(drv::FieldText(g_received.snapshots[0].symbol), "AAPL");
    EXPECT_EQ(drv::FieldText(g_received.snapshots[1].symbol), "IBM");

    // A refused reply reaches the message slot only.
    broker.Script("Quote",
                  StockBrokerScript{0ms, std::nullopt,
                                    std::string("<drvk><result>FAIL</result><error>Too many</error></drvk>"),
                                    "text/xml", 1});
    EXPECT_EQ(DRVRequestSnapshotQuotesX(handle, "MSFT", &id), DRV_ERR_CONDITION);
    ASSERT_FALSE(g_received.messages.empty());
    EXPECT_EQ(g_received.messages.back(), "SNAP QUOTE ERROR: Too many");
}

TEST_F(MarketDataSession, OptionChainSynchronousAndThroughItsSlot) {
    StartWorker();
    int32_t id = 0;
    const int32_t count = DRVRequestOptionChainX(handle, "MSFT", "&range=ALL", &id);
    ASSERT_EQ(count, 18);  // two dates of five strikes, the highest without a put
    EXPECT_NE(Log().find("DRVRequestOptionChainX Got: 18\r\n"), std::string::npos);
    const std::vector<TAPIChainEntry> entries = SyncRecords<TAPIChainEntry>(id, count);
    // For a strike the call comes before the put.
    EXPECT_EQ(drv::FieldText(entries[0].kind), "C");
    EXPECT_EQ(drv::FieldText(entries[1].kind), "P");
    EXPECT_EQ(drv::FieldText(entries[0].expiration), "2026-12-18");
    const double strike = entries[0].strike;
    EXPECT_DOUBLE_EQ(strike, 405);
    const auto requests = RequestsTo("OptionChain");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].target.find("&symbol=msft&range=ALL"), std::string::npos) << requests[0].target;
    EXPECT_EQ(requests[0].target.find("&&"), std::string::npos);

    // Two asynchronous chains; the unknown symbol yields only a message, so the wait sums both
    // vectors since either may come first.
    DRVRequestOptionChain(handle, subscriber, "IBM", "");
    DRVRequestOptionChain(handle, subscriber, "ZZZZ", "");
    ASSERT_TRUE(PumpUntil([&] { return g_received.chains.size() + g_received.messages.size() >= 2; }));
    ASSERT_EQ(g_received.chains.size(), 1u);
    EXPECT_EQ(g_received.chains[0].first, "IBM");
    EXPECT_EQ(g_received.chains[0].second.size(), 18u);
    ASSERT_EQ(g_received.messages.size(), 1u);
    // rfind at position 0 is a starts-with test on the text the library writes.
    EXPECT_EQ(g_received.messages[0].rfind("OPTIOB CHAIN ERROR for \"ZZZZ\": ", 0), 0u)
        << g_received.messages[0];
}

TEST_F(MarketDataSession, StreamedLevelOneReachesTheSubscribersOfItsSymbol) {
    StartWorker();
    // Has a level-one slot but no subscription; if it got the quotes, level1 would hold four, not
    // two.
    const DRVSubscriberId other = DRVRegisterSubscriber(handle, 1, 2);  // subscribes nothing
    DRVSetCallback(handle, other, DRV_CB_L1_QUOTE, Slot(&OnLevel1));
    SubscribeAndStream("MSFT", 1);
    // Three frames for service id 1: two for MSFT and one for IBM, which no one subscribed; the
    // wait is for two pointer callbacks.
    ASSERT_TRUE(FramesReach(
        {{1, FieldPayload().Text(0, "MSFT").Real(1, 415.25f).Real(2, 415.5f).Int(4, 300).End()},
         {1, FieldPayload().Text(0, "IBM").Real(3, 141.0f).End()},  // nobody subscribed it
         {1, FieldPayload().Text(0, "MSFT").Real(3, 415.3f).End()}},
        [] { return g_received.level1Pointers.size(); }, 2));
    ASSERT_EQ(g_received.level1.size(), 2u);
    ASSERT_EQ(g_received.level1Pointers.size(), 2u);
    const DRVL1Quote& first = g_received.level1[0];
    const DRVL1Quote& second = g_received.level1[1];
    // Copied into locals because the record is packed.
    const double bid = first.bid, secondBid = second.bid, secondLast = second.last;
    EXPECT_DOUBLE_EQ(bid, 415.25);
    const uint64_t firstMask = first.changedMask, secondMask = second.changedMask;
    // The mask marks the fields carried by this message: fields 1, 2 and 4 map to bid, ask and bid
    // size.
    EXPECT_EQ(firstMask, (1u << DRV_L1_BID) | (1u << DRV_L1_ASK) | (1u << DRV_L1_BID_SIZE));
    // Fields absent from a message keep the cached value.
    EXPECT_DOUBLE_EQ(secondBid, 415.25);  // kept from the message before
    EXPECT_DOUBLE_EQ(secondLast, 415.3);
    EXPECT_EQ(secondMask, 1u << DRV_L1_LAST);
    // The pointer names the cached record, the same for both messages.
    EXPECT_EQ(g_received.level1Pointers[0], g_received.level1Pointers[1]);
}

TEST_F(MarketDataSession, BooksReachTheirServiceAndTheOptionForm) {
    StartWorker();
    // The option symbol goes to service 7, MSFT to 8; the frame below names it "ABC.D" and it is
    // delivered as the subscribed "+ABCD".
    SubscribeAndStream("+ABCD", 7);
    SubscribeAndStream("MSFT", 8);
    const std::string text = testing_support::BookText({{"MLCO", "1.25", "10"}}, {{"NITE", "1.30", "20"}});
    const std::string side = testing_support::TotalViewSide({{"415.1", {{"NSDQ", "100", "1"}}}});
    ASSERT_TRUE(FramesReach(
        {{84, FieldPayload().Text(0, "ABC.D").Block(2, ZlibCompress(text)).End()},
         {87, FieldPayload().Text(0, "MSFT>TV").Block(2, side).End()}},
        [] { return g_received.books.size(); }, 2));
    EXPECT_EQ(g_received.books[0].symbol, "+ABCD");
    EXPECT_EQ(g_received.books[0].count1, 1);
    ASSERT_EQ(g_received.books[0].second.size(), 1u);
    // The participant is a fixed four-character field, not assumed terminated, so exactly four
    // characters are read.
    EXPECT_EQ(std::string(g_received.books[0].second[0].participant, 4), "NITE");
    EXPECT_EQ(g_received.books[1].symbol, "MSFT");
    EXPECT_EQ(g_received.books[1].count1, 1);
    // The TotalView frame carries one side: the second count is -1, with no entries and no
    // summary.
    EXPECT_EQ(g_received.books[1].count2, -1);
    EXPECT_TRUE(g_received.books[1].second.empty());
    EXPECT_FALSE(g_received.books[1].summary);
}

TEST_F(MarketDataSession, LivePricesOnceTurnedOnGoOnFromTheHistorysCloseInQuotesAndBooks) {
    StartWorker();
    // Where the stand-in's history ends: the last one-minute bar of the latest day.
    std::map<std::string, TAPIBar> lastBars;
    // One day of one-minute bars per symbol, keeping the last bar as the point live prices must
    // follow.
    for (const std::string symbol : {"IBM", "MSFT"}) {
        int32_t id = 0;
        const int32_t count = DRVRequestBackfillX(handle, symbol.c_str(), 1, 1, &id);
        ASSERT_GT(count, 0) << symbol;
        lastBars[symbol] = SyncRecords<TAPIBar>(id, count).back();
    }
    // IBM's book comes from the exchange's book service, MSFT's from TotalView.
    SubscribeAndStream("IBM,MSFT", 1);
    SubscribeAndStream("IBM,MSFT", 7);
    // A 300 ms pump; nothing may arrive before live prices are turned on.
    PumpUntil([] { return false; }, 300ms);
    EXPECT_TRUE(g_received.level1.empty()) << "live prices stream only once turned on";
    EXPECT_TRUE(g_received.books.empty());

    // Live prices start, at one update per 50 ms.
    broker.StreamLivePrices(50ms);
    const auto quotesOf = [](const std::string& symbol) {
        std::vector<DRVL1Quote> quotes;
        for (const DRVL1Quote& quote : g_received.level1) {
            if (drv::FieldText(quote.symbol) == symbol) {
                quotes.push_back(quote);
            }
        }
        return quotes;
    };
    const auto booksOf = [](const std::string& symbol) {
        std::vector<Received::Book> books;
        std::copy_if(g_received.books.begin(), g_received.books.end(), std::back_inserter(books),
                     [&](const Received::Book& book) { return book.symbol == symbol; });
        return books;
    };
    // At least eight quotes and one book for each symbol.
    ASSERT_TRUE(PumpUntil([&] {
        return quotesOf("IBM").size() >= 8 && quotesOf("MSFT").size() >= 8 && !booksOf("IBM").empty() &&
               !booksOf("MSFT").empty();
    }));
    for (const auto& [symbol, lastBar] : lastBars) {
        SCOPED_TRACE(symbol);
        // The records are packed: their fields are read into locals.
        const double close = lastBar.close;
        const int32_t lastDate = lastBar.date, lastTime = lastBar.time;
        const std::vector<DRVL1Quote> quotes = quotesOf(symbol);
        const DRVL1Quote& first = quotes.front();
        const double bid = first.bid, ask = first.ask, last = first.last;
        const int32_t bidSize = first.bidSize, askSize = first.askSize;
        const int32_t tradeDate = first.tradeDate, tradeTime = first.tradeTime;
        const int64_t volume = first.volume;
        // Within 2% of the close: for a close of 100, between 98 and 102.
        EXPECT_NEAR(last, close, close * 0.02);
        EXPECT_LT(bid, ask);
        EXPECT_LE(bid, last);
        EXPECT_GE(ask, last);
        EXPECT_GT(bidSize, 0);
        EXPECT_GT(askSize, 0);
        EXPECT_GT(volume, 0);
        // Stamped after the history's last minute, so that a chart's new bars follow it.
        EXPECT_EQ(tradeDate, lastDate);
        // At least a minute after the last bar's time, on the same date.
        EXPECT_GE(tradeTime, lastTime + 60);
        std::set<double> lasts;
        for (const DRVL1Quote& quote : quotes) {
            lasts.insert(double{quote.last});
        }
        // More than one distinct last price shows that prices move.
        EXPECT_GT(lasts.size(), 1u) << "the prices do not move";

        // A few levels a side around the quote: bids strictly falling, asks strictly rising, none
        // crossing.
        const Received::Book book = booksOf(symbol).front();
        ASSERT_GE(book.count1, 3);
        ASSERT_GE(book.count2, 3);
        std::vector<double> bids, asks;
        // Pairs each side's entries with the list its prices go to.
        for (const auto& [side, prices] : {std::pair{&book.first, &bids}, std::pair{&book.second, &asks}}) {
            for (const TAPIBookEntry& entry : *side) {
                const int32_t size = entry.size;
                EXPECT_GT(size, 0);
                EXPECT_NE(entry.participant[0], '\0');
                prices->push_back(double{entry.price});
            }
        }
        EXPECT_NEAR(bids.front(), close, close * 0.02);
        EXPECT_LT(bids.front(), asks.front());
        // With less_equal, is_sorted fails on equal neighbours, so the reversed bids must rise
        // strictly, meaning bids fall strictly; 10, 9.9, 9.9 fails.
        EXPECT_TRUE(std::is_sorted(bids.rbegin(), bids.rend(), std::less_equal<>()));
        EXPECT_TRUE(std::is_sorted(asks.begin(), asks.end(), std::less_equal<>()));
    }
}

TEST_F(MarketDataSession, NewsReachesEachSubscriberOnceAndHistoryGoesToTheNewsSubscribers) {
    StartWorker();
    // Both entries match MSFT news, so a doubled delivery would show in the count.
    SubscribeAndStream("*ALL*,MSFT", 5);
    // The frame's one delivered item carries the text "First", the last title given.
    const std::string items = testing_support::NewsItems({"0", "Third", "Second", "Fourth", "First"});
    ASSERT_TRUE(FramesReach(
        {{27, FieldPayload().Text(0, "MSFT").Text(1, "1765700000000").Block(2, ZlibCompress(items)).End()}},
        [] { return g_received.news.size(); }, 1));
    EXPECT_EQ(g_received.news[0].first, "MSFT");
    EXPECT_EQ(drv::FieldText(g_received.news[0].second.text1), "First");

    // News history, asked over the streaming server, as the loop below checks.
    DRVRequestNewsHistory(handle, subscriber, "MSFT");
    ASSERT_TRUE(PumpUntilCount([] { return g_received.news.size(); }, 3));
    EXPECT_EQ(g_received.news.size(), 3u);  // once per item, though two entries match
    EXPECT_EQ(drv::FieldText(g_received.news[1].second.text2), "Microsoft Corporation reports results");
    EXPECT_EQ(g_received.news[2].second.number, 1765703600);
    bool askedForNews = false;
    // Looks for a NEWS GET whose first symbol starts with "MSFT;".
    for (const auto& request : broker.StreamRequests()) {
        askedForNews |= !request.items.empty() && request.items[0].service == "NEWS" &&
                        request.items[0].command == "GET" &&
                        request.items[0].symbols[0].rfind("MSFT;", 0) == 0;
    }
    EXPECT_TRUE(askedForNews);
}

TEST_F(MarketDataSession, MostActiveListsReachTheirSubscribers) {
    StartWorker();
    SubscribeAndStream("NASDAQ-60", 6);
    const std::string group = testing_support::ActivesGroup({{"MSFT", "1200", "415.5"}});
    // Two equal groups in one list body, sent under two list names.
    const std::string data = testing_support::ActivesData(1, "a", "b", {group, group});
    // The NASDAQ-60 body twice and NYSE-60 once; exactly two deliveries shows the unsubscribed
    // list was dropped.
    ASSERT_TRUE(FramesReach(
        {{14, testing_support::ActivesBody("NASDAQ-60", data)},
         {23, testing_support::ActivesBody("NYSE-60", data)},  // not subscribed
         {14, testing_support::ActivesBody("NASDAQ-60", data)}},
        [] { return g_received.actives.size(); }, 2));
    ASSERT_EQ(g_received.actives.size(), 2u);
    EXPECT_EQ(g_received.actives[1].first, "NASDAQ-60");
    // The entry at index 50 must hold MSFT.
    EXPECT_EQ(std::string(g_received.actives[0].second.entries[50].symbol), "MSFT");
}

}  // namespace
