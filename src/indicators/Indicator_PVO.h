#pragma once

#include <cstdint>

#include "indicators/PercentOscillator.h"

namespace indicators {

// The percentage volume oscillator (type 12, tag "PVO"): fast minus slow
// exponential average of the bars' volume in percent of the fast one (the
// daily volume on daily and longer series, the intraday count otherwise),
// with a trigger line and arrows (bit kPvo) where the two cross. Parameters
// and values as PercentOscillator, without a component; series code 12 is
// the oscillator.
class Indicator_PVO : public PercentOscillator<VolumeOscillatorKind> {
public:
    static constexpr int kTypeCode = 12;
    static constexpr int kOscillatorSeries = VolumeOscillatorKind::kOscillatorSeries;

    Indicator_PVO() = default;

    void Calculate(std::uint32_t chartId) override;
};

}  // namespace indicators
