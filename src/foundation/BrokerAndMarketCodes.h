#pragma once

// The two halves of a connection profile's type code (market << 16 | broker),
// as the profiles store them. Only the choice of a back-end, the login and
// MarketTraitsOf read them; every other layer reads the traits.
namespace foundation {

inline constexpr int kMarketForex = 1;
inline constexpr int kMarketStocks = 2;
inline constexpr int kMarketFutures = 3;

inline constexpr int kBrokerSimulator = 1;
inline constexpr int kBrokerForex = 2;
inline constexpr int kBrokerStocks = 3;
inline constexpr int kBrokerFutures = 4;

}  // namespace foundation
