/*
 * Requests historical bars for a symbol and turns the replies into bar blocks. StartBF and
 * StartBFForDates fill a TAPIBFRequest, send up to two HTTP requests, and hand the record to
 * FinishBackfill. Slot 1 holds streamed history or a daily quote, and slot 2 holds price history.
 * An asynchronous call parks the record in m_backfillRequests. A synchronous call polls until its
 * replies arrive, publishes the record as m_currentBackfill under m_marketDataLock, and decodes
 * it. DecodeBackfill either stores the bars as a raw byte block for a synchronous caller or
 * delivers them through the backfill callbacks.
 */
#include <chrono>
#include <ctime>
#include <thread>

#include "DRVExportFrame.h"
#include "DRVHistoryDecoder.h"
#include "DRVHistoryPlan.h"
#include "DRVQuoteXml.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"
#include "TXMLThing.h"

using drvexport::GuardOperation;

namespace {

// Returns the day number since the Unix epoch in local time. The local UTC offset is added to the
// epoch seconds, then the result is floor-divided by 86400. For negative values the subtraction
// rounds downward, e.g. -1 second gives (-1 - 86399) / 86400 = -1 rather than 0.
int32_t LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int64_t seconds = static_cast<int64_t>(now) + local.tm_gmtoff;
    return static_cast<int32_t>(seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400);
}

int64_t UtcSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An unused slot has a null buffer, and that yields an empty reply.
std::string TakeReply(const std::shared_ptr<THTTPStream>& buffer) {
    return buffer ? buffer->TakeAll() : std::string();
}

}  // namespace

// Builds a plain, non-secure GET to the streaming site through the streaming proxy. The path is
// "/" followed by the URL-encoded credentials and the URL-encoded command, joined with no
// separator.
std::shared_ptr<THTTPRequest> TDRVAPI::StreamingGetRequest(const std::string& command) {
    const DRVSessionSettings settings = Settings();
    auto request = std::make_shared<THTTPRequest>();
    request->SetSecure(false);
    request->SetHost(settings.streamingSite);
    request->SetVerb("GET");
    request->SetPath("/" + URLEncode(StreamingCredentials()) + URLEncode(command));
    request->SetProxy(settings.streamingProxyHost, settings.streamingProxyPort, settings.proxyUser,
                      settings.proxyPassword);
    request->SetUseSystemSettings(settings.useSystemSettings);
    request->SetCaFile(settings.caFile);
    request->SetTimeout(settings.httpTimeoutSeconds);
    m_readFailure.store(false);
    return request;
}

// Polls every millisecond. If the session is terminated, it aborts the request and returns false,
// and the reply is never read.
bool TDRVAPI::WaitForReply(THTTPRequest& request) {
    while (!request.Finished()) {
        if (Terminated()) {
            request.Terminate();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Fills slot 1. The request gets only a raw pointer to buffer1, so the record must keep the buffer
// alive while request1 runs. The request description is logged only above log level 1.
void TDRVAPI::SendStreamedHistory(TAPIBFRequest& record, const std::string& range, const char* logPrefix) {
    record.buffer1 = std::make_shared<THTTPStream>();
    record.request1 = StreamingGetRequest(drv::StreamedHistoryCommand(record.symbol, range));
    record.request1->SetResponseBuffer(record.buffer1.get());
    if (LogLevel() > 1) {
        Log(1, logPrefix + record.request1->Describe());
    }
    record.request1->Start();
}

// Fills slot 2 with a price-history request on the trading host. The query combines the session
// settings and id with the record's symbol, period kind and interval; the dates are passed as
// text.
void TDRVAPI::SendPriceHistory(TAPIBFRequest& record, const std::string& startDate,
                               const std::string& endDate, const char* logPrefix) {
    const DRVSessionSettings settings = Settings();
    drv::PriceHistoryQuery query;
    query.interfaceVersion = settings.interfaceVersion;
    query.sessionId = SessionId();
    query.source = settings.sourceApp;
    query.symbol = record.symbol;
    query.periodKind = record.periodKind;
    query.interval = record.interval;
    query.startDate = startDate;
    query.endDate = endDate;
    record.buffer2 = std::make_shared<THTTPStream>();
    record.request2 = NewTradingRequest("GET", drv::PriceHistoryPath(query));
    record.request2->SetResponseBuffer(record.buffer2.get());
    if (LogLevel() > 1) {
        Log(1, logPrefix + record.request2->Describe());
    }
    record.request2->Start();
}

// Fills slot 1 with a quote request on the trading host, used by date backfills in place of
// streamed history.
void TDRVAPI::SendDailyQuote(TAPIBFRequest& record, const char* logPrefix) {
    const DRVSessionSettings settings = Settings();
    record.buffer1 = std::make_shared<THTTPStream>();
    record.request1 = NewTradingRequest(
        "GET", drv::QuotePath(settings.interfaceVersion, SessionId(), settings.sourceApp, record.symbol));
    record.request1->SetResponseBuffer(record.buffer1.get());
    if (LogLevel() > 1) {
        Log(1, logPrefix + record.request1->Describe());
    }
    record.request1->Start();
}

int32_t TDRVAPI::FinishBackfill(const std::shared_ptr<TAPIBFRequest>& record, bool asynchronous,
                                int32_t& count) {
    // Asynchronous: the record is queued under m_requestListLock and 0 is returned with count left
    // at 0. The replies are handled later.
    if (asynchronous) {
        std::lock_guard lock(m_requestListLock);
        m_backfillRequests.push_back(record);
        return 0;
    }
    // Each request that was started is awaited in turn. If termination interrupts either one, the
    // result is 0 and nothing is decoded.
    if ((record->request1 && !WaitForReply(*record->request1)) ||
        (record->request2 && !WaitForReply(*record->request2))) {
        return 0;
    }
    const std::string first = TakeReply(record->buffer1);
    const std::string second = TakeReply(record->buffer2);
    // Only the price-history request's HTTP status is passed on; it is 0 when no such request was
    // made.
    const int status = record->request2 ? record->request2->HttpStatus() : 0;
    record->request1.reset();
    record->request2.reset();
    {
        std::lock_guard lock(m_marketDataLock);
        // Publishing the record lets ProcessBackfillData decode later replies against the same
        // symbol and range.
        m_currentBackfill = record;
    }
    return DecodeBackfill(*record, first, second, count, false, status);
}

// Returns 0 when not logged in or when the symbol is empty; the symbol is cut to 31 characters.
int32_t TDRVAPI::StartBF(int subscriberId, const std::string& symbol, int32_t days, int32_t interval,
                         bool asynchronous, int32_t& count) {
    count = 0;
    return GuardOperation(*this, "StartBF", int32_t{0}, [&]() -> int32_t {
        if (InsideCallback()) {
            Log(1, "WARNING: StartBF is called from inside a callback!");
        }
        if (!LoggedIn() || symbol.empty()) {
            return 0;
        }
        auto record = std::make_shared<TAPIBFRequest>();
        record->subscriberId = subscriberId;
        record->symbol = symbol.substr(0, 31);
        record->days = days;
        record->interval = interval;
        // The plan splits the requested days into a recent streamed part and an older
        // price-history part. The streamed request is always sent, e.g. streamedDays 3 gives the
        // range "3d,1m".
        const drv::DaysPlan plan = drv::PlanLastDays(days, LocalToday());
        SendStreamedHistory(*record, std::to_string(plan.streamedDays) + "d,1m", "Backf 1: ");
        if (plan.priceHistoryDays > 0) {
            SendPriceHistory(*record, drv::DayText(plan.startDay), drv::DayText(plan.endDay), "Backf 3: ");
        }
        return FinishBackfill(record, asynchronous, count);
    });
}

// Returns 0 when not logged in or when the symbol is empty, and 0 with count 0 when asynchronous.
int32_t TDRVAPI::StartBFForDates(int subscriberId, const std::string& symbolText,
                                 const std::string& startDate, const std::string& endDate, int32_t interval,
                                 bool asynchronous, int32_t& count) {
    count = 0;
    return GuardOperation(*this, "StartBFForDates", int32_t{0}, [&]() -> int32_t {
        std::string kind;
        std::string symbol = symbolText;
        // A period kind may precede a tilde, e.g. "daily~IBM" gives kind "DAILY" and symbol "IBM".
        // The kind is later cut to 10 characters.
        if (const std::size_t tilde = symbolText.find('~'); tilde != std::string::npos) {
            kind = UpperCase(symbolText.substr(0, tilde));
            symbol = symbolText.substr(tilde + 1);
        }
        if (InsideCallback()) {
            Log(1, "WARNING: StartBF is called from inside a callback!");
        }
        if (!LoggedIn() || symbol.empty()) {
            return 0;
        }
        auto record = std::make_shared<TAPIBFRequest>();
        record->subscriberId = subscriberId;
        record->symbol = symbol.substr(0, 31);
        record->days = 0;
        record->interval = interval;
        record->periodKind = kind.substr(0, 10);
        // Dates that are no calendar dates stay unconverted (0): the plan then asks the older
        // history with the texts as given.
        record->startDay = drv::DayFromText(startDate).value_or(0);
        record->endDay = drv::DayFromText(endDate).value_or(0);
        const drv::DatesPlan plan =
            drv::PlanDates(record->periodKind, record->startDay, record->endDay, endDate, UtcSecondsNow());
        // The plan picks at most one first request: three days of streamed minutes, the daily
        // quote, or none.
        if (plan.first == drv::FirstRequest::Streamed) {
            SendStreamedHistory(*record, "3d,1m", "Backf 4: ");
        } else if (plan.first == drv::FirstRequest::DailyQuote) {
            SendDailyQuote(*record, "Backf 5: ");
        }
        if (plan.priceHistory) {
            // Price history takes the caller's start text unchanged, but the end text comes from
            // the plan.
            SendPriceHistory(*record, startDate, plan.endDateText, "Backf 6: ");
        }
        const int32_t result = FinishBackfill(record, asynchronous, count);
        if (!asynchronous) {
            Log(5, "Sync Backfill Len = " + std::to_string(count));
        }
        return result;
    });
}

// Decodes replies against the record last published by a synchronous FinishBackfill. When none was
// ever published, it returns 0 with count 0.
int32_t TDRVAPI::ProcessBackfillData(const std::string& firstReply, const std::string& secondReply,
                                     int32_t& count, bool asynchronous, int secondHttpStatus) {
    count = 0;
    std::shared_ptr<TAPIBFRequest> record;
    {
        std::lock_guard lock(m_marketDataLock);
        record = m_currentBackfill;
    }
    return record ? DecodeBackfill(*record, firstReply, secondReply, count, asynchronous, secondHttpStatus)
                  : 0;
}

int32_t TDRVAPI::DecodeBackfill(const TAPIBFRequest& record, const std::string& firstReply,
                                const std::string& secondReply, int32_t& count, bool asynchronous,
                                int secondHttpStatus) {
    count = 0;
    return GuardOperation(*this, "ProcessBackfillData", int32_t{0}, [&]() -> int32_t {
        drv::BackfillRequest request;
        request.symbol = record.symbol;
        request.days = record.days;
        request.interval = record.interval;
        request.periodKind = record.periodKind;
        request.startDay = record.startDay;
        request.endDay = record.endDay;
        request.asynchronous = asynchronous;
        drv::BackfillOutcome outcome;
        try {
            drv::DailyQuote quote;
            // The daily quote is read only for non-intraday requests, and only when the first
            // reply is neither empty nor "-".
            if (!request.Intraday() && !firstReply.empty() && firstReply != "-") {
                TXMLThing root;
                root.ParseText(firstReply);
                quote = drv::ReadDailyQuote(root);
            }
            outcome = drv::DecodeBackfillReplies(request, firstReply, secondReply, secondHttpStatus, quote,
                                                 &TDRVAPI::EasternUTCOffset);
        } catch (const std::exception& failure) {
            outcome.bars.clear();
            outcome.error += std::string(" Excptn: 1 ") + failure.what();
        }
        const std::vector<TAPIBar>& bars = outcome.bars;
        const std::vector<TAPIHistBar> histBars =
            request.Intraday() ? std::vector<TAPIHistBar>() : drv::ToHistBars(bars);
        // Synchronous: the bars are copied byte for byte into a block held by StoreSyncResult, and
        // the returned id is the result. Intraday requests use the TAPIBar layout and others the
        // TAPIHistBar layout. The error text is not reported on this path, and count is the number
        // of decoded bars.
        if (!asynchronous) {
            std::vector<uint8_t> block;
            if (request.Intraday()) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(bars.data());
                block.assign(bytes, bytes + bars.size() * sizeof(TAPIBar));
            } else {
                const auto* bytes = reinterpret_cast<const uint8_t*>(histBars.data());
                block.assign(bytes, bytes + histBars.size() * sizeof(TAPIHistBar));
            }
            const int32_t id = StoreSyncResult(std::move(block));
            count = static_cast<int32_t>(bars.size());
            return id;
        }
        // The message names the symbol in quotes, e.g. ERROR: BACKFILL "IBM" followed by the error
        // text.
        if (!outcome.error.empty()) {
            CallMessageCallback(
                std::string(request.Intraday() ? "ERROR: BACKFILL " : "ERROR: HISTBACKFILL ") + "\"" +
                request.symbol + "\" " + outcome.error);
        }
        const std::string errorText = outcome.error.empty() ? std::string() : "Error - " + outcome.error;
        // The callback receives null when there is no error. Otherwise it gets a pointer into
        // errorText, which stays valid until the callback returns.
        const char* error = outcome.error.empty() ? nullptr : errorText.c_str();
        count = static_cast<int32_t>(bars.size());
        if (request.Intraday()) {
            CallBackfillCallback(record.subscriberId, request.symbol, count, bars.data(), error);
        } else {
            CallHistBackfillCallback(record.subscriberId, request.symbol, count, histBars.data(), error);
        }
        return 0;
    });
}
