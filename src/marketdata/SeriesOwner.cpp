#include "marketdata/SeriesOwner.h"

#include <mutex>

namespace marketdata {

namespace {

std::mutex gOwnerMutex;
std::shared_ptr<SeriesOwner> gOwner;

}  // namespace

std::shared_ptr<SeriesOwner> BindSeriesOwner(std::shared_ptr<SeriesOwner> owner) {
    std::lock_guard lock(gOwnerMutex);
    std::swap(gOwner, owner);
    return owner;
}

std::shared_ptr<SeriesOwner> CurrentSeriesOwner() {
    std::lock_guard lock(gOwnerMutex);
    return gOwner;
}

}  // namespace marketdata
