#include "marketdata/QMDRespondWorker.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/TradingDataServices.h"
#include "platform/MessageBus.h"

namespace marketdata {
namespace {

using TRAPI::BaseData;

// How long one wait for replies lasts before the stop flag is looked at
// again; Stop also wakes the wait at once.
constexpr std::chrono::milliseconds kWaitSlice{1000};
// A start before every OLE date: a completed series rebuilds its drawn
// series whole, since the history may have filled in bars anywhere.
const plat::OleDate kWholeSeries(100, 1, 1);

template <typename Record>
bool IsKind(const Record& record, QMDRequestKind kind) {
    return record.Kind() == static_cast<std::int32_t>(kind);
}

PriceRecord TradeBar(const QMDHistoryRecord& record, const plat::OleDate& date) {
    PriceRecord bar;
    bar.SetField(PriceField::kTradeOpen, record.open)
        .SetField(PriceField::kTradeHigh, record.high)
        .SetField(PriceField::kTradeLow, record.low)
        .SetField(PriceField::kTradeClose, record.close);
    bar.SetDate(date.Raw());
    bar.SetVolume(record.volume);
    return bar;
}

// The symbol a reply is filed under: that of the request it answers, as the
// service may spell it otherwise in its reply (in another code page, say);
// the reply's own only when its request is no longer known.
std::string AnsweredSymbol(const QueuedReply& queued) {
    return queued.request ? queued.request->Symbol() : queued.reply.Symbol();
}

// The product of a quote's count and multiplier, held to the record's 32 bits.
std::int32_t Scaled(std::int32_t count, std::int16_t multiplier) {
    const std::int64_t product = static_cast<std::int64_t>(count) * multiplier;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        product, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void ReportHistoryFailure(BaseData& set, int interval, std::int32_t status) {
    const std::string symbol = set.GetSymbol();
    DebugTrace("History of %s (%d) failed: status %d\n", symbol.c_str(), interval, status);
    set.SetSeriesState(interval, BaseData::kStateFailed, plat::OleDate(1970, 1, 1));
    marketdata::TradingInterface* owner = set.GetOwner();
    const HWND window = owner ? owner->GetMainWindow() : HWND{};
    if (window) {
        plat::MessageBus::Instance().Post(
            window, plat::Message{RWM_SYMBOL_ERROR,
                                  foundation::SymbolErrorWParam(static_cast<std::uint16_t>(status),
                                                                foundation::kSymbolErrorOfSymbol),
                                  0, plat::Payload::Of(foundation::MessageText{symbol})});
    }
}

QMDRespondWorker::QMDRespondWorker(QmdClient& client, TradingDataServices& services)
    : m_client(client), m_services(services) {}

QMDRespondWorker::~QMDRespondWorker() {
    Stop();
}

void QMDRespondWorker::Start() {
    std::lock_guard lock(m_threadMutex);
    if (m_thread.joinable()) {
        return;
    }
    m_stop = false;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        throw std::runtime_error("Unable to start the QMDRespondWorker");
    }
}

void QMDRespondWorker::Stop() {
    m_stop = true;
    m_client.WakeReplyWaiter();
    std::thread thread;
    {
        std::lock_guard lock(m_threadMutex);
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        thread.join();
    }
}

void QMDRespondWorker::Run() {
    for (;;) {
        m_busy = false;
        while (!m_stop && !m_client.WaitForReplies(kWaitSlice)) {
        }
        if (m_stop) {
            return;
        }
        m_busy = true;
        // Taken first: the replies an ended connection queued before it gave
        // its requests back are then applied before those are sent again.
        const std::vector<PostedRequest> unanswered = m_client.TakeUnanswered();
        const std::deque<QueuedReply> replies = m_client.TakeReplies();
        for (const QueuedReply& queued : replies) {
            if (m_stop) {
                m_busy = false;
                return;
            }
            try {
                Apply(queued);
            } catch (const std::exception& error) {
                // One bad reply must not end the worker for the whole session.
                DebugTrace("QMDRespondWorker: reply dropped: %s\n", error.what());
            }
        }
        for (const PostedRequest& request : unanswered) {
            if (m_stop) {
                m_busy = false;
                return;
            }
            ResendOrFail(request);
        }
    }
}

void QMDRespondWorker::ResendOrFail(const PostedRequest& unanswered) {
    const QMDRequest& request = unanswered.request;
    if (unanswered.attempts < m_client.Settings().historyAttempts && m_client.ResendQMDRequest(unanswered)) {
        DebugTrace("History request for %s sent again (attempt %d)\n", request.Symbol().c_str(),
                   unanswered.attempts + 1);
        return;
    }
    const bool daily =
        IsKind(request, QMDRequestKind::DAILYHISTORY) || IsKind(request, QMDRequestKind::PLYXDAILYHISTORY);
    const std::shared_ptr<BaseData> set =
        m_services.FindSymbolData(BaseData::CanonicalSymbol(request.Symbol(), CurrencyPairs()), true);
    if (set) {
        ReportHistoryFailure(*set, daily ? BaseData::DAILY : BaseData::MINUTE_1, kHistoryUnanswered);
    }
}

bool QMDRespondWorker::CurrencyPairs() const {
    return m_client.Trading().Traits().currencyPairs;
}

void QMDRespondWorker::Apply(const QueuedReply& queued) {
    const QMDReply& reply = queued.reply;
    switch (static_cast<QMDRequestKind>(reply.Kind())) {
        case QMDRequestKind::LOGON:  // the reader has handled it
        case QMDRequestKind::WATCH:
            break;
        case QMDRequestKind::DAILYHISTORY:
        case QMDRequestKind::PLYXDAILYHISTORY:
            ApplyDailyHistory(queued);
            break;
        case QMDRequestKind::INTRAHISTORY:
        case QMDRequestKind::PLYXINTRAHISTORY:
            ApplyIntradayHistory(queued);
            break;
        case QMDRequestKind::SYMBOLSPEC:
            if (reply.Status() == 0) {
                m_services.ApplySymbolSpecReply(reply);
            }
            break;
        case QMDRequestKind::LOOKUP:
            m_client.Trading().OnSymbolLookupResponse(reply);
            break;
        case QMDRequestKind::QUOTE:
        case QMDRequestKind::PLYX_QUOTE:
            ApplyQuoteReply(reply, AnsweredSymbol(queued));
            break;
        case QMDRequestKind::FUTDAILYHISTORY:
        case QMDRequestKind::FUTCOTHISTORY:
            ApplyFuturesHistory(queued);
            break;
        default:
            DebugTrace("Unhandled respondType type %d\n", reply.Kind());
            break;
    }
}

void QMDRespondWorker::ApplyDailyHistory(const QueuedReply& queued) {
    const QMDReply& reply = queued.reply;
    // History requests name the pair without its slash; the set is keyed with it.
    const std::shared_ptr<BaseData> set =
        m_services.FindSymbolData(BaseData::CanonicalSymbol(AnsweredSymbol(queued), CurrencyPairs()), true);
    if (!set) {
        m_client.ErasePending(queued.connection, reply.RequestNumber());
        return;
    }
    std::vector<QMDHistoryRecord> records;
    std::int32_t status = reply.Status();
    if (status == 0) {
        try {
            records = reply.HistoryRecords();
        } catch (const std::runtime_error& error) {
            DebugTrace("Daily history of %s rejected: %s\n", reply.Symbol().c_str(), error.what());
            status = static_cast<std::int32_t>(QMDStatus::InternalServerError);
        }
    }
    if (status != 0) {
        // Left receiving, the series would wait for ever and its request
        // would keep the connection from closing when idle.
        ReportHistoryFailure(*set, BaseData::DAILY, status);
        m_client.ErasePending(queued.connection, reply.RequestNumber());
        return;
    }
    set->SetSeriesState(BaseData::DAILY, BaseData::kStateReceiving, plat::OleDate(1970, 1, 1));
    for (const QMDHistoryRecord& record : records) {
        const plat::OleDate date(record.year, record.month, record.day, 0, 0, record.second);
        if (!date.IsValid()) {
            // Dated like its neighbour it would replace that bar.
            DebugTrace("Daily record of %s without a valid date skipped\n", reply.Symbol().c_str());
            continue;
        }
        PriceRecord bar = TradeBar(record, date);
        bar.SetInterestCount(record.openInterest);
        set->AddDailyBar(bar);
    }
    if (reply.MoreToCome()) {
        return;
    }
    set->SetSeriesState(BaseData::DAILY, BaseData::kStateComplete, kWholeSeries);
    set->WriteCache(BaseData::DAILY);
    RequestQuote(queued);
    m_client.ErasePending(queued.connection, reply.RequestNumber());
}

void QMDRespondWorker::RequestQuote(const QueuedReply& queued) {
    const QMDReply& reply = queued.reply;
    const QMDRequestKind kind =
        IsKind(reply, QMDRequestKind::PLYXDAILYHISTORY) ? QMDRequestKind::PLYX_QUOTE : QMDRequestKind::QUOTE;
    // The request as it was sent names the symbol; a reply whose request is no
    // longer known names it in the same wire form.
    const std::string symbol = queued.request ? queued.request->Symbol() : reply.Symbol();
    const HWND window = queued.request ? queued.request->ReplyWindow() : HWND{};
    const std::optional<QMDRequest> request = MakeQuoteRequest(kind, symbol, window);
    if (!request || !m_client.PostQMDRequest(*request)) {
        DebugTrace("Quote request for %s not sent\n", symbol.c_str());
    }
}

void QMDRespondWorker::ApplyIntradayHistory(const QueuedReply& queued) {
    const QMDReply& reply = queued.reply;
    const std::shared_ptr<BaseData> set =
        m_services.FindSymbolData(BaseData::CanonicalSymbol(AnsweredSymbol(queued), CurrencyPairs()), true);
    if (set) {
        set->SetSeriesState(BaseData::MINUTE_1, BaseData::kStateReceiving, plat::OleDate(1970, 1, 1));
        if (reply.Status() == 0) {
            std::vector<QMDHistoryRecord> records;
            try {
                records = reply.HistoryRecords();
            } catch (const std::runtime_error& error) {
                DebugTrace("Intraday history of %s rejected: %s\n", reply.Symbol().c_str(), error.what());
            }
            for (const QMDHistoryRecord& record : records) {
                const plat::OleDate date(record.year, record.month, record.day, record.hour, record.minute,
                                         record.second);
                if (date.IsValid()) {
                    set->AddMinuteBar(TradeBar(record, date));
                }
            }
            set->SetSeriesState(BaseData::MINUTE_1, BaseData::kStateComplete, kWholeSeries);
        }
    }
    if (!reply.MoreToCome()) {
        if (set) {
            set->SetSeriesState(BaseData::MINUTE_1, BaseData::kStateComplete, kWholeSeries);
        }
        m_client.ErasePending(queued.connection, reply.RequestNumber());
    }
}

void QMDRespondWorker::ApplyQuoteReply(const QMDReply& reply, const std::string& symbol) {
    if (reply.Status() != 0) {
        return;
    }
    const QMDQuoteBlock block = reply.Quote();
    const bool pairs = CurrencyPairs();
    int year = 0;
    int month = 0;
    int day = 0;
    if (pairs) {
        year = 2000 + block.bytes170[2];
        month = block.bytes170[3];
        day = block.bytes170[4];
    } else {
        const plat::OleDate today = m_client.GetServerTime();
        year = today.GetYear();
        month = today.GetMonth();
        day = today.GetDay();
    }
    MarketDataQuote quote;
    quote.tradeOpen = block.open;
    quote.tradeHigh = block.high;
    quote.tradeLow = block.low;
    quote.last = block.last;
    quote.carried = block.value32;
    quote.bid = block.bid;
    quote.ask = block.ask;
    std::copy(block.values56.begin(), block.values56.end(), quote.carriedDoubles);
    quote.volume = Scaled(block.counts[0], block.multiplier);
    quote.secondCount = Scaled(block.counts[1], block.multiplier);
    std::copy(block.values108.begin(), block.values108.end(), quote.carriedInts);
    std::copy(block.values134.begin(), block.values134.end(), quote.carriedShorts);
    // Invalid (and so kept out of the day's bar) when a field is out of range.
    quote.quoteTime = plat::OleDate(year, month, day, block.tradeHour, block.tradeMinute, 0);
    std::copy(block.bytes170.begin(), block.bytes170.end(), quote.carriedBytes);
    quote.received = true;

    // The set is found by the same key as the history's, so a forex pair's
    // quote and bars meet in one set whichever broker serves the market.
    const std::shared_ptr<BaseData> set =
        m_services.FindSymbolData(BaseData::CanonicalSymbol(symbol, pairs), true);
    if (set) {
        set->AddQuote(quote);
    }
}

void QMDRespondWorker::ApplyFuturesHistory(const QueuedReply& queued) {
    const QMDReply& reply = queued.reply;
    m_services.OnMarketDataResponse(reply);
    if (!reply.MoreToCome()) {
        m_client.ErasePending(queued.connection, reply.RequestNumber());
        m_client.StopIfIdle(queued.connection);
    }
}

}  // namespace marketdata
