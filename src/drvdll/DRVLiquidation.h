#pragma once

#include <string>
#include <vector>

#include "DRVAccountRecords.h"
#include "DRVOrderRecords.h"

// What closing out an account sends: one cancel of every cancelable order
// and market orders that close the positions of the asked asset kinds.
namespace drv {

struct LiquidationBatch {
    int securityKind = 'S';  // 'S' equities, 'O' options
    std::string orders;      // at most 30 order texts joined by "|"
    int orderCount = 0;
};

struct LiquidationPlan {
    std::string cancelIds;  // order numbers joined by ","; empty when none
    std::vector<LiquidationBatch> batches;
    std::vector<std::string> refused;  // symbols and ids left out, for the log
};

inline constexpr int kLiquidationBatchSize = 30;

// `kinds` holds the asset letters to close: "E" equities, "O" options.
// Positions and order numbers whose texts would add fields or orders to a
// command are left out and named in `refused`; an unsafe account refuses
// the whole plan.
LiquidationPlan PlanLiquidation(const std::string& account, const std::string& kinds,
                                const std::vector<PositionRecord>& positions,
                                const std::vector<OrderStatusRecord>& orders);

}  // namespace drv
