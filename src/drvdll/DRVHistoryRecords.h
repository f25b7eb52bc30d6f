#pragma once
// Bar records the library hands to its host: intraday bars through the backfill slot and the
// synchronous store, daily/weekly/monthly bars through the history slot. Packed little-endian
// layouts shared with C hosts, so this header compiles as C too.

#include <stdint.h>

#ifdef __cplusplus
#define DRV_RECORD_SIZE(type, bytes) static_assert(sizeof(type) == (bytes), #type " layout")
#else
#define DRV_RECORD_SIZE(type, bytes) _Static_assert(sizeof(type) == (bytes), #type " layout")
#endif

#pragma pack(push, 1)

/* One intraday bar; times are US Eastern exchange time. */
typedef struct TAPIBar {
    int32_t minuteIndex; /* (time - 28,800) / 60: minutes after 08:00, negative before */
    double open;
    double high;
    double low;
    double close;
    int32_t volume;
    int32_t time; /* seconds after midnight, start of the bar */
    int32_t date; /* days since 1970-01-01 */
} TAPIBar;

/* One daily, weekly or monthly bar. */
typedef struct TAPIHistBar {
    double open;
    double high;
    double low;
    double close;
    int64_t volume;
    int32_t date; /* days since 1970-01-01 */
} TAPIHistBar;

#pragma pack(pop)

DRV_RECORD_SIZE(TAPIBar, 48);
DRV_RECORD_SIZE(TAPIHistBar, 44);

/* Slots DRV_CB_BACKFILL and DRV_CB_HIST_BACKFILL: the bars of one history request; bars is NULL
   when count is 0, error NULL when there was none. */
typedef void (*DRVBackfillProc)(int32_t value1, int32_t value2, const char* symbol, int32_t count,
                                const TAPIBar* bars, const char* error);
typedef void (*DRVHistBackfillProc)(int32_t value1, int32_t value2, const char* symbol, int32_t count,
                                    const TAPIHistBar* bars, const char* error);
