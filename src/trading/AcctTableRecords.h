#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace TRAPI {

// One column of an account table or of the watch list; tables hold columns by
// value.
struct AcctTableColumn {
    AcctTableColumn(std::string columnTitle, std::int32_t columnWidth, std::int32_t columnOrder)
        : title(std::move(columnTitle)), width(columnWidth), order(columnOrder) {}

    bool operator==(const AcctTableColumn& other) const = default;

    std::string title;
    std::int32_t width = 0;  // pixels
    std::int32_t order = 0;  // display position, 0 first
};

// A symbol's open positions summed per side, as AccumulatePositionTotals
// fills them, and the quantities of its working orders per side where the
// back-end reports them (the futures back-end; 0 elsewhere).
struct PositionTotals {
    void SetLong(double quantity, double averagePrice, double openProfit) {
        longQuantity = quantity;
        longAveragePrice = averagePrice;
        longOpenProfit = openProfit;
    }
    void SetShort(double quantity, double averagePrice, double openProfit) {
        shortQuantity = quantity;
        shortAveragePrice = averagePrice;
        shortOpenProfit = openProfit;
    }

    bool operator==(const PositionTotals& other) const = default;

    std::string symbol;
    double longQuantity = 0.0;
    double longAveragePrice = 0.0;
    double longOpenProfit = 0.0;
    double shortQuantity = 0.0;
    double shortAveragePrice = 0.0;
    double shortOpenProfit = 0.0;
    double workingBuyQuantity = 0.0;
    double workingSellQuantity = 0.0;
};

}  // namespace TRAPI
