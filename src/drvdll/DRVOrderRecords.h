#pragma once

/* Order and fill records of the order-status replies, as they cross the
   library's interface: packed, little-endian, texts zero-terminated inside
   their fields. Valid C and C++. */

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

typedef struct OrderStatusRecord {
    char accountId[32];
    char orderNumber[32];
    char rootOrderNumber[32];   /* top-level order of a related order's tree */
    char parentOrderNumber[32]; /* order whose related orders list this one */
    int32_t cancelable;         /* -1 yes, 0 no */
    int32_t editable;
    int32_t complexOption;
    int32_t enhancedOrder;
    char enhancedType[32];
    char relationshipType[32];
    char oeStrategy[32];
    char orderType[4]; /* "M", "L", "S", "X", "T" */
    char symbol[32];
    char symbolWithTypePrefix[32];
    char description[64];
    int32_t assetType; /* code of the first character, 0 when empty */
    char action[4];    /* "B", "S", "SS", "BC" */
    char tradeType[4];
    double quantity;
    double remainingQuantity;
    double limitPrice;
    double stopPrice;
    char specialConditions[4];
    char session[12];
    char expiration[12];
    char displayStatus[16];
    char orderRoutingStatus[16];
    char receivedDateTime[16]; /* digits only */
    char reportedTime[16];
    char cancelDateTime[16];
    char requestedRoutingMode[16];
    char requestedOptionExchange[16];
    char requestedResponseDescription[16];
    char actualRoutingMode[16];
    char actualOptionExchange[16];
    char actualResponseDescription[16];
    int32_t routingDisplaySize;
    int32_t fillCount;
    double averageFillPrice;
    double totalCommission;
    char lastExecutionDateTime[16];
    int32_t putCall;   /* code of the first character, 0 when empty */
    int32_t openClose; /* likewise */
    char trailingStopMethod[8];
    double filledQuantity;
    char reserved[84];
} OrderStatusRecord;

typedef struct FillRecord {
    char accountId[32];
    char orderNumber[32];
    char fillId[32];
    char symbol[32];
    char action[4];
    double quantity;
    double price;
    double commission;
    char executionDateTime[16]; /* digits only */
} FillRecord;

#pragma pack(pop)

static_assert(sizeof(OrderStatusRecord) == 768, "OrderStatusRecord is 768 bytes");
static_assert(offsetof(OrderStatusRecord, cancelable) == 128, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, orderType) == 240, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, assetType) == 372, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, quantity) == 384, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, specialConditions) == 416, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, displayStatus) == 444, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, requestedRoutingMode) == 524, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, routingDisplaySize) == 620, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, averageFillPrice) == 628, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, lastExecutionDateTime) == 644, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, putCall) == 660, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, trailingStopMethod) == 668, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, filledQuantity) == 676, "OrderStatusRecord offset");
static_assert(offsetof(OrderStatusRecord, reserved) == 684, "OrderStatusRecord offset");
static_assert(sizeof(FillRecord) == 172, "FillRecord is 172 bytes");
static_assert(offsetof(FillRecord, quantity) == 132, "FillRecord offset");
static_assert(offsetof(FillRecord, executionDateTime) == 156, "FillRecord offset");
