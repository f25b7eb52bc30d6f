/*
 * Declares a structure with one function pointer per entry of an export list, and the loader that
 * fills it. Both the structure's members and the look-ups in DRVBindLibrary expand from that one
 * list, so an entry added there appears in both places at once. The result and argument types in
 * the list are written out again rather than taken from the declarations in DRVDLL.h. A signature
 * changed there must therefore be changed in the list too, or calls through the member will not
 * match the real function.
 */
#pragma once
/* Binding of libDRVDLL.so at run time, for hosts that load the library when they need it.
   DRVBindLibrary opens the library and looks up every export; an export that is missing leaves
   its pointer null and the binding's loaded flag clear, and the binding goes on with the next.
   The library is never closed again. Compiled as C and C++. */

#include "DRVDLL.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The exports a host binds, as X(name, result, arguments). */
#define DRV_BOUND_EXPORTS(X)                                                                             \
    X(DRVLiquidate, int32_t, (DRVSessionHandle, DRVSubscriberId, const char*, int32_t))                  \
    X(DRVSetHTTPTimeout, int32_t, (DRVSessionHandle, int32_t))                                           \
    X(DRVRequestOptionChainX, int32_t, (DRVSessionHandle, const char*, const char*, int32_t*))           \
    X(DRVRequestOptionChain, int32_t, (DRVSessionHandle, DRVSubscriberId, const char*, const char*))     \
    X(DRVRequestPandL, int32_t, (DRVSessionHandle, const char*))                                         \
    X(DRVRequestSnapshotQuotesX, int32_t, (DRVSessionHandle, const char*, int32_t*))                     \
    X(DRVRequestSnapshotQuotes, int32_t, (DRVSessionHandle, DRVSubscriberId, const char*))               \
    X(DRVRequestLastOrderStatusX, int32_t, (DRVSessionHandle, const char*, char*))                       \
    X(DRVRequestLastOrderStatus, int32_t, (DRVSessionHandle, const char*))                               \
    X(DRVKeepAliveX, int32_t, (DRVSessionHandle))                                                        \
    X(DRVKeepAlive, int32_t, (DRVSessionHandle))                                                         \
    X(DRVLogoutX, int32_t, (DRVSessionHandle))                                                           \
    X(DRVLogout, int32_t, (DRVSessionHandle))                                                            \
    X(DRVStart, int32_t, (DRVSessionHandle))                                                             \
    X(DRVStop, int32_t, (DRVSessionHandle))                                                              \
    X(DRVSetLogFile, void, (const char*))                                                                \
    X(DRVSetProxy, int32_t,                                                                              \
      (DRVSessionHandle, const char*, int32_t, const char*, int32_t, const char*, const char*, int32_t)) \
    X(DRVSetSourceApp, int32_t, (DRVSessionHandle, const char*))                                         \
    X(DRVSetCallback, int32_t, (DRVSessionHandle, DRVSubscriberId, int32_t, DRVCallbackProc))            \
    X(DRVGetSyncResult, int32_t, (DRVSessionHandle, int32_t, void*))                                     \
    X(DRVGetStreamingSites, int32_t, (DRVSessionHandle, char*, int32_t))                                 \
    X(DRVGetSubscribedSymbols, int32_t, (DRVSessionHandle, int32_t, char*, int32_t))                     \
    X(DRVOrderCommandX, int32_t, (DRVSessionHandle, int32_t, int32_t, const char*, char*, int32_t))      \
    X(DRVOrderCommand, int32_t, (DRVSessionHandle, DRVSubscriberId, int32_t, int32_t, const char*))      \
    X(DRVRequestNewsHistory, int32_t, (DRVSessionHandle, DRVSubscriberId, const char*))                  \
    X(DRVRequestHistBackfillX, int32_t,                                                                  \
      (DRVSessionHandle, const char*, const char*, const char*, const char*, int32_t*))                  \
    X(DRVRequestHistBackfill, int32_t,                                                                   \
      (DRVSessionHandle, DRVSubscriberId, const char*, const char*, const char*, const char*))           \
    X(DRVRequestBackfillForDatesX, int32_t,                                                              \
      (DRVSessionHandle, const char*, const char*, const char*, int32_t, int32_t*))                      \
    X(DRVRequestBackfillForDates, int32_t,                                                               \
      (DRVSessionHandle, DRVSubscriberId, const char*, const char*, const char*, int32_t))               \
    X(DRVRequestBackfillX, int32_t, (DRVSessionHandle, const char*, int32_t, int32_t, int32_t*))         \
    X(DRVRequestBackfill, int32_t, (DRVSessionHandle, DRVSubscriberId, const char*, int32_t, int32_t))   \
    X(DRVRequestTransactionsX, int32_t,                                                                  \
      (DRVSessionHandle, const char*, const char*, int32_t*, int32_t*, int32_t*, int32_t*))              \
    X(DRVRequestTransactions, int32_t, (DRVSessionHandle, const char*, const char*))                     \
    X(DRVRequestBalancesAndPositionsX, int32_t, (DRVSessionHandle, const char*, int32_t*, void*))        \
    X(DRVRequestBalancesAndPositions, int32_t, (DRVSessionHandle, const char*))                          \
    X(DRVUnsubscribeAll, int32_t, (DRVSessionHandle, DRVSubscriberId))                                   \
    X(DRVUnsubscribe, int32_t, (DRVSessionHandle, DRVSubscriberId, const char*, int32_t))                \
    X(DRVSubscribe, int32_t, (DRVSessionHandle, DRVSubscriberId, const char*, int32_t))                  \
    X(DRVUnregisterSubscriber, int32_t, (DRVSessionHandle, DRVSubscriberId))                             \
    X(DRVRegisterSubscriber, int32_t, (DRVSessionHandle, int32_t, int32_t))                              \
    X(DRVGetAccountInfo, int32_t, (DRVSessionHandle, const char*, AccountInfoRecord*))                   \
    X(DRVSetStreamingSite, int32_t, (DRVSessionHandle, const char*))                                     \
    X(DRVSetLoginSite, int32_t, (DRVSessionHandle, const char*))                                         \
    X(DRVSetL1SubFields, int32_t, (DRVSessionHandle, const char*))                                       \
    X(DRVGetLastDataTime, double, (DRVSessionHandle))                                                    \
    X(DRVGetStreamStatusStr, void, (int32_t, char*, int32_t))                                            \
    X(DRVGetStreamStatus, int32_t, (DRVSessionHandle))                                                   \
    X(DRVIsLoggedIn, int32_t, (DRVSessionHandle))                                                        \
    X(DRVSetLoginInfo, int32_t, (DRVSessionHandle, const char*, const char*))                            \
    X(DRVTerminateSession, int32_t, (DRVSessionHandle))                                                  \
    X(DRVGetAccountIDs, int32_t, (DRVSessionHandle, char*, int32_t))                                     \
    X(DRVGetDLLVer, int32_t, (void))                                                                     \
    X(DRVInitSession, int32_t, (int32_t))                                                                \
    X(DRVSetWebTradingSite, int32_t, (DRVSessionHandle, const char*))                                    \
    X(DRVSetCAFile, int32_t, (DRVSessionHandle, const char*))                                            \
    X(DRVPumpCallbacks, int32_t, (void))                                                                 \
    X(DRVSetPumpNotify, void, (DRVPumpNotifyProc, void*))

/* Turns one list entry into a member declaration. For DRVStart with result int32_t and arguments
   (DRVSessionHandle), it gives int32_t(*DRVStart)(DRVSessionHandle);. The arguments entry brings
   its own parentheses, which is why it follows the pointer name directly. */
#define DRV_BINDING_MEMBER(name, result, arguments) result(*name) arguments;

/* The layout is the loaded flag followed by the pointers in list order. Reordering the list
   changes this layout, which matters only to code that reaches members by offset rather than by
   name. */
typedef struct DRVDLLBinding {
    /* Zero after a failed dlopen, when every pointer is also null. After a missing export it is
       zero too, but the pointers that were found are still set and usable. */
    int loaded; /* 1 when the library was opened and every export was found */
    /* Each expansion supplies its own trailing semicolon, so the list entries carry none. */
    DRV_BOUND_EXPORTS(DRV_BINDING_MEMBER)
} DRVDLLBinding;

#undef DRV_BINDING_MEMBER

/* The library's file name. */
#define DRV_LIBRARY_FILE_NAME "libDRVDLL.so"

/* Fills the binding from the library at fileName (DRV_LIBRARY_FILE_NAME when NULL); returns loaded. */
int DRVBindLibrary(DRVDLLBinding* binding, const char* fileName);

#ifdef __cplusplus
}
#endif
