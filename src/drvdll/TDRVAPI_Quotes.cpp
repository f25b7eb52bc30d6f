/*
 * Requests snapshot quotes and option chains over HTTP and turns the XML replies into fixed
 * records. Each Start method builds the request path, then either starts the request and parks the
 * entry in a request list for later handling, or blocks on WaitForReply and hands the reply to the
 * matching Process method itself. A Process method parses the reply, reports any error through the
 * message callback, and then does one of two things with the records. In the synchronous case it
 * stores their bytes and returns the id from StoreSyncResult. In the asynchronous case it delivers
 * them to the subscriber's callback or, for P&L tags, to StorePandLQuote.
 */
#include <cstdio>
#include <cstdlib>

#include "DRVExportFrame.h"
#include "DRVHistoryPlan.h"
#include "DRVHistoryRecords.h"
#include "DRVQuoteXml.h"
#include "DRVRecordBytes.h"
#include "DRVRecordFields.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"
#include "TXMLThing.h"

using drvexport::GuardOperation;

namespace {

// Prefix of a request tag that sends snapshot quotes to the P&L store instead of the quote
// callback; the text after it is read as the account index.
constexpr std::string_view kPandLTag = "PANDL:";

// "yyyy-mm-dd hh:mm:ss" of a quote's trade date and time.
std::string TradeDateTimeText(const DRVL1Quote& quote) {
    const int32_t seconds = quote.tradeTime;
    char time[16];
    // The hour is taken modulo 24, so a time past midnight still prints in range. For example,
    // 34200 seconds prints " 09:30:00" (34200/3600=9, 34200/60%60=30, 34200%60=0).
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    const std::string day = drv::DayText(quote.tradeDate);  // yyyymmdd
    // This slicing assumes DayText gives at least eight characters in yyyymmdd order.
    return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) + time;
}

}  // namespace

int32_t TDRVAPI::StartXMLQuotes(int subscriberId, const std::string& symbols, const std::string& tag,
                                bool asynchronous, int32_t& count) {
    count = 0;
    // Every exit of the guarded body reports through count, which is zeroed first so that early
    // returns leave it at 0.
    return GuardOperation(*this, "StartXMLQuote 10", int32_t{0}, [&]() -> int32_t {
        if (InsideCallback()) {
            Log(1, "WARNING: StartXMLQuotes is called from inside a callback!");
        }
        // Without a session or symbols, no request is made and 0 is returned.
        if (!LoggedIn() || symbols.empty()) {
            return 0;
        }
        const DRVSessionSettings settings = Settings();
        auto entry = std::make_shared<DRVQuoteRequest>();
        entry->subscriberId = subscriberId;
        entry->buffer = std::make_shared<THTTPStream>();
        entry->request = NewTradingRequest(
            "GET", drv::QuotePath(settings.interfaceVersion, SessionId(), settings.sourceApp, symbols));
        entry->request->SetTag(tag);
        entry->request->SetResponseBuffer(entry->buffer.get());
        if (LogLevel() > 1) {
            Log(1, "ReqSnapQ: " + entry->request->Describe());
        }
        // Starting and queuing under m_requestListLock means any code that walks m_quoteRequests
        // under that lock finds the entry already listed. The asynchronous path always returns 0,
        // and count stays 0 until the reply is processed.
        if (asynchronous) {
            std::lock_guard lock(m_requestListLock);
            entry->request->Start();
            m_quoteRequests.push_back(std::move(entry));
            return 0;
        }
        entry->request->Start();
        // A failed or abandoned wait returns 0 with count 0, and the reply buffer is not read.
        if (!WaitForReply(*entry->request)) {
            return 0;
        }
        const std::string reply = entry->buffer->TakeAll();
        // The empty tag keeps the synchronous path away from the P&L routing.
        const int32_t id = ProcessSnapQuoteData(*entry, reply, "", count, false);
        Log(5, "Sync Snap QuotesLen = " + std::to_string(count));
        return id;
    });
}

int32_t TDRVAPI::ProcessSnapQuoteData(const DRVQuoteRequest& entry, const std::string& reply,
                                      const std::string& tag, int32_t& count, bool asynchronous) {
    count = 0;
    // The return value is either a stored-result id (synchronous) or 0 (asynchronous or error),
    // and count gets the number of records parsed.
    return GuardOperation(*this, "ProcessSnapQuoteData", int32_t{0}, [&]() -> int32_t {
        TXMLThing root;
        root.ParseText(reply);
        // An error element in the reply ends processing, so no records are stored or delivered.
        if (const std::string error = drv::ReplyError(root); !error.empty()) {
            CallMessageCallback("SNAP QUOTE ERROR: " + error);
            return 0;
        }
        const std::vector<DRVL1Quote> records = drv::ReadSnapshotQuotes(root);
        if (!asynchronous) {
            // The synchronous caller gets an id for the raw bytes of all records and reads them
            // back by that id.
            const int32_t id = StoreSyncResult(drv::BytesOf(records));
            count = static_cast<int32_t>(records.size());
            return id;
        }
        const bool forPandL = tag.starts_with(kPandLTag);
        // For a tag such as "PANDL:3" the index is 3. Non-numeric text after the prefix makes atoi
        // return 0. Tags without the prefix use -1 and never reach StorePandLQuote.
        const int accountIndex = forPandL ? std::atoi(tag.c_str() + kPandLTag.size()) : -1;
        for (const DRVL1Quote& record : records) {
            if (!forPandL) {
                CallSnapQouteCallback(entry.subscriberId, record);
                continue;
            }
            const double last = record.last, nav = record.nav;
            // With no trade price, the quote is valued at nav and its previous value is rebuilt
            // from the change. For example, last 0, nav 10.5 and change 0.25 store 10.5 and 10.25.
            const bool traded = last != 0;
            StorePandLQuote(accountIndex, drv::FieldText(record.symbol), traded ? last : nav,
                            traded ? record.prevClose : nav - record.change, TradeDateTimeText(record));
        }
        count = static_cast<int32_t>(records.size());
        return 0;
    });
}

int32_t TDRVAPI::StartChainRequest(int subscriberId, const std::string& symbol, const std::string& extra,
                                   bool asynchronous, int32_t& count) {
    count = 0;
    return GuardOperation(*this, "StartChainRequest", int32_t{0}, [&]() -> int32_t {
        if (InsideCallback()) {
            Log(1, "WARNING: StartChainRequest is called from inside a callback!");
        }
        // A missing session or an empty symbol makes no request.
        if (!LoggedIn() || symbol.empty()) {
            return 0;
        }
        const DRVSessionSettings settings = Settings();
        std::string path = "/apps/" + settings.interfaceVersion + "/OptionChain;jsessionid=" + SessionId() +
                           "?source=" + URLEncode(settings.sourceApp) +
                           "&symbol=" + LowerCase(URLEncode(symbol));
        if (!extra.empty()) {
            path += "&" + extra;  // the broker's own query parameters, passed through
        }
        // This collapses the doubled separator when extra itself starts with '&'. For example,
        // "&range=all" would otherwise give "...&&range=all".
        ReplaceAll(path, "&&", "&");
        auto entry = std::make_shared<TAPIChainRequest>();
        entry->subscriberId = subscriberId;
        // The stored symbol is capped at 31 characters, and this capped form is what the
        // synchronous path passes on to ProcessChainData.
        entry->symbol = symbol.substr(0, 31);
        entry->buffer = std::make_shared<THTTPStream>();
        entry->items = std::make_shared<std::vector<TAPIChainEntry>>();
        entry->request = NewTradingRequest("GET", path);
        entry->request->SetResponseBuffer(entry->buffer.get());
        if (LogLevel() > 1) {
            Log(1, "ReqChain: " + entry->request->Describe());
        }
        if (asynchronous) {
            std::lock_guard lock(m_requestListLock);
            entry->request->Start();
            m_chainRequests.push_back(std::move(entry));
            return 0;
        }
        entry->request->Start();
        if (!WaitForReply(*entry->request)) {
            return 0;
        }
        const std::string reply = entry->buffer->TakeAll();
        // The capped entry->symbol, not the caller's symbol, is used in error messages and
        // callbacks.
        const int32_t id = ProcessChainData(*entry, reply, "", count, false, entry->symbol);
        Log(5, "Sync Chain QuotesLen = " + std::to_string(count));
        return id;
    });
}

int32_t TDRVAPI::ProcessChainData(TAPIChainRequest& entry, const std::string& reply,
                                  const std::string& /*tag*/, int32_t& count, bool asynchronous,
                                  const std::string& symbol) {
    count = 0;
    return GuardOperation(*this, "ProcessChainData", int32_t{0}, [&]() -> int32_t {
        TXMLThing root;
        root.ParseText(reply);
        if (const std::string error = drv::ReplyError(root); !error.empty()) {
            CallMessageCallback("OPTIOB CHAIN ERROR for \"" + symbol + "\": " + error);
            return 0;
        }
        // Entries built elsewhere may arrive without an items vector, so one is created before it
        // is filled.
        if (!entry.items) {
            entry.items = std::make_shared<std::vector<TAPIChainEntry>>();
        }
        std::vector<TAPIChainEntry>& items = *entry.items;
        items = drv::ReadOptionChain(root);
        count = static_cast<int32_t>(items.size());
        int32_t id = 0;
        if (asynchronous) {
            // The callback gets a pointer into items, and items is cleared right after. The
            // pointed-to entries are therefore valid only during the call.
            CallChainCallback(entry.subscriberId, symbol, count, items.data());
        } else {
            id = StoreSyncResult(drv::BytesOf(items));
        }
        // Clearing after delivery or storage keeps the entry from holding the parsed chain between
        // replies.
        items.clear();
        return id;
    });
}
