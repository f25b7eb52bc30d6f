#pragma once

#include <cstdint>

#include "indicators/PercentOscillator.h"

namespace indicators {

// The percentage price oscillator (type 11, tag "PPO") of the PPO kernel:
// fast minus slow exponential average of one price (component) in percent of
// the fast one, with a trigger line and arrows (bit kPpo) where the two
// cross. Parameters and values as PercentOscillator; series code 11 is the
// oscillator.
class Indicator_PPO : public PercentOscillator<PriceOscillatorKind> {
public:
    static constexpr int kTypeCode = 11;
    static constexpr int kOscillatorSeries = PriceOscillatorKind::kOscillatorSeries;

    Indicator_PPO() = default;

    void Calculate(std::uint32_t chartId) override;
};

}  // namespace indicators
