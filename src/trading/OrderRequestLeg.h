#pragma once

#include <cstdint>

namespace TRAPI {

// The two legs the futures back-end fills from an order when it sends or
// changes it.
struct OrderRequestLeg {
    void Init(std::int32_t kind1, std::int32_t index1, double price1, bool present1, std::int32_t kind2,
              std::int32_t index2, double price2, bool present2) {
        firstKind = kind1;
        firstIndex = index1;
        firstPrice = price1;
        firstPresent = present1;
        secondKind = kind2;
        secondIndex = index2;
        secondPrice = price2;
        secondPresent = present2;
        extra = 0;
    }

    bool operator==(const OrderRequestLeg& other) const = default;

    std::int32_t firstKind = 0;
    std::int32_t firstIndex = 0;
    double firstPrice = 0.0;
    bool firstPresent = false;
    std::int32_t secondKind = 0;
    std::int32_t secondIndex = 0;
    double secondPrice = 0.0;
    bool secondPresent = false;
    std::uint8_t extra = 0;
};

}  // namespace TRAPI
