#pragma once
// Market-data records the library hands to its host: level-1 and snapshot quotes, option chain
// entries, book entries and the book summary, most-active lists and news items. Packed
// little-endian layouts shared with C hosts, so this header compiles as C too. Texts are
// single-byte characters, zero-filled to their width; yes/no values are -1 and 0.

#include <stdint.h>

#include "DRVHistoryRecords.h" /* DRV_RECORD_SIZE */

#pragma pack(push, 1)

/* Bits of DRVL1Quote.changedMask: the fields the last streamed message of the symbol carried. */
enum DRVL1Field {
    DRV_L1_BID = 0,
    DRV_L1_ASK = 1,
    DRV_L1_LAST = 2,
    DRV_L1_HIGH = 3,
    DRV_L1_LOW = 4,
    DRV_L1_PREV_CLOSE = 5,
    DRV_L1_OPEN = 6,
    DRV_L1_CHANGE = 7,
    DRV_L1_YEAR_HIGH = 8,
    DRV_L1_YEAR_LOW = 9,
    DRV_L1_UP_OR_DOWN = 10,
    DRV_L1_VOLUME = 11,
    DRV_L1_BID_SIZE = 12,
    DRV_L1_ASK_SIZE = 13,
    DRV_L1_LAST_SIZE = 14,
    DRV_L1_BID_EXCHANGE = 15,
    DRV_L1_ASK_EXCHANGE = 16,
    DRV_L1_EXCHANGE = 17,
    DRV_L1_TRADE_TIME = 18,
    DRV_L1_QUOTE_TIME = 19,
    DRV_L1_TRADE_DATE = 20,
    DRV_L1_QUOTE_DATE = 21,
    DRV_L1_ISLAND_BID = 22,
    DRV_L1_ISLAND_ASK = 23,
    DRV_L1_ISLAND_VOLUME = 24,
    DRV_L1_ISLAND_BID_SIZE = 25,
    DRV_L1_ISLAND_ASK_SIZE = 26,
    DRV_L1_NAME = 27,
    DRV_L1_MARGINABLE = 28,
    DRV_L1_SHORTABLE = 29,
    DRV_L1_VOLATILITY = 30,
    DRV_L1_TRADE_ID = 31,
    DRV_L1_DIGITS = 32,
    DRV_L1_PE = 33,
    DRV_L1_DIVIDEND = 34,
    DRV_L1_YIELD = 35,
    DRV_L1_NAV = 36,
    DRV_L1_FUND = 37,
    DRV_L1_EXCHANGE_NAME = 38,
    DRV_L1_DIVIDEND_DATE = 39,
    DRV_L1_OPEN_INTEREST = 40,
    DRV_L1_TIME_VALUE = 41,
    /* bit 42 is never set */
    DRV_L1_DELTA = 43,
    DRV_L1_GAMMA = 44,
    DRV_L1_THETA = 45,
    DRV_L1_VEGA = 46,
    DRV_L1_RHO = 47
};

/* Level-1 quote of one symbol, streamed or from a snapshot. */
typedef struct DRVL1Quote {
    char symbol[32];
    uint64_t changedMask;
    uint8_t reserved1[8];
    double bid;
    double ask;
    double last;
    double high;
    double low;
    double prevClose;
    double open;
    double change;
    double yearHigh;
    double yearLow;
    int32_t upOrDown; /* character code */
    int64_t volume;
    int32_t bidSize;
    int32_t askSize;
    int32_t lastSize;
    int32_t bidExchange; /* character code */
    int32_t askExchange; /* character code */
    int32_t exchange;    /* character code */
    int32_t tradeTime;   /* seconds after midnight */
    int32_t quoteTime;   /* seconds after midnight */
    int32_t tradeDate;   /* days since 1970-01-01 */
    int32_t quoteDate;   /* days since 1970-01-01 */
    double islandBid;
    double islandAsk;
    int64_t islandVolume;
    int32_t islandBidSize;
    int32_t islandAskSize;
    char name[64];
    int32_t marginable; /* -1 or 0 */
    int32_t shortable;  /* -1 or 0 */
    double volatility;
    int32_t tradeId; /* character code */
    int32_t digits;  /* number of price decimals */
    double pe;
    double dividend;
    double yield;
    double nav;
    double fund;
    char exchangeName[20];
    char dividendDate[12];
    int32_t openInterest;
    double timeValue;
    double delta;
    double gamma;
    double theta;
    double vega;
    double rho;
    uint8_t reserved2[148];
} DRVL1Quote;

/* One option of a chain. */
typedef struct TAPIChainEntry {
    char symbol[8];
    char kind[4];        /* "C" call, "P" put */
    char expiration[12]; /* as received */
    int32_t daysToExpiration;
    char expirationType[4];
    double strike;
    char standard[4]; /* "ST" standard, "NS" not */
} TAPIChainEntry;

/* One entry of a book side. */
typedef struct TAPIBookEntry {
    char participant[4]; /* no terminator when all four are used */
    double price;
    int32_t size;
    int32_t third; /* third value of a TotalView entry; 0 in other books */
} TAPIBookEntry;

/* Summary of a TotalView book, values as received. */
typedef struct TAPIBookSummary {
    int32_t value1;
    int32_t value2;
    int32_t value3;
    int32_t value4;
    double value5;
    double value6;
    double value7;
    int32_t value8;
    int32_t reserved;
} TAPIBookSummary;

typedef struct TAPIActivesEntry {
    char symbol[12];
    double realValue;
    int64_t intValue;
} TAPIActivesEntry;

#define DRV_ACTIVES_BLOCKS 6
#define DRV_ACTIVES_BLOCK_ENTRIES 10

/* Most-active lists: six blocks of ten entries. */
typedef struct TAPIActives {
    char listName[16];
    int32_t headerValue;
    char headerText2[12];
    char headerText3[12];
    TAPIActivesEntry entries[DRV_ACTIVES_BLOCKS * DRV_ACTIVES_BLOCK_ENTRIES];
} TAPIActives;

/* One news item. */
typedef struct TAPINews {
    char text1[24];
    char text2[256];
    int32_t number;
    char text3[32];
    char text4[512];
} TAPINews;

#pragma pack(pop)

DRV_RECORD_SIZE(DRVL1Quote, 572);
DRV_RECORD_SIZE(TAPIChainEntry, 44);
DRV_RECORD_SIZE(TAPIBookEntry, 20);
DRV_RECORD_SIZE(TAPIBookSummary, 48);
DRV_RECORD_SIZE(TAPIActivesEntry, 28);
DRV_RECORD_SIZE(TAPIActives, 1724);
DRV_RECORD_SIZE(TAPINews, 828);

/* Procedures of the market-data slots. Records passed by pointer live until the procedure returns. */
typedef void (*DRVL1QuoteProc)(int32_t value1, int32_t value2, DRVL1Quote quote); /* DRV_CB_L1_QUOTE */
typedef void (*DRVL1QuotePtrProc)(int32_t value1, int32_t value2,
                                  const DRVL1Quote* quote); /* DRV_CB_L1_QUOTE_PTR */
typedef void (*DRVSnapQuoteProc)(int32_t value1, int32_t value2,
                                 const DRVL1Quote* quote); /* DRV_CB_SNAP_QUOTE */
typedef void (*DRVChainProc)(int32_t value1, int32_t value2, const char* symbol, int32_t count,
                             const TAPIChainEntry* entries); /* DRV_CB_CHAIN */
typedef void (*DRVLevel2Proc)(int32_t value1, int32_t value2, const char* symbol, int32_t count1,
                              int32_t count2, const TAPIBookEntry* entries1, const TAPIBookEntry* entries2,
                              const TAPIBookSummary* summary); /* DRV_CB_LEVEL2 */
typedef void (*DRVActivesProc)(int32_t value1, int32_t value2, const char* listName,
                               TAPIActives actives); /* DRV_CB_ACTIVES */
typedef void (*DRVActivesPtrProc)(int32_t value1, int32_t value2, const char* listName,
                                  const TAPIActives* actives); /* DRV_CB_ACTIVES_PTR */
typedef void (*DRVNewsProc)(int32_t value1, int32_t value2, const char* symbol, int32_t count,
                            const TAPINews* news, int32_t zero); /* DRV_CB_NEWS */
