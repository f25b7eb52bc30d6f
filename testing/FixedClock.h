#pragma once

#include <cmath>
#include <ctime>

#include "platform/Clock.h"
#include "platform/OleDate.h"

namespace testing_support {

// The program's clock stands at a UTC moment for the life of the object.
class FixedClock {
public:
    explicit FixedClock(const plat::OleDate& utc) {
        plat::FixClock(
            static_cast<std::time_t>(std::llround((utc.Raw() - plat::OleDate::kUnixEpoch) * 86400.0)));
    }
    ~FixedClock() { plat::FixClock(std::nullopt); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace testing_support
