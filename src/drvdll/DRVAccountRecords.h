/*
 * Fixes the byte layout of an account's balance record and of each position record as they pass
 * the library's interface. Packing at 1 leaves no padding, so every field starts right where the
 * one before it ends. The static assertions at the end pin both sizes and a set of offsets, so a
 * change that shifts any of them stops the build. BalancesRecord fills 772 bytes and
 * PositionRecord 256.
 */
#pragma once

/* Balance and position records of an account, as they cross the library's
   interface: packed, little-endian, texts zero-terminated inside their
   fields. Valid C and C++. */

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

/* A balance with its value now and its change over the day. */
typedef struct DRVBalancePair {
    double current;
    double change;
} DRVBalancePair;

typedef struct BalancesRecord {
    char accountId[32];
    int32_t dayTrader; /* -1 yes, 0 no */
    int32_t roundTrips;
    /* Like dayTrader, this field and the two call flags below hold -1 for yes and 0 for no;
       roundTrips above is a plain count. */
    int32_t restrictedClosingTransactionsOnly;
    int32_t inCall;
    int32_t inPotentialCall;
    /* Twenty-one 16-byte pairs run from offset 52, so pair n starts at 52 + 16n: marginBalance, n
       = 10, sits at 212, and cashDebitCallValue, n = 20, at 372. */
    DRVBalancePair cashBalance;
    DRVBalancePair moneyMarketBalance;
    DRVBalancePair longStockValue;
    DRVBalancePair longOptionValue;
    DRVBalancePair shortOptionValue;
    DRVBalancePair mutualFundValue;
    DRVBalancePair bondValue;
    DRVBalancePair accountValue;
    DRVBalancePair pendingDeposits;
    DRVBalancePair shortBalance;
    DRVBalancePair marginBalance;
    DRVBalancePair shortStockValue;
    DRVBalancePair longMarginableValue;
    DRVBalancePair shortMarginableValue;
    DRVBalancePair marginEquity;
    DRVBalancePair equityPercentage;
    DRVBalancePair maintenanceRequirement;
    DRVBalancePair maintenanceCallValue;
    DRVBalancePair regulationTCallValue;
    DRVBalancePair dayTradingCallValue;
    DRVBalancePair cashDebitCallValue;
    /* Eight single doubles fill bytes 388 to 452, the last one at 444. */
    double cashForWithdrawal;
    double unsettledCash;
    double nonMarginableFunds;
    double dayEquityCallValue;
    double optionBuyingPower;
    double stockBuyingPower;
    double dayTradingBuyingPower;
    double availableFundsForTrading;
    /* Pads bytes 452 to 772; a field added above must take its bytes from here or the size
       assertion fails. */
    char reserved[320];
} BalancesRecord;

typedef struct PositionRecord {
    char accountId[32]; /* the session's account, not the reply's */
    char symbol[32];
    char symbolWithTypePrefix[32];
    char description[64];
    int32_t assetType; /* code of the first character, '-' when empty */
    char cusip[12];
    int32_t accountType;
    double closePrice;
    char positionType[12]; /* "LONG", "SHORT" */
    double averagePrice;
    double quantity;
    /* Pads bytes 216 to 256, after quantity's eight bytes at 208. */
    char reserved[40];
} PositionRecord;

#pragma pack(pop)

static_assert(sizeof(DRVBalancePair) == 16, "DRVBalancePair is 16 bytes");
static_assert(sizeof(BalancesRecord) == 772, "BalancesRecord is 772 bytes");
static_assert(offsetof(BalancesRecord, cashBalance) == 52, "BalancesRecord offset");
static_assert(offsetof(BalancesRecord, marginBalance) == 212, "BalancesRecord offset");
static_assert(offsetof(BalancesRecord, cashDebitCallValue) == 372, "BalancesRecord offset");
static_assert(offsetof(BalancesRecord, cashForWithdrawal) == 388, "BalancesRecord offset");
static_assert(offsetof(BalancesRecord, availableFundsForTrading) == 444, "BalancesRecord offset");
static_assert(offsetof(BalancesRecord, reserved) == 452, "BalancesRecord offset");
static_assert(sizeof(PositionRecord) == 256, "PositionRecord is 256 bytes");
static_assert(offsetof(PositionRecord, assetType) == 160, "PositionRecord offset");
static_assert(offsetof(PositionRecord, closePrice) == 180, "PositionRecord offset");
static_assert(offsetof(PositionRecord, positionType) == 188, "PositionRecord offset");
static_assert(offsetof(PositionRecord, quantity) == 208, "PositionRecord offset");
