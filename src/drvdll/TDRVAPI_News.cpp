/*
 * Requests a symbol's news history and passes news items to the news callback, whether they come
 * from the live stream or from a history reply. GetNewsHistory starts a streaming request whose
 * reply fills a per-request stream buffer, and queues the request in m_newsRequests. ProcessNews
 * decodes a live frame from the session reader. ProcessNewsHistData decodes a finished history
 * reply. Each entry point runs inside GuardOperation under its own name.
 */
#include <chrono>
#include <ctime>

#include "DRVExportFrame.h"
#include "DRVNewsDecoder.h"
#include "DRVSessionFieldSource.h"
#include "TDRVAPI.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"

using drvexport::GuardOperation;

namespace {

// Local time as seconds since 1970-01-01 00:00 of the local clock.
int64_t LocalSecondsNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the local offset from UTC in seconds, so the count follows the local clock. For
    // a clock two hours ahead of UTC, a now of 1000 gives 8200.
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

}  // namespace

void TDRVAPI::GetNewsHistory(int subscriberId, const std::string& symbol) {
    GuardOperation(*this, "GetNewsHistory", [&] {
        if (!CanStream()) {
            Log(1, "ERROR: CANNOT STREAM - NewsHist Called");
            return;
        }
        if (InsideCallback()) {
            Log(1, "WARNING: GetNewsHist is called from inside a callback!");
        }
        if (!LoggedIn() || symbol.empty()) {
            return;
        }
        auto entry = std::make_shared<TAPINewsRequest>();
        entry->subscriberId = subscriberId;
        // The stored symbol keeps at most 31 characters, while the request path carries the symbol
        // whole.
        entry->symbol = symbol.substr(0, 31);
        entry->buffer = std::make_shared<THTTPStream>();
        entry->request =
            StreamingGetRequest("|S=NEWS&C=GET&P=" + symbol + ";" + drv::NewsHistoryTime(LocalSecondsNow()));
        entry->request->SetResponseBuffer(entry->buffer.get());
        if (LogLevel() > 1) {
            Log(1, "GetNewsHist: " + entry->request->Describe());
        }
        // The request is started and queued under m_requestListLock, so anything holding that lock
        // finds it already in m_newsRequests.
        std::lock_guard lock(m_requestListLock);
        entry->request->Start();
        m_newsRequests.push_back(std::move(entry));
    });
}

void TDRVAPI::ProcessNews() {
    GuardOperation(*this, "ProcessNews", [&] {
        drv::DRVSessionFieldSource source(m_reader,
                                          [this] { return Terminated() || ChunkTimeoutSeconds() == 0; });
        const drv::NewsFrame frame = drv::DecodeNewsFrame(source);
        for (const std::string& line : frame.log) {
            Log(1, line);
        }
        for (const drv::NewsDelivery& item : frame.deliveries) {
            CallNewsCallback(item.symbol, item.record);
        }
    });
}

void TDRVAPI::ProcessNewsHistData(const TAPINewsRequest& /*entry*/, const std::string& reply) {
    // Items go to the subscribers of the symbol's news, not to the one that asked for the history.
    GuardOperation(*this, "ProcessNewsHistData", [&] {
        const drv::NewsHistory history = drv::DecodeNewsHistory(reply);
        for (const TAPINews& record : history.records) {
            CallNewsCallback(history.symbol, record);
        }
    });
}
