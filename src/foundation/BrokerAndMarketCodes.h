#pragma once

// The two halves of a connection profile's type code (market << 16 | broker),
// as every layer compares them.
namespace foundation {

inline constexpr int kMarketForex = 1;
inline constexpr int kMarketStocks = 2;
inline constexpr int kMarketFutures = 3;

inline constexpr int kBrokerSimulator = 1;
inline constexpr int kBrokerForex = 2;
inline constexpr int kBrokerStocks = 3;
inline constexpr int kBrokerFutures = 4;

}  // namespace foundation
