#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "DRVAccountRecords.h"
#include "DRVOrderRecords.h"

// One account of a session: the balance record the host sees (slot 14
// hands out a pointer to the whole entry, of which the host reads the first
// 772 bytes) followed by what the library keeps for itself.
struct TAccountParams {
    BalancesRecord balances{};
    std::vector<PositionRecord> positions;
    // The latest order-status reply tagged for profit and loss, with one
    // asset letter per fill, and the latest one tagged for liquidation.
    std::vector<OrderStatusRecord> pandLOrders;
    std::vector<FillRecord> pandLFills;
    std::string pandLFillAssets;
    double pandLTime = 0.0;
    std::vector<OrderStatusRecord> liquidationOrders;
    std::vector<FillRecord> liquidationFills;
    std::string liquidationFillAssets;
    // Last order status seen when profit and loss was last asked for, the
    // latest one, and when the latest arrived.
    std::string lastOrderStatusAtPandL;
    std::string lastOrderStatus;
    double lastOrderStatusTime = 0.0;
};
static_assert(std::is_standard_layout_v<TAccountParams>, "the balance record must lie at the entry's start");
