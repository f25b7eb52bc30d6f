#pragma once

#include <mutex>

// The locks of the market data, which every layer above takes, and the one
// order in which a thread may hold them. Holding one, a thread may take only
// one further down the list (or a recursive one it holds again):
//
//   1. a futures root's lock   (marketdata::LockFuturesRoot)
//   2. a data set's lock       (TRAPI::BaseData::LockSet and its operations)
//   3. a drawn series' lock    (TRAPI::DrawnData::LockBars and its operations)
//   4. a data set's tick lock  (its tick queue alone; nothing is taken under it)
//
// The response worker and the history jobs merge bars under 2 and then 3. So
// a reader that holds a series' bars (LockBars) calls out to nothing that may
// take a data set's lock, such as an indicator column or a chart's redraw: it
// copies what it needs and releases the series first. Messages posted under
// these locks take only the message bus's lock, below them all; the
// data-service client's own locks (QmdClient) are never held with them.
namespace marketdata {

using FuturesRootMutex = std::recursive_mutex;
using DataSetMutex = std::recursive_mutex;
using SeriesMutex = std::recursive_mutex;
using TickMutex = std::mutex;

}  // namespace marketdata
