/*
 * Keeps the process's current SeriesOwner in a plat::ProcessBinding; BindSeriesOwner and
 * CurrentSeriesOwner only forward to its Bind and Current.
 */
#include "marketdata/SeriesOwner.h"

#include <utility>

#include "platform/ProcessBinding.h"

namespace marketdata {

namespace {

plat::ProcessBinding<std::shared_ptr<SeriesOwner>> gOwner;

}  // namespace

std::shared_ptr<SeriesOwner> BindSeriesOwner(std::shared_ptr<SeriesOwner> owner) {
    return gOwner.Bind(std::move(owner));
}

std::shared_ptr<SeriesOwner> CurrentSeriesOwner() {
    return gOwner.Current();
}

}  // namespace marketdata
