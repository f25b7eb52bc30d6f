#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "marketdata/QmdClient.h"

namespace TRAPI {
class BaseData;
}

namespace marketdata {

class TradingDataServices;

// The status a failed series reports when its history request got no answer:
// it was never sent, or every attempt's connection ended before the last reply.
constexpr std::int32_t kHistoryUnanswered = 408;

// Ends a series' receiving state after its history request failed: the
// state becomes BaseData::kStateFailed and the main window gets
// RWM_SYMBOL_ERROR (the status, selector foundation::kSymbolErrorOfSymbol)
// with a copy of the symbol, so the user learns which symbol failed.
void ReportHistoryFailure(TRAPI::BaseData& set, int interval, std::int32_t status);

// The thread that applies the data service's queued replies (those the
// connection's reader does not handle itself) to the data sets: history
// records become bars, a completed daily history is cached and brings a
// quote request, quote replies update the last quote, symbol specifications
// and futures updates go to their handlers. It also sends the history
// requests of ended connections again (QmdClient::TakeUnanswered), up to the
// settings' number of attempts, and then fails their series.
//
// Every change to a set is made by the set's own operations, which take its
// lock; the worker holds no lock of its own while it applies a reply or
// waits. Pending entries are found and erased only on the connection a reply
// came on, so a reply of an ended connection never touches a request of a
// new one.
class QMDRespondWorker {
public:
    // Both must outlive the worker.
    QMDRespondWorker(QmdClient& client, TradingDataServices& services);
    // Stops the worker.
    ~QMDRespondWorker();
    QMDRespondWorker(const QMDRespondWorker&) = delete;
    QMDRespondWorker& operator=(const QMDRespondWorker&) = delete;

    // Starts the thread (once; a running worker is left as it is). Throws
    // std::runtime_error "Unable to start the QMDRespondWorker" when the
    // thread cannot be created.
    void Start();
    // Sets the stop flag, wakes the worker and joins it: the reply being
    // applied is finished, the rest of its batch dropped. Never call it on
    // the worker's own thread (from a handler it calls).
    void Stop();
    // True while a batch taken from the queue is being applied.
    bool IsBusy() const { return m_busy; }
    // True once Stop has been asked for, also while it waits for the reply
    // in hand.
    bool StopRequested() const { return m_stop; }

    // Applies a quote reply to the symbol's set: a non-zero status changes
    // nothing.
    void ApplyQuoteReply(const QMDReply& reply, const std::string& symbol);

private:
    void Run();
    void Apply(const QueuedReply& queued);
    void ApplyDailyHistory(const QueuedReply& queued);
    void ApplyIntradayHistory(const QueuedReply& queued);
    void ApplyFuturesHistory(const QueuedReply& queued);
    void RequestQuote(const QueuedReply& queued);
    void ResendOrFail(const PostedRequest& unanswered);
    bool CurrencyPairs() const;

    QmdClient& m_client;
    TradingDataServices& m_services;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_busy = false;
    std::mutex m_threadMutex;  // guards m_thread only; never held while joining
    std::thread m_thread;
};

}  // namespace marketdata
