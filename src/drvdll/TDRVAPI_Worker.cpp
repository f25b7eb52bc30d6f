/*
 * Runs the session's repeated pass on one thread. Each pass handles a pending stop, a lost or
 * reconnecting link, and log-in. It then restarts streaming when needed, checks for a dead
 * streaming connection and reads a batch of frames. After that it takes finished HTTP replies out
 * of per-kind request lists and hands them to their processors, then re-arms pending
 * one-cancels-all replacements and runs profit-and-loss and liquidation work. Any point of the
 * pass can end the session by throwing Ended through `check`. Other exceptions are logged with
 * `step`, the last stage marker reached, and the loop goes on with the next pass.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "DRVTextHelpers.h"
#include "TDRVAPI.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"

// The session worker: passes of stop, log-in, streaming, a read batch, and one finished reply of
// each kind, until the session ends. It holds the request-list lock only to take an entry out and
// never while a reply processor or a callback runs.

namespace {

// Leaves the pass loop when the session has ended.
struct Ended {};

// Only a non-null request that reports Finished counts as done, so an entry whose request is null
// stays in its list.
bool Done(const std::shared_ptr<THTTPRequest>& request) {
    return request && request->Finished();
}

// The reply of a request: in the entry's buffer, or in the request's own.
std::string TakeBody(const std::shared_ptr<THTTPStream>& buffer,
                     const std::shared_ptr<THTTPRequest>& request) {
    // The entry's own buffer wins when it is set. With neither a buffer nor a request, the body is
    // an empty string.
    if (buffer)
        return buffer->TakeAll();
    return request ? request->ResponseBuffer().TakeAll() : std::string();
}

// Caps log text at n characters: First("abc", 1000) is "abc" and First("abcdef", 3) is "abc".
std::string First(const std::string& text, std::size_t n) {
    return text.substr(0, std::min(n, text.size()));
}

}  // namespace

// Logs only while a stop is pending, so the labels show how far a pass got after the stop was
// requested.
void TDRVAPI::TraceStop(const char* label) const {
    if (StopRequested())
        Log(1, std::string("MAIN LOOP ") + label);
}

void TDRVAPI::Execute() {
    // Ended is rethrown by the inner handler, so only the outer handler catches it and leaves the
    // loop; every other exception stays inside one pass.
    const auto check = [this] {
        if (Terminated())
            throw Ended{};
    };
    // Stage marker reported by the exception log, for example "EXCEPTION in TDRVAPI.EXECUTE 60
    // ..." for a failure in the read batch.
    int step = 20;
    try {
        while (true) {
            check();
            // Reset at the start of every pass so that a failure is reported against this pass's
            // progress.
            step = 20;
            try {
                // 1. A stop suspends the worker until GO.
                if (StopRequested()) {
                    CarryOutStop();
                    check();
                    // After a stop and resume, the pass starts again from the top so that the
                    // status and flags are read afresh.
                    continue;
                }
                // 2. Lost connection before any reconnect: only replies are processed.
                TraceStop("1");
                bool heldIdle = false;
                // A lost connection with no reconnect pending holds the worker idle: steps 3 to 6
                // are skipped and only finished replies are processed. A pending reconnect instead
                // pauses and then goes on to log in and restart streaming.
                if (!m_reconnect.load() && IsLostConnection(Status())) {
                    std::this_thread::sleep_for(m_limits.heldIdleSleep);
                    heldIdle = true;
                } else if (m_reconnect.load()) {
                    std::this_thread::sleep_for(m_limits.reconnectPause);
                }
                TraceStop("2");
                check();
                if (!heldIdle) {
                    // 3. Log-in.
                    step = 30;
                    if (!LoggedIn()) {
                        Log(1, "FLOGINNEW");
                        FLogin();
                    }
                    check();
                    TraceStop("3");
                    // Still logged out after FLogin: the pass sleeps and restarts, skipping reply
                    // processing altogether.
                    if (!LoggedIn()) {
                        std::this_thread::sleep_for(m_limits.loggedOutSleep);
                        continue;
                    }
                    // 4. Streaming (re)start.
                    step = 40;
                    bool hasRequest = false;
                    {
                        // The pointer is read under the streaming lock, which is also held
                        // wherever the request is reset.
                        std::lock_guard guard(m_streamingLock);
                        hasRequest = m_streamingRequest != nullptr;
                    }
                    // True when any one subscription flag is set.
                    const bool subscriptionsChanged =
                        std::any_of(std::begin(m_subscriptionChanged), std::end(m_subscriptionChanged),
                                    [](const std::atomic<bool>& changed) { return changed.load(); });
                    // Restarts when streaming is wanted but has no request, when the site changed,
                    // or when any subscription changed. The "RestartMain" log appears only when a
                    // live request is being replaced.
                    if ((StreamingWanted() && !hasRequest) || m_streamingSiteChanged.load() ||
                        subscriptionsChanged) {
                        if (hasRequest)
                            Log(1, "RestartMain");
                        RestartMain();
                    }
                    TraceStop("4");
                    check();
                    // 5. Dead streaming connection.
                    step = 50;
                    CheckDeadConnection();
                    TraceStop("5");
                    check();
                    // 6. Read batch.
                    step = 60;
                    // ReadBatch sets step to 70 while a frame is decoded and back to 60
                    // afterwards, so a ReadFrame failure is logged as 70.
                    ReadBatch(step);
                    step = 300;
                    check();
                }
                // 8. Finished replies, at most one of each kind (all order submissions).
                TraceStop("10");
                check();
                // Paces the loop even when a pass found nothing to do.
                std::this_thread::sleep_for(m_limits.passSleep);
                TraceStop("11");
                check();
                step = 310;
                // The reply takers run in this fixed order. Each takes at most one entry per pass,
                // except TakeOrderReplies, which drains every finished submission.
                TakeBalanceReply();
                check();
                step = 314;
                TakeLogoutReply();
                check();
                step = 317;
                TakeKeepAliveReply();
                check();
                step = 360;
                TakeOrderReplies();
                check();
                step = 320;
                TakeOrderStatusReply();
                TakeLastOrderStatusReply();
                check();
                step = 330;
                TakeBackfillReply();
                check();
                step = 340;
                TakeQuoteReply();
                TakeChainReply();
                check();
                step = 350;
                TakeNewsReply();
                // 19. Pending one-cancels-all replacements.
                TraceStop("29");
                ArmPendingOcaReplacements();
                // 20. Profit and loss, liquidations.
                TraceStop("30");
                ProcessPandLStates();
                ProcessLiquidations();
                TraceStop("31");
                step = 370;
                check();
            } catch (const Ended&) {
                // Ended must reach the outer handler, because it ends the session rather than just
                // the pass.
                throw;
            } catch (const std::exception& failure) {
                Log(1, "EXCEPTION in TDRVAPI.EXECUTE " + std::to_string(step) + " " + failure.what());
            } catch (...) {
                Log(1, "EXCEPTION in TDRVAPI.EXECUTE " + std::to_string(step) + " unknown failure");
            }
        }
    } catch (const Ended&) {
        Log(1, "Session Terminated");
    }
}

// Drops the streaming request, sets status 1 and stops wanting streaming before suspending. It
// returns false without suspending if the stop flag was cleared in the meantime.
bool TDRVAPI::CarryOutStop() {
    Log(1, "SUSPENDING 1");
    {
        std::lock_guard guard(m_streamingLock);
        m_streamingRequest.reset();
    }
    SetStatus(1);
    m_streamingWanted.store(false);
    if (!StopRequested()) {
        Log(1, "SuspendIt is NOT true!");
        return false;
    }
    // The flag is cleared before suspending and again after resuming, so a stop raised while
    // suspended does not suspend the worker again on the next pass.
    m_stopRequested.store(false);
    Log(1, "SUSPENDING 2");
    SuspendSelf();
    Log(1, "RESUMED FROM SUSPEND 2");
    m_stopRequested.store(false);
    return true;
}

bool TDRVAPI::StreamingRequestDone() {
    std::lock_guard guard(m_streamingLock);
    return Done(m_streamingRequest);
}

// Status 1, as set by a stop, means the streaming request was dropped on purpose, so a finished
// request is not treated as a dead connection.
void TDRVAPI::CheckDeadConnection() {
    if (Status() == 1 || !StreamingRequestDone())
        return;
    std::string text;
    {
        std::lock_guard guard(m_streamingLock);
        // Setting m_reconnect makes the next pass take the reconnect pause instead of holding
        // idle.
        m_reconnect.store(true);
        text = m_stream ? m_stream->TakeAll() : std::string();
        if (m_streamingRequest)
            Log(1, "MAIN CONNECTION DIED: " + std::to_string(m_streamingRequest->ErrorCode()) + " " +
                       std::to_string(m_streamingRequest->FailedWaitResult()) + " " +
                       std::to_string(m_streamingRequest->Timeout()) + " " + text);
        // Keeps only bytes 32 to 128, so "No data\r\n" becomes "No data" in the stored message.
        text.erase(std::remove_if(text.begin(), text.end(),
                                  [](char c) {
                                      const auto byte = static_cast<unsigned char>(c);
                                      return byte < 32 || byte > 128;
                                  }),
                   text.end());
        m_lastMessageText = "ERROR: CONNDEAD " + text;
        m_streamingRequest.reset();
    }
    // The message goes out after the streaming lock is released: no callback under a lock.
    if (!text.empty() && text.front() == 'N')
        CallMessageCallback(m_lastMessageText);
    SetStatus(7);
}

// Returns false until both a data time and a data tick are recorded. The tick is a steady_clock
// duration count, so with a silence limit of 30 s, a tick 31 s old returns true.
bool TDRVAPI::SilentTooLong() const {
    const auto tick = m_lastDataTick.load();
    if (m_lastDataTime.load() == 0 || tick == 0)
        return false;
    const auto since = std::chrono::steady_clock::now() -
                       std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(tick));
    return since > m_limits.silenceLimit;
}

// Reads at most framesPerBatch frames. It ends early on a stop, termination, a finished streaming
// request, a lost log-in, too long a silence, an empty stream, or a frame reader that returns
// false.
void TDRVAPI::ReadBatch(int& step) {
    {
        std::lock_guard guard(m_streamingLock);
        // Both pointers are checked once under the lock; the loop below then uses m_stream without
        // taking the lock.
        if (!m_stream || !m_streamingRequest)
            return;
    }
    for (int turn = 0; turn < m_limits.framesPerBatch; ++turn) {
        TraceStop("6");
        if (StopRequested() || Terminated())
            return;
        if (Status() != 1 && StreamingRequestDone())
            return;
        if (Terminated() || !LoggedIn())
            return;
        // Zeroing the data time switches the silence check off until data arrives again. Dropping
        // the request lets step 4 of the next pass restart streaming when it is wanted.
        if (SilentTooLong()) {
            Log(1, "Too long between data points - restarting main");
            SetLastDataTime(0);
            std::lock_guard guard(m_streamingLock);
            m_streamingRequest.reset();
            return;
        }
        // An empty stream ends the batch after a short sleep instead of spinning through the
        // remaining turns.
        if (m_stream->Count() == 0) {
            std::this_thread::sleep_for(m_limits.emptyStreamSleep);
            return;
        }
        TraceStop("7");
        step = 70;
        const bool goOn = ReadFrame();
        TraceStop("9");
        step = 60;
        if (!goOn || Terminated())
            return;
    }
}

// Steps 9 to 18: each takes a finished entry out under the request-list lock and processes it
// after the lock is released.

void TDRVAPI::TakeBalanceReply() {
    // Takes the first finished balance entry in list order and releases the request before
    // processing its body.
    TraceStop("12");
    DRVPendingRequest taken;
    bool found = false;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("12.1");
        const auto it = std::find_if(m_balanceRequests.begin(), m_balanceRequests.end(),
                                     [](const DRVPendingRequest& e) { return Done(e.request); });
        if (it != m_balanceRequests.end()) {
            taken = std::move(*it);
            m_balanceRequests.erase(it);
            found = true;
        }
    }
    TraceStop("13");
    if (!found)
        return;
    const std::string body = TakeBody(taken.buffer, taken.request);
    Log(1, "ReqPosBal done " + std::to_string(body.size()));
    taken.request.reset();
    int32_t count = 0;
    // The count returned by the processor is not used here.
    ProcessPosBal(body, taken.tag, count, true);
    Log(10, "ProcessPosBalData " + First(body, 1000) + " sFlag=" + taken.tag);
}

// Reverse search takes the most recently added finished entry first. `std::next(it).base()` is the
// forward iterator to that same element, so the erase removes exactly that entry.
void TDRVAPI::TakeOrderReplies() {
    // Every finished submission in this pass, newest first.
    while (true) {
        TraceStop("18");
        std::shared_ptr<TAPIOrderRequest> taken;
        {
            std::lock_guard guard(m_requestListLock);
            TraceStop("18.1");
            for (auto it = m_orderRequests.rbegin(); it != m_orderRequests.rend(); ++it) {
                if (*it && Done((*it)->request)) {
                    taken = *it;
                    m_orderRequests.erase(std::next(it).base());
                    break;
                }
            }
        }
        TraceStop("18.2");
        if (!taken)
            return;
        std::string body = TakeBody(taken->buffer, taken->request);
        // The tag is read before the request is released below.
        const std::string tag = taken->request ? taken->request->Tag() : std::string();
        Log(1, "OrderSubmit done " + std::to_string(body.size()));
        try {
            taken->request.reset();
        } catch (const std::exception& failure) {
            Log(1, std::string("EXCEPTION in HTTPReq.Free 361 ") + failure.what());
        }
        // Logs the tag without its first 7 characters: a tag of "OLDORD:12,13" logs "12,13", and a
        // tag of 7 characters or fewer logs nothing.
        Log(10, "ProcessPrderResponse " + (tag.size() > 7 ? tag.substr(7) : std::string()) + " " +
                    First(body, 1000));
        // Replies tagged OCAMOD1 or OCAMOD2 are discarded unprocessed, and the loop goes on to the
        // next finished entry.
        if (tag == "OCAMOD1" || tag == "OCAMOD2")
            continue;
        // `rfind(..., 0) == 0` is a prefix test: "OLDORD:12,13" yields "12,13", and any other tag
        // yields an empty string.
        const std::string oldOrderIds = tag.rfind("OLDORD:", 0) == 0 ? tag.substr(7) : std::string();
        ProcessOrderResponse(oldOrderIds, taken->viaOldInterface, true, body, taken->orderText,
                             taken->subscriberId);
        TraceStop("18.3");
        if (Terminated())
            return;
    }
}

void TDRVAPI::TakeOrderStatusReply() {
    TraceStop("19");
    DRVPendingRequest taken;
    bool found = false;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("19.1");
        const auto it = std::find_if(m_orderStatusRequests.begin(), m_orderStatusRequests.end(),
                                     [](const DRVPendingRequest& e) { return Done(e.request); });
        if (it != m_orderStatusRequests.end()) {
            taken = std::move(*it);
            m_orderStatusRequests.erase(it);
            found = true;
        }
    }
    TraceStop("19.2");
    // On termination the entry has already been removed, so its reply is dropped without being
    // processed.
    if (!found || Terminated())
        return;
    const std::string body = TakeBody(taken.buffer, taken.request);
    Log(1, "OrderStatusReq done " + std::to_string(body.size()));
    taken.request.reset();
    TraceStop("20");
    if (body.empty())
        return;
    Log(10, "ProcessOrderStatusData " + taken.tag + " " + First(body, 10000));
    // These output counters are filled by the processor but not used here.
    int32_t fillsId = 0;
    int32_t fillsCount = 0;
    int32_t ordersId = 0;
    int32_t ordersCount = 0;
    ProcessOrderStatus(body, true, taken.tag, fillsId, fillsCount, ordersId, ordersCount);
}

// Unlike the other takers, this one reads the body while still holding the request-list lock, then
// erases the entry.
void TDRVAPI::TakeLastOrderStatusReply() {
    TraceStop("21");
    std::string body;
    bool found = false;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("21.1");
        const auto it = std::find_if(m_lastOrderStatusRequests.begin(), m_lastOrderStatusRequests.end(),
                                     [](const DRVPendingRequest& e) { return Done(e.request); });
        if (it != m_lastOrderStatusRequests.end()) {
            body = TakeBody(it->buffer, it->request);
            m_lastOrderStatusRequests.erase(it);
            found = true;
        }
    }
    TraceStop("22");
    if (!found)
        return;
    Log(1, "LastOrderStatusReq done " + std::to_string(body.size()));
    if (Terminated() || body.empty())
        return;
    Log(10, "ProcessLastOrderStatus" + body);
    std::string status = "error";
    int accountIndex = -1;
    std::string accountId;
    // Returns the text after the first occurrence of a marker, up to the next '<' or the end of
    // the body. For example, "<account-id>A1</account-id>" gives "A1"; a missing marker gives an
    // empty string.
    const auto textAfter = [&](const std::string& marker) {
        const std::size_t at = body.find(marker);
        if (at == std::string::npos)
            return std::string();
        const std::size_t start = at + marker.size();
        const std::size_t end = body.find('<', start);
        return body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    };
    // The status stays "error" unless the body contains "<result>OK". In that case it is the whole
    // body, or the digits of the <last> date when that element is present.
    if (body.find("<result>OK") != std::string::npos) {
        status = body;
        if (body.find("<account-id>") != std::string::npos) {
            accountId = textAfter("<account-id>");
            const auto accounts = Accounts();
            // The index is the position of the first account whose id matches. An unknown or
            // missing id leaves -1, and then nothing is stored and no callback runs.
            for (std::size_t i = 0; i < accounts.size(); ++i)
                if (accounts[i].accountId == accountId) {
                    accountIndex = static_cast<int>(i);
                    break;
                }
        }
        if (body.find("<last>") != std::string::npos)
            status = DigitsOfDateTime(textAfter("<last>"));
    }
    TraceStop("23");
    if (Terminated() || accountIndex < 0)
        return;
    StoreLastOrderStatus(accountIndex, status);
    m_lastOrderStatusAccountId = accountId;
    m_lastOrderStatusAccountIndex = accountIndex;
    m_lastOrderStatusText = status;
    CallLastOrderStatusCallback(accountId, status);
}

// Takes the first finished logout reply and sets status 11, stopping the session and clearing the
// log-in, when the body confirms LoggedOut. Any other non-empty body sets status 10.
void TDRVAPI::TakeLogoutReply() {
    TraceStop("14");
    std::string body;
    bool found = false;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("14.1");
        const auto it = std::find_if(m_logoutRequests.begin(), m_logoutRequests.end(),
                                     [](const DRVPendingRequest& e) { return Done(e.request); });
        if (it != m_logoutRequests.end()) {
            body = TakeBody(it->buffer, it->request);
            m_logoutRequests.erase(it);
            found = true;
        }
    }
    TraceStop("15");
    if (!found)
        return;
    Log(1, "LogoutReq done " + std::to_string(body.size()));
    if (Terminated() || body.empty())
        return;
    Log(10, "ProcessLogoutData" + First(body, 1000));
    if (body.find("<result>LoggedOut</result>") != std::string::npos) {
        SetStatus(11);
        STOP();
        m_loggedIn.store(false);
    } else {
        SetStatus(10);
    }
}

// Searches for "loggedon" in a lower-cased copy, so the match ignores case. Without it, status 13
// and the cleared log-in make step 3 of the next pass log in again.
void TDRVAPI::TakeKeepAliveReply() {
    TraceStop("16");
    std::string body;
    bool found = false;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("16.1");
        const auto it = std::find_if(m_keepAliveRequests.begin(), m_keepAliveRequests.end(),
                                     [](const DRVPendingRequest& e) { return Done(e.request); });
        if (it != m_keepAliveRequests.end()) {
            body = TakeBody(it->buffer, it->request);
            m_keepAliveRequests.erase(it);
            found = true;
        }
    }
    TraceStop("17");
    if (!found)
        return;
    Log(1, "KeepAliveReq done " + std::to_string(body.size()));
    if (Terminated() || body.empty())
        return;
    Log(10, "ProcessKeepAlive " + First(body, 1000));
    std::string lower = body;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (lower.find("loggedon") != std::string::npos) {
        SetStatus(12);
    } else {
        SetStatus(13);
        m_loggedIn.store(false);
    }
}

// An entry is ready when each request it has is finished; a missing request counts as finished, so
// an entry with neither request is taken at once. The newest ready entry is taken first.
void TDRVAPI::TakeBackfillReply() {
    TraceStop("24");
    std::shared_ptr<TAPIBFRequest> taken;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("24.1");
        for (auto it = m_backfillRequests.rbegin(); it != m_backfillRequests.rend(); ++it) {
            const auto& entry = *it;
            if (entry && (!entry->request1 || Done(entry->request1)) &&
                (!entry->request2 || Done(entry->request2))) {
                taken = entry;
                m_backfillRequests.erase(std::next(it).base());
                break;
            }
        }
    }
    TraceStop("25");
    if (!taken)
        return;
    // "-" marks the body of a request the entry never had.
    std::string first = "-";
    std::string second = "-";
    int secondStatus = 0;
    if (taken->request1) {
        first = TakeBody(taken->buffer1, taken->request1);
        Log(1, "BackfillReq 1 done " + std::to_string(first.size()));
    } else {
        Log(1, "BackfillReq 1 nil");
    }
    if (taken->request2) {
        second = TakeBody(taken->buffer2, taken->request2);
        // The second request's HTTP status is passed to the decoder; it stays 0 when there is no
        // second request.
        secondStatus = taken->request2->HttpStatus();
        Log(1, "BackfillReq 2 done " + std::to_string(second.size()));
    } else {
        Log(1, "BackfillReq 2 nil");
    }
    taken->request1.reset();
    taken->request2.reset();
    {
        std::lock_guard guard(m_marketDataLock);
        // The taken entry becomes the current backfill under the market-data lock before its data
        // are decoded.
        m_currentBackfill = taken;
    }
    // An empty first reply is decoded too: it ends the request as one
    // without data, where dropping it left the caller waiting for its
    // callback.
    Log(10, "ProcessBackfillData");
    int32_t count = 0;
    ProcessBackfillData(first, second, count, true, secondStatus);
}

// Takes the newest finished quote reply. A processor exception is logged and swallowed, so the
// rest of the pass still runs.
void TDRVAPI::TakeQuoteReply() {
    TraceStop("26");
    std::shared_ptr<DRVQuoteRequest> taken;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("26.1");
        for (auto it = m_quoteRequests.rbegin(); it != m_quoteRequests.rend(); ++it) {
            if (*it && Done((*it)->request)) {
                taken = *it;
                m_quoteRequests.erase(std::next(it).base());
                break;
            }
        }
    }
    TraceStop("26.2");
    if (!taken)
        return;
    const std::string body = TakeBody(taken->buffer, taken->request);
    const std::string tag = taken->request->Tag();
    Log(1, "XMLQuoteReq done " + std::to_string(body.size()));
    Log(10, "ProcessXMLQuoteData " + First(body, 1000));
    try {
        int32_t count = 0;
        ProcessSnapQuoteData(*taken, body, tag, count, true);
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in PROCSNAP 340 ") + failure.what());
    }
    TraceStop("26.3");
}

// Takes the newest finished chain reply and passes the entry's symbol along with its body. A
// processor exception is logged and the pass continues.
void TDRVAPI::TakeChainReply() {
    TraceStop("27");
    std::shared_ptr<TAPIChainRequest> taken;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("27.1");
        for (auto it = m_chainRequests.rbegin(); it != m_chainRequests.rend(); ++it) {
            if (*it && Done((*it)->request)) {
                taken = *it;
                m_chainRequests.erase(std::next(it).base());
                break;
            }
        }
    }
    TraceStop("27.2");
    if (!taken)
        return;
    const std::string body = TakeBody(taken->buffer, taken->request);
    const std::string tag = taken->request->Tag();
    Log(1, "ChainReq done " + std::to_string(body.size()));
    Log(10, "ProcessChainData " + First(body, 1000));
    try {
        int32_t count = 0;
        ProcessChainData(*taken, body, tag, count, true, taken->symbol);
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in PROCCHAIN 340 ") + failure.what());
    }
    TraceStop("27.3");
}

// Takes the newest finished news reply. Exceptions from the history processor are logged, not
// propagated.
void TDRVAPI::TakeNewsReply() {
    TraceStop("28");
    std::shared_ptr<TAPINewsRequest> taken;
    {
        std::lock_guard guard(m_requestListLock);
        TraceStop("28.1");
        for (auto it = m_newsRequests.rbegin(); it != m_newsRequests.rend(); ++it) {
            if (*it && Done((*it)->request)) {
                taken = *it;
                m_newsRequests.erase(std::next(it).base());
                break;
            }
        }
    }
    TraceStop("28.2");
    if (!taken)
        return;
    const std::string body = TakeBody(taken->buffer, taken->request);
    Log(1, "NewsReq done " + std::to_string(body.size()));
    Log(10, "ProcessNewsHistory " + First(body, 1000));
    try {
        ProcessNewsHistData(*taken, body);
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in PROCHISTD 350 ") + failure.what());
    }
    TraceStop("28.3");
}

// An entry is due when it is armed (second of day ≥ 0) and more than armDelay seconds lie between
// its second and now. For example, armed at 100 with a 5 s delay, it is due at 106. Setting it to
// -1 makes each entry fire once, and the texts are copied out so the requests are sent after the
// lock is released.
void TDRVAPI::ArmPendingOcaReplacements() {
    const int now = SecondOfDay();
    const auto armDelay = std::chrono::duration_cast<std::chrono::seconds>(m_limits.ocaArmDelay).count();
    std::vector<std::string> due;
    {
        std::lock_guard guard(m_requestListLock);
        for (auto& entry : m_pendingOcaReplacements) {
            if (entry.armSecondOfDay >= 0 && std::abs(now - entry.armSecondOfDay) > armDelay) {
                entry.armSecondOfDay = -1;
                due.push_back(entry.text);
            }
        }
    }
    for (const std::string& text : due) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits on '|' and drops empty fields, so "a||b|c|d" gives the four fields a, b, c, d.
        while (start <= text.size()) {
            const std::size_t bar = text.find('|', start);
            const std::string field =
                text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            if (!field.empty())
                fields.push_back(field);
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        // A text with fewer than four non-empty fields is skipped, but it stays disarmed.
        if (fields.size() < 4)
            continue;
        int32_t fillsId = 0;
        int32_t fillsCount = 0;
        int32_t ordersId = 0;
        int32_t ordersCount = 0;
        // The fourth field is passed as the second argument, the first two become orderid query
        // parameters, and the whole text is tagged with the prefix OCACAN:.
        RequestOrderStatuses(true, fields[3], "OCACAN:" + text, fillsId, fillsCount, ordersId, ordersCount,
                             "orderid=" + URLEncode(fields[0]) + "&orderid=" + URLEncode(fields[1]));
    }
}
