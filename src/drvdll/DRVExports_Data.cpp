// Exports of price history, snapshot quotes, option chains and news history.

#include <string>

#include "DRVExportFrame.h"

using drvexport::ExportFrame;
using drvexport::Text;

namespace {

// The synchronous date exports take only texts whose first eight characters are digits.
bool DateTextOk(const char* text) {
    // A null pointer is rejected before any character is read.
    if (text == nullptr) {
        return false;
    }
    // Only the first eight characters are tested and anything after them is ignored. For example,
    // "12345678" and "12345678xyz" pass, "1234" fails at index 4 on its terminator, and "1234-678"
    // fails at index 4 on the dash.
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;  // also stops at the terminator of a shorter text
        }
    }
    return true;
}

// Result of the synchronous requests: the count, or -3 when no result was stored.
int32_t SyncResult(int32_t id, int32_t count, int32_t* resultId) {
    // The id is written even when it is zero or negative, so the host sees it either way. A null
    // resultId simply skips the write.
    if (resultId != nullptr) {
        *resultId = id;
    }
    // A positive id means a result was stored. Id 7 with count 120 returns 120, id 7 with count 0
    // returns 0, and id 0 returns -3 whatever the count.
    return id > 0 ? count : DRV_ERR_CONDITION;
}

}  // namespace

// There is no Lookup here, so the export lock stays held while StartBF runs. The result is
// StartBF's own return value, and the count it fills is dropped.
DRV_API int32_t DRVRequestBackfill(DRVSessionHandle handle, DRVSubscriberId subscriber, const char* symbol,
                                   int32_t days, int32_t interval) {
    return ExportFrame("DRVRequestBackfill", handle)
        .ErrorPrefix("DRVREQBACKF ERROR: ")
        .Logged(symbol, days, interval)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            return s.StartBF(subscriber, Text(symbol), days, interval, true, count);
        });
}

// Lookup releases the export lock once the session is found and the call logged, so StartBF runs
// without it. Subscriber 0 and the false flag are passed where the plain form passes the caller's
// subscriber and true.
DRV_API int32_t DRVRequestBackfillX(DRVSessionHandle handle, const char* symbol, int32_t days,
                                    int32_t interval, int32_t* resultId) {
    return ExportFrame("DRVRequestBackfillX", handle)
        .Lookup()
        .ErrorPrefix("DRVREQBACKFX ERROR: ")
        .Logged(symbol, days, interval)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            const int32_t id = s.StartBF(0, Text(symbol), days, interval, false, count);
            // Logged at level 1 even when no result was stored, before SyncResult chooses between
            // the count and -3.
            s.Log(1, "Backfill Len " + std::to_string(count));
            return SyncResult(id, count, resultId);
        });
}

// The dates go on unchecked here; only the X forms test them with DateTextOk.
DRV_API int32_t DRVRequestBackfillForDates(DRVSessionHandle handle, DRVSubscriberId subscriber,
                                           const char* symbol, const char* startDate, const char* endDate,
                                           int32_t interval) {
    return ExportFrame("DRVRequestBackfillForDates", handle)
        .ErrorPrefix("DRVREQBACKF ERROR: ")
        .Logged(symbol, startDate, endDate, interval)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            return s.StartBFForDates(subscriber, Text(symbol), Text(startDate), Text(endDate), interval, true,
                                     count);
        });
}

DRV_API int32_t DRVRequestBackfillForDatesX(DRVSessionHandle handle, const char* symbol,
                                            const char* startDate, const char* endDate, int32_t interval,
                                            int32_t* resultId) {
    // Tested before the frame runs, so a bad date returns -4 without taking the lock, logging the
    // call or looking up the handle. A bad date together with an unknown handle therefore gives
    // -4, not -1.
    if (!DateTextOk(startDate) || !DateTextOk(endDate)) {
        return DRV_ERR_BAD_DATE;
    }
    return ExportFrame("DRVRequestBackfillForDatesX", handle)
        .Lookup()
        .ErrorPrefix("DRVREQBACKFX ERROR: ")
        .Logged(symbol, startDate, endDate, interval)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            const int32_t id =
                s.StartBFForDates(0, Text(symbol), Text(startDate), Text(endDate), interval, false, count);
            s.Log(1, "Backfill Len " + std::to_string(count));
            return SyncResult(id, count, resultId);
        });
}

// Uses the date backfill with the period kind folded into the symbol and the interval fixed at 1.
// Unlike the X form, its dates are not tested.
DRV_API int32_t DRVRequestHistBackfill(DRVSessionHandle handle, DRVSubscriberId subscriber,
                                       const char* symbol, const char* startDate, const char* endDate,
                                       const char* periodKind) {
    return ExportFrame("DRVRequestHistBackfill", handle)
        .ErrorPrefix("DRVREQBACKF ERROR: ")
        .Logged(symbol, startDate, endDate, periodKind)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            // The period kind is cut to 255 characters and joined to the symbol with a tilde. Kind
            // "D" and symbol "ABC" give "D~ABC", and a null kind gives "~ABC".
            return s.StartBFForDates(subscriber, Text(periodKind).substr(0, 255) + "~" + Text(symbol),
                                     Text(startDate), Text(endDate), 1, true, count);
        });
}

DRV_API int32_t DRVRequestHistBackfillX(DRVSessionHandle handle, const char* symbol, const char* startDate,
                                        const char* endDate, const char* periodKind, int32_t* resultId) {
    // Same date rule and early -4 as DRVRequestBackfillForDatesX.
    if (!DateTextOk(startDate) || !DateTextOk(endDate)) {
        return DRV_ERR_BAD_DATE;
    }
    return ExportFrame("DRVRequestHistBackfillX", handle)
        .Lookup()
        .ErrorPrefix("DRVREQBACKFX ERROR: ")
        .Logged(symbol, startDate, endDate, periodKind)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            // Builds the same combined symbol as DRVRequestHistBackfill, here with subscriber 0
            // and the flag false.
            const int32_t id = s.StartBFForDates(0, Text(periodKind).substr(0, 255) + "~" + Text(symbol),
                                                 Text(startDate), Text(endDate), 1, false, count);
            // Logged even when no id came back; SyncResult then turns the count into -3.
            s.Log(1, "HBackfill Len Got: " + std::to_string(count));
            return SyncResult(id, count, resultId);
        });
}

DRV_API int32_t DRVRequestSnapshotQuotes(DRVSessionHandle handle, DRVSubscriberId subscriber,
                                         const char* symbols) {
    return ExportFrame("DRVRequestSnapshotQuotes", handle)
        .ErrorPrefix("DRVSNAPSHOT ERROR: ")
        .Logged(symbols)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            // The third argument is an empty text in both snapshot exports.
            return s.StartXMLQuotes(subscriber, Text(symbols), "", true, count);
        });
}

DRV_API int32_t DRVRequestSnapshotQuotesX(DRVSessionHandle handle, const char* symbols, int32_t* resultId) {
    return ExportFrame("DRVRequestSnapshotQuotesX", handle)
        .Lookup()
        .ErrorPrefix("DRVSNAPSHOTX ERROR: ")
        .Logged(symbols)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            // Runs after Lookup released the lock. The count it fills is what the host gets when
            // the id is positive.
            const int32_t id = s.StartXMLQuotes(0, Text(symbols), "", false, count);
            s.Log(1, "DRVRequestSnapshotQuotesX Got: " + std::to_string(count));
            return SyncResult(id, count, resultId);
        });
}

DRV_API int32_t DRVRequestOptionChain(DRVSessionHandle handle, DRVSubscriberId subscriber, const char* symbol,
                                      const char* extra) {
    return ExportFrame("DRVRequestOptionChain", handle)
        .ErrorPrefix("DRVCHAIN ERROR: ")
        .Logged(symbol, extra)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            // The extra text goes through Text, so a null pointer arrives as an empty string.
            return s.StartChainRequest(subscriber, Text(symbol), Text(extra), true, count);
        });
}

DRV_API int32_t DRVRequestOptionChainX(DRVSessionHandle handle, const char* symbol, const char* extra,
                                       int32_t* resultId) {
    return ExportFrame("DRVRequestOptionChainX", handle)
        .Lookup()
        .ErrorPrefix("DRVSCHAINX ERROR: ")
        .Logged(symbol, extra)
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            // Runs without the export lock, since Lookup released it after the session was found.
            const int32_t id = s.StartChainRequest(0, Text(symbol), Text(extra), false, count);
            s.Log(1, "DRVRequestOptionChainX Got: " + std::to_string(count));
            return SyncResult(id, count, resultId);
        });
}

// There is no Lookup here, so the export lock is held across GetNewsHistory.
DRV_API int32_t DRVRequestNewsHistory(DRVSessionHandle handle, DRVSubscriberId subscriber,
                                      const char* symbol) {
    return ExportFrame("DRVRequestNewsHistory", handle)
        .ErrorPrefix("DRVREQNEWSHIST ERROR: ")
        .Logged(symbol)
        .Run([&](TDRVAPI& s) {
            s.GetNewsHistory(subscriber, Text(symbol));
            // Returns 0 whenever the session is found and GetNewsHistory does not throw. A throw
            // gives -2 through the frame, with a line carrying the DRVREQNEWSHIST prefix.
            return 0;
        });
}
