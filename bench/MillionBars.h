#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "marketdata/PriceRecord.h"

namespace bench_support {

inline constexpr std::size_t kMillion = 1000000;

// A million 15-minute trade bars of a deterministic walk that stays above 1,
// with volumes: the series every kernel benchmark runs over.
inline const std::vector<PriceRecord>& MillionBars() {
    static const std::vector<PriceRecord> bars = [] {
        std::vector<PriceRecord> out(kMillion);
        double close = 100.0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            const double step = static_cast<double>((i * 7919) % 201) / 100.0 - 1.0;
            const double open = close;
            close = std::max(1.0, open + step);
            out[i]
                .SetField(PriceField::kTradeOpen, open)
                .SetField(PriceField::kTradeHigh, std::max(open, close) + 0.5)
                .SetField(PriceField::kTradeLow, std::min(open, close) - 0.5)
                .SetField(PriceField::kTradeClose, close)
                .SetDate(45292.0 + static_cast<double>(i) / 96);
            out[i].SetVolume(static_cast<std::int64_t>(1000 + i % 977));
        }
        return out;
    }();
    return bars;
}

}  // namespace bench_support
