/*
 * Turns order, order-status, balance, profit-and-loss and liquidation calls from the host into
 * calls on a session's TDRVAPI object. Each call is wrapped in an ExportFrame that sets the
 * error-line prefix and the logged arguments, then runs a lambda on the session. Four requests
 * come in pairs. The plain form passes true to the session method and returns 0. The X form passes
 * false, reads the reply the method fills in, and hands it back through the caller's buffer or
 * pointers. In three X forms an empty reply text or a -1 count makes the export return -3.
 */
#include <cstring>
#include <string>

#include "DRVExportFrame.h"
#include "DRVLog.h"
#include "DRVTransactionQuery.h"
#include "TDRVAPI.h"

// Exports of order commands, order status, balances, profit and loss and
// liquidation.

using drvexport::ExportFrame;
using drvexport::Text;

extern "C" {

DRV_API int32_t DRVOrderCommand(DRVSessionHandle session, DRVSubscriberId subscriber, int32_t securityKind,
                                int32_t commandKind, const char* orderText) {
    return ExportFrame("DRVOrderCommand", session)
        .Lookup()
        .ErrorPrefix("DRVORDCOM ERROR: ")
        .StepNumbers(1)
        .Logged(securityKind, commandKind, Text(orderText))
        .Run([&](TDRVAPI& s) {
            std::string result;
            // The plain form passes true with the caller's subscriber and an empty text. The
            // filled result and the method's own return value are both dropped, so this export
            // answers 0 once the lambda has run.
            s.OrderCommand(true, subscriber, result, "", Text(orderText), commandKind, securityKind);
            s.Log(1, "*DRVOrderCommand Order Placed!");
            return 0;
        });
}

DRV_API int32_t DRVOrderCommandX(DRVSessionHandle session, int32_t securityKind, int32_t commandKind,
                                 const char* orderText, char* buffer, int32_t size) {
    // The buffer is cleared before the frame runs. On every path, including an error or an empty
    // reply, the caller is left with an empty text rather than old bytes.
    if (buffer != nullptr && size > 0)
        std::memset(buffer, 0, static_cast<size_t>(size));
    return ExportFrame("DRVOrderCommandX", session)
        .Lookup()
        .ErrorPrefix("DRVORDCOMX ERROR: ")
        .Logged(securityKind, commandKind, Text(orderText))
        .Run([&](TDRVAPI& s) -> int32_t {
            std::string result;
            // Unlike the plain form, this passes false with subscriber -1, and the result text it
            // fills in is what gets copied out.
            s.OrderCommand(false, -1, result, "", Text(orderText), commandKind, securityKind);
            s.Log(1, "*DRVOrderCommandX Result=" + result);
            // An empty reply is reported as -3, with the buffer left all zeros.
            if (result.empty())
                return -3;
            if (buffer == nullptr || size <= 0)
                return 0;
            // The buffer holds size bytes: the text is cut so that its zero fits.
            const size_t n = std::min(static_cast<size_t>(size) - 1, result.size());
            // With size 10 and a 12-character reply, n = min(9, 12) = 9: nine characters are
            // copied, buffer[9] gets the zero, and 9 is returned. With size 1, only the zero is
            // written and 0 is returned.
            std::memcpy(buffer, result.data(), n);
            buffer[n] = '\0';
            return static_cast<int32_t>(n);
        });
}

DRV_API int32_t DRVRequestTransactions(DRVSessionHandle session, const char* accountId, const char* query) {
    // The plain form runs the query through RewriteTransactionsTime, then both logs and sends that
    // rewritten filter. The X form below uses ReformatTransactionsTime and logs the raw query
    // instead. The rewrite is computed before the frame, so it happens even when the handle is
    // bad.
    const std::string filter = drv::RewriteTransactionsTime(Text(query));
    return ExportFrame("DRVRequestTransactions", session)
        .ErrorPrefix("DRVREQTRANS ERROR: ")
        .Logged(Text(accountId), filter)
        .Lookup()
        .Run([&](TDRVAPI& s) {
            // This form discards the ids and counts the request fills in; only the call itself is
            // made.
            int32_t fillsId = 0, fillsCount = 0, ordersId = 0, ordersCount = 0;
            s.RequestOrderStatuses(true, Text(accountId), "", fillsId, fillsCount, ordersId, ordersCount,
                                   filter);
            return 0;
        });
}

DRV_API int32_t DRVRequestTransactionsX(DRVSessionHandle session, const char* accountId, const char* query,
                                        int32_t* ordersCount, int32_t* ordersResultId, int32_t* fillsCount,
                                        int32_t* fillsResultId) {
    const std::string filter = drv::ReformatTransactionsTime(Text(query));
    // The export lock is let go while the reply is awaited, so that one slow
    // reply does not hold every other session's exports.
    return ExportFrame("DRVRequestTransactionsX", session)
        .Lookup()
        .ErrorPrefix("DRVREQTRANSX ERROR: ")
        .Logged(Text(accountId), Text(query))
        .Run([&](TDRVAPI& s) {
            int32_t fillsId = 0, fills = 0, ordersId = 0, orders = 0;
            s.RequestOrderStatuses(false, Text(accountId), "", fillsId, fills, ordersId, orders, filter);
            // Each out-pointer is optional and a null one is skipped. All four are written before
            // the -1 check, so a failed request still shows -1 in *ordersCount alongside whatever
            // ids came back.
            if (ordersCount)
                *ordersCount = orders;
            if (ordersResultId)
                *ordersResultId = ordersId;
            if (fillsCount)
                *fillsCount = fills;
            if (fillsResultId)
                *fillsResultId = fillsId;
            // Only the orders count decides failure. A fills count of -1 with a valid orders count
            // still returns 0.
            return orders == -1 ? -3 : 0;
        });
}

DRV_API int32_t DRVRequestBalancesAndPositions(DRVSessionHandle session, const char* accountId) {
    return ExportFrame("DRVRequestBalancesAndPositions", session)
        .Lookup()
        .ErrorPrefix("DRVRESPOSBAL ERROR: ")
        .Logged(Text(accountId))
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            // The account comes first, then true; the count out-value is ignored in this form.
            s.RequestBalancesAndPositions(Text(accountId), true, "", count);
            return 0;
        });
}

DRV_API int32_t DRVRequestBalancesAndPositionsX(DRVSessionHandle session, const char* accountId,
                                                int32_t* resultId, void* balances) {
    return ExportFrame("DRVRequestBalancesAndPositionsX", session)
        .Lookup()
        .ErrorPrefix("DRVREQPOSBALX ERROR: ")
        .Logged(Text(accountId))
        .Run([&](TDRVAPI& s) {
            int32_t count = 0;
            // The id is the method's return value, not an out-parameter. It is handed to the
            // caller before the failure check, so it is reported even when the export returns -3.
            const int32_t id = s.RequestBalancesAndPositions(Text(accountId), false, "", count);
            if (resultId)
                *resultId = id;
            if (count == -1)
                return -3;
            // Balances are copied into the caller's area only after a count other than -1, and the
            // export then returns that count rather than 0.
            s.CopyBalances(Text(accountId), balances);
            return count;
        });
}

DRV_API int32_t DRVRequestLastOrderStatus(DRVSessionHandle session, const char* accountId) {
    return ExportFrame("DRVRequestLastOrderStatus", session)
        .Lookup()
        .ErrorPrefix("DRVLASTORDSTAT ERROR: ")
        .Logged(Text(accountId))
        .Run([&](TDRVAPI& s) {
            std::string result;
            s.RequestLastOrderStatus(true, Text(accountId), result, "");
            return 0;
        });
}

DRV_API int32_t DRVRequestLastOrderStatusX(DRVSessionHandle session, const char* accountId, char* buffer24) {
    return ExportFrame("DRVRequestLastOrderStatusX", session)
        .Lookup()
        .ErrorPrefix("DRVLASTORDSTATX ERROR: ")
        .Logged(Text(accountId))
        .Run([&](TDRVAPI& s) {
            std::string result;
            s.RequestLastOrderStatus(false, Text(accountId), result, "");
            // The buffer is taken to be exactly 24 bytes. It is zeroed, then at most 23 reply
            // characters are copied, so the last byte stays zero. A 30-character reply leaves its
            // first 23 characters. A null buffer skips the copy, but the reply is still logged,
            // cut at the same 23 characters.
            if (buffer24 != nullptr) {
                std::memset(buffer24, 0, 24);
                std::memcpy(buffer24, result.data(), std::min<size_t>(result.size(), 23));
            }
            s.Log(1, "DRVRequestLastOrderStatusX got " + result.substr(0, 23));
            return 0;
        });
}

DRV_API int32_t DRVRequestPandL(DRVSessionHandle session, const char* accountId) {
    return ExportFrame("DRVRequestPandL", session)
        .Lookup()
        .ErrorPrefix("DRVRequestPandL ERROR: ")
        .Logged(Text(accountId))
        .Run([&](TDRVAPI& s) {
            // There is no plain/X pair here: the call takes only the account, and the export
            // answers 0 once it runs.
            s.RequestPandL(Text(accountId));
            return 0;
        });
}

DRV_API int32_t DRVLiquidate(DRVSessionHandle session, DRVSubscriberId subscriber, const char* accountId,
                             int32_t flag) {
    // This check comes before any frame or session lookup. A nonzero flag therefore returns -3
    // even for an unknown handle, and nothing is logged.
    if (flag != 0)
        return -3;  // only equities can be asked for
    return ExportFrame("DRVLiquidate", session)
        .Lookup()
        .ErrorPrefix("DRVORDCOM ERROR: ")
        .StepNumbers(1)
        .Run([&](TDRVAPI& s) {
            // The subscriber and the fixed kind "E" are sent. No arguments are passed to Logged
            // for this export.
            s.RequestLiquidation(subscriber, Text(accountId), "E");
            return 0;
        });
}

}  // extern "C"
