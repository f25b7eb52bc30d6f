/*
 * Plans the closing of an account. It joins the numbers of cancelable orders into one cancel list
 * and builds one market-order text per equity or option position of the requested kinds. These
 * texts are grouped by kind into batches of at most kLiquidationBatchSize. Any account, symbol or
 * order number that fails the order-text checks goes to refused instead.
 */
#include "DRVLiquidation.h"

#include <cmath>

#include "DRVOrderText.h"
#include "DRVRecordFields.h"

namespace drv {
namespace {

// An empty batch is never sent; after a push the batch is reset so the same variable can collect
// the next one.
void Append(std::vector<LiquidationBatch>& sent, LiquidationBatch& batch, int securityKind) {
    if (batch.orderCount == 0)
        return;
    batch.securityKind = securityKind;
    sent.push_back(batch);
    batch = LiquidationBatch{};
}

}  // namespace

LiquidationPlan PlanLiquidation(const std::string& account, const std::string& kinds,
                                const std::vector<PositionRecord>& positions,
                                const std::vector<OrderStatusRecord>& orders) {
    LiquidationPlan plan;
    // An unsafe account stops everything: the plan has no cancels and no batches.
    if (!IsSafeOrderValue(account)) {
        plan.refused.push_back(account);
        return plan;
    }
    for (const OrderStatusRecord& order : orders) {
        if (order.cancelable == 0)
            continue;
        const std::string number = FieldText(order.orderNumber);
        if (!IsSafeOrderId(number)) {
            plan.refused.push_back(number);
            continue;
        }
        plan.cancelIds += (plan.cancelIds.empty() ? "" : ",") + number;
    }

    LiquidationBatch equities;
    LiquidationBatch options;
    for (const PositionRecord& position : positions) {
        // The asset letter is the low byte of assetType; a position is closed only if its letter
        // is 'E' or 'O' and also appears in kinds.
        const char letter = static_cast<char>(position.assetType & 0xFF);
        const std::string symbol = FieldText(position.symbol);
        if (kinds.find(letter) == std::string::npos || symbol.empty() || (letter != 'E' && letter != 'O'))
            continue;
        if (!IsSafeOrderValue(symbol)) {
            plan.refused.push_back(symbol);
            continue;
        }
        const bool isLong = FieldText(position.positionType) == "LONG";
        // The quantity is rounded and then made positive, so a short of -99.6 gives 100; the side
        // comes from positionType.
        const long long quantity = std::llabs(std::llround(position.quantity));
        std::string text = "accountid=" + account + "~symbol=" + symbol + "~action=";
        LiquidationBatch* batch = nullptr;
        if (letter == 'E') {
            text += std::string(isLong ? "sell" : "buytocover") +
                    "~ordtype=market~price=~actprice=~quantity=" + std::to_string(quantity) +
                    "~expire=day~displaysize=~makerid=~tsparam=~exday=~exmonth=~exyear=~spinstructions=none~"
                    "routing=auto~";
            batch = &equities;
        } else {
            text += std::string(isLong ? "selltoclose" : "buytoclose") +
                    "~ordtype=market~price=~actprice=~quantity=" + std::to_string(quantity) +
                    "~expire=day~tsparam=~exday=~exmonth=~exyear=~spinstructions=none~routing=auto~";
            batch = &options;
        }
        batch->orders += (batch->orders.empty() ? "" : "|") + text;
        // A batch is sent as soon as it holds 30 orders, so 65 equity positions give batches of
        // 30, 30 and 5, with the last one appended after the loop.
        if (++batch->orderCount == kLiquidationBatchSize)
            Append(plan.batches, *batch, letter == 'E' ? 'S' : 'O');
    }
    Append(plan.batches, equities, 'S');
    Append(plan.batches, options, 'O');
    return plan;
}

}  // namespace drv
