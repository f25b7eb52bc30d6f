#pragma once
/* The C interface of libDRVDLL.so, the stock-broker client library. Compiled as C and C++.

   Results are 32-bit integers unless said otherwise: 0 or a count, id or value on success,
   DRV_ERR_NO_SESSION a handle that names no session, DRV_ERR_EXCEPTION a failure inside the call
   (logged), DRV_ERR_CONDITION a condition the call names (bad subscriber, no result),
   DRV_ERR_BAD_DATE a bad date text.

   Callbacks run on the delivery thread: the thread that created the library's first thread object
   (normally the one that called the first DRVInitSession). That thread must call DRVPumpCallbacks
   from its event loop; DRVSetPumpNotify tells it when something is waiting. A producing thread
   waits until the host's procedure returned. Records handed to a callback live only until the
   procedure returns. */

#include <stdint.h>

#include "DRVAccountRecords.h"
#include "DRVHistoryRecords.h"
#include "DRVOrderRecords.h"
#include "DRVQuoteRecords.h"
#include "DRVSessionRecords.h"

#if defined(DRVDLL_BUILDING)
#define DRV_API __attribute__((visibility("default")))
#else
#define DRV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t DRVSessionHandle; /* 1-based position in the session table, never reused */
typedef int32_t DRVSubscriberId;  /* slot of a subscriber in its session; freed slots are reused */

/* Any callback procedure is passed to DRVSetCallback as this type; cast to and from the slot's own
   signature (listed below). */
typedef void (*DRVCallbackProc)(void);

enum { DRV_ERR_NO_SESSION = -1, DRV_ERR_EXCEPTION = -2, DRV_ERR_CONDITION = -3, DRV_ERR_BAD_DATE = -4 };

/* Callback slots. Every procedure takes the subscriber's two registration values first. */
enum {
    DRV_CB_BACKFILL = 1,      /* symbol, count, const TAPIBar*, error text or NULL */
    DRV_CB_BALANCES = 2,      /* BalancesRecord by value (772 bytes) */
    DRV_CB_MESSAGE = 3,       /* message text */
    DRV_CB_NEWS = 4,          /* symbol, 1, const TAPINews*, 0 */
    DRV_CB_POSITIONS = 5,     /* count, const PositionRecord* */
    DRV_CB_ORDER_STATUS = 6,  /* orders count, const OrderStatusRecord*, fills count, const FillRecord* */
    DRV_CB_L1_QUOTE = 7,      /* DRVL1Quote by value (572 bytes) */
    DRV_CB_SLOT8 = 8,         /* can be set, never called */
    DRV_CB_ORDER_ACK = 9,     /* kind text, acknowledgement text */
    DRV_CB_STATUS = 10,       /* previous status code, new status code */
    DRV_CB_PING = 11,         /* ping character in the low byte */
    DRV_CB_ACTIVES = 12,      /* list name, TAPIActives by value (1,724 bytes) */
    DRV_CB_L1_QUOTE_PTR = 13, /* const DRVL1Quote* */
    DRV_CB_BALANCES2 = 14,    /* const TAccountParams* */
    DRV_CB_LAST_ORDER_STATUS = 15, /* account id, last order status text */
    DRV_CB_SNAP_QUOTE = 16,        /* const DRVL1Quote* */
    DRV_CB_ACTIVES_PTR = 17,       /* list name, const TAPIActives* */
    DRV_CB_PANDL = 18,             /* account id, total, realised, unrealised (doubles) */
    DRV_CB_LEVEL2 = 19,       /* symbol, count 1, count 2, entries 1, entries 2, summary (each or NULL) */
    DRV_CB_CHAIN = 20,        /* symbol, count, const TAPIChainEntry* or NULL */
    DRV_CB_HIST_BACKFILL = 21 /* symbol, count, const TAPIHistBar* or NULL, error text or NULL */
};

enum { DRV_CB_SLOT_COUNT = 21 };

/* Signatures of the slots whose arguments are plain values and texts. */
typedef void (*DRVMessageProc)(int32_t value1, int32_t value2, const char* text);
typedef void (*DRVOrderAckProc)(int32_t value1, int32_t value2, const char* kind, const char* text);
typedef void (*DRVStatusProc)(int32_t value1, int32_t value2, int32_t previousStatus, int32_t newStatus);
typedef void (*DRVPingProc)(int32_t value1, int32_t value2, int32_t pingCharacter);
typedef void (*DRVLastOrderStatusProc)(int32_t value1, int32_t value2, const char* accountId,
                                       const char* status);
typedef void (*DRVPandLProc)(int32_t value1, int32_t value2, const char* accountId, double total,
                             double realised, double unrealised);

/* Session codes of DRVGetStreamStatus; DRVGetStreamStatusStr gives their texts. */
enum {
    DRV_STATUS_IDLE = 1,
    DRV_STATUS_LOGGING_IN = 2,
    DRV_STATUS_LOGIN_FAILED = 3,
    DRV_STATUS_LOGGED_IN = 4,
    DRV_STATUS_STARTED_MAIN_REQUEST = 5,
    DRV_STATUS_RUNNING = 6,
    DRV_STATUS_CONNECTION_DIED = 7,
    DRV_STATUS_CHUNK_TIMEOUT = 8,
    DRV_STATUS_UNAVAILABLE = 9,
    DRV_STATUS_LOGOUT_FAILED = 10,
    DRV_STATUS_LOGGED_OUT = 11,
    DRV_STATUS_KEEPALIVE_VALID = 12,
    DRV_STATUS_KEEPALIVE_INVALID = 13
};

/* Sessions, settings, subscribers, results (defined in DRVExports_Session.cpp). */
DRV_API int32_t DRVInitSession(int32_t logLevel);
DRV_API int32_t DRVTerminateSession(DRVSessionHandle session);
DRV_API int32_t DRVStart(DRVSessionHandle session);
DRV_API int32_t DRVStop(DRVSessionHandle session);
DRV_API void DRVSetLogFile(const char* path);
DRV_API int32_t DRVSetProxy(DRVSessionHandle session, const char* streamingProxyHost,
                            int32_t streamingProxyPort, const char* requestProxyHost,
                            int32_t requestProxyPort, const char* proxyUser, const char* proxyPassword,
                            int32_t useSystemSettings);
DRV_API int32_t DRVSetSourceApp(DRVSessionHandle session, const char* sourceApp);
DRV_API int32_t DRVSetCallback(DRVSessionHandle session, DRVSubscriberId subscriber, int32_t slot,
                               DRVCallbackProc procedure);
DRV_API int32_t DRVGetSyncResult(DRVSessionHandle session, int32_t resultId, void* buffer);
DRV_API int32_t DRVGetStreamingSites(DRVSessionHandle session, char* buffer, int32_t size);
DRV_API int32_t DRVUnregisterSubscriber(DRVSessionHandle session, DRVSubscriberId subscriber);
DRV_API int32_t DRVRegisterSubscriber(DRVSessionHandle session, int32_t value1, int32_t value2);
DRV_API int32_t DRVGetAccountInfo(DRVSessionHandle session, const char* accountId, AccountInfoRecord* record);
/* Hosts may carry a port ("host:port"); without one the service's usual port is used. */
DRV_API int32_t DRVSetStreamingSite(DRVSessionHandle session, const char* site);
DRV_API int32_t DRVSetLoginSite(DRVSessionHandle session, const char* host);
DRV_API int32_t DRVSetL1SubFields(DRVSessionHandle session, const char* fields);
DRV_API double DRVGetLastDataTime(DRVSessionHandle session);
DRV_API void DRVGetStreamStatusStr(int32_t status, char* buffer, int32_t maxLength);
DRV_API int32_t DRVGetStreamStatus(DRVSessionHandle session);
DRV_API int32_t DRVIsLoggedIn(DRVSessionHandle session);
DRV_API int32_t DRVSetLoginInfo(DRVSessionHandle session, const char* userName, const char* password);
DRV_API int32_t DRVGetAccountIDs(DRVSessionHandle session, char* buffer, int32_t size);
DRV_API int32_t DRVGetDLLVer(void);
DRV_API int32_t DRVSetHTTPTimeout(DRVSessionHandle session, int32_t seconds);

/* Host of the older web-page interface (cancels, review confirmations); "host:port" allowed. */
DRV_API int32_t DRVSetWebTradingSite(DRVSessionHandle session, const char* host);
/* PEM file of the certificate authorities trusted for TLS; empty or NULL: the system's store. */
DRV_API int32_t DRVSetCAFile(DRVSessionHandle session, const char* path);

/* Delivery of callbacks. DRVPumpCallbacks runs every callback waiting for the calling thread and
   returns how many ran, or -1 when the calling thread is not the delivery thread. The notify
   procedure is called on the producing thread each time a callback starts waiting; it must only
   wake the delivery thread's loop (post an event), never call into the library. */
typedef void (*DRVPumpNotifyProc)(void* context);
DRV_API int32_t DRVPumpCallbacks(void);
DRV_API void DRVSetPumpNotify(DRVPumpNotifyProc notify, void* context);

/* Log-out, keep-alive, streaming subscriptions, request limits (DRVExports_Stream.cpp). */
DRV_API int32_t DRVLogout(DRVSessionHandle session);
DRV_API int32_t DRVLogoutX(DRVSessionHandle session);
DRV_API int32_t DRVKeepAlive(DRVSessionHandle session);
DRV_API int32_t DRVKeepAliveX(DRVSessionHandle session);
DRV_API int32_t DRVSubscribe(DRVSessionHandle session, DRVSubscriberId subscriber, const char* symbols,
                             int32_t service);
DRV_API int32_t DRVUnsubscribe(DRVSessionHandle session, DRVSubscriberId subscriber, const char* symbols,
                               int32_t service);
DRV_API int32_t DRVUnsubscribeAll(DRVSessionHandle session, DRVSubscriberId subscriber);
DRV_API int32_t DRVGetSubscribedSymbols(DRVSessionHandle session, int32_t service, char* buffer,
                                        int32_t size);
DRV_API int32_t DRVSetHTTPSimQueueSize(DRVSessionHandle session, int32_t limit);

/* History, quotes, chains, news (DRVExports_Data.cpp). */
DRV_API int32_t DRVRequestOptionChainX(DRVSessionHandle session, const char* symbol, const char* extra,
                                       int32_t* resultId);
DRV_API int32_t DRVRequestOptionChain(DRVSessionHandle session, DRVSubscriberId subscriber,
                                      const char* symbol, const char* extra);
DRV_API int32_t DRVRequestSnapshotQuotesX(DRVSessionHandle session, const char* symbols, int32_t* resultId);
DRV_API int32_t DRVRequestSnapshotQuotes(DRVSessionHandle session, DRVSubscriberId subscriber,
                                         const char* symbols);
DRV_API int32_t DRVRequestNewsHistory(DRVSessionHandle session, DRVSubscriberId subscriber,
                                      const char* symbol);
DRV_API int32_t DRVRequestHistBackfillX(DRVSessionHandle session, const char* symbol, const char* startDate,
                                        const char* endDate, const char* periodKind, int32_t* resultId);
DRV_API int32_t DRVRequestHistBackfill(DRVSessionHandle session, DRVSubscriberId subscriber,
                                       const char* symbol, const char* startDate, const char* endDate,
                                       const char* periodKind);
DRV_API int32_t DRVRequestBackfillForDatesX(DRVSessionHandle session, const char* symbol,
                                            const char* startDate, const char* endDate, int32_t interval,
                                            int32_t* resultId);
DRV_API int32_t DRVRequestBackfillForDates(DRVSessionHandle session, DRVSubscriberId subscriber,
                                           const char* symbol, const char* startDate, const char* endDate,
                                           int32_t interval);
DRV_API int32_t DRVRequestBackfillX(DRVSessionHandle session, const char* symbol, int32_t days,
                                    int32_t interval, int32_t* resultId);
DRV_API int32_t DRVRequestBackfill(DRVSessionHandle session, DRVSubscriberId subscriber, const char* symbol,
                                   int32_t days, int32_t interval);

/* Orders, order status, balances, profit and loss (DRVExports_Orders.cpp). */
DRV_API int32_t DRVLiquidate(DRVSessionHandle session, DRVSubscriberId subscriber, const char* accountId,
                             int32_t flag);
DRV_API int32_t DRVRequestPandL(DRVSessionHandle session, const char* accountId);
DRV_API int32_t DRVRequestLastOrderStatusX(DRVSessionHandle session, const char* accountId, char* buffer24);
DRV_API int32_t DRVRequestLastOrderStatus(DRVSessionHandle session, const char* accountId);
DRV_API int32_t DRVOrderCommandX(DRVSessionHandle session, int32_t securityKind, int32_t commandKind,
                                 const char* orderText, char* buffer, int32_t size);
DRV_API int32_t DRVOrderCommand(DRVSessionHandle session, DRVSubscriberId subscriber, int32_t securityKind,
                                int32_t commandKind, const char* orderText);
DRV_API int32_t DRVRequestTransactionsX(DRVSessionHandle session, const char* accountId, const char* query,
                                        int32_t* ordersCount, int32_t* ordersResultId, int32_t* fillsCount,
                                        int32_t* fillsResultId);
DRV_API int32_t DRVRequestTransactions(DRVSessionHandle session, const char* accountId, const char* query);
DRV_API int32_t DRVRequestBalancesAndPositionsX(DRVSessionHandle session, const char* accountId,
                                                int32_t* resultId, void* balances772);
DRV_API int32_t DRVRequestBalancesAndPositions(DRVSessionHandle session, const char* accountId);

#ifdef __cplusplus
}
#endif
