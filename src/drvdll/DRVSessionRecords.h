#pragma once
/* Records of the session itself that cross the library's C boundary. Compiled as C and C++. */

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

/* One account of the log-in, as DRVGetAccountInfo hands it out. Flags are -1 for yes, 0 for no;
   texts are zero-terminated inside their field. */
typedef struct AccountInfoRecord {
    char accountId[32];
    char description[64];
    int32_t associatedAccount;
    int32_t unified;
    int32_t expressTrading;
    int32_t optionDirectRouting;
    int32_t stockDirectRouting;
    int32_t apex;
    int32_t level2;
    int32_t stockTrading;
    int32_t marginTrading;
    int32_t optionTrading;
    int32_t streamingNews;
    int32_t streamer;
    int32_t timeout;
    int32_t nyseQuotesDelayed;
    int32_t nasdaqQuotesDelayed;
    int32_t opraQuotesDelayed;
    int32_t amexQuotesDelayed;
    char exchangeStatus; /* 'P' professional, 'U' unknown, 'N' otherwise */
    char reserved[79];
} AccountInfoRecord;

#pragma pack(pop)

static_assert(sizeof(AccountInfoRecord) == 244, "AccountInfoRecord is 244 bytes");
static_assert(offsetof(AccountInfoRecord, timeout) == 144, "time-out at byte 144");
static_assert(offsetof(AccountInfoRecord, exchangeStatus) == 164, "exchange status at byte 164");
