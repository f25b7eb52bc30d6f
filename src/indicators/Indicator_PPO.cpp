#include "indicators/Indicator_PPO.h"

#include "indicators/kernels/Macd.h"

namespace indicators {

// Feeds the bars and the oscillator settings to the PPO kernel. The kernel keeps its two averages
// in m_fast and m_slow.
void Indicator_PPO::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        PPO(m_calc, bars, m_rows, s.fastPeriod, s.slowPeriod, s.triggerPeriod, s.component, Cell(), signals,
            m_fast, m_slow);
    });
}

}  // namespace indicators
