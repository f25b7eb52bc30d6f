#include "indicators/Indicator_PVO.h"

#include "indicators/kernels/Trix.h"

namespace indicators {

// Passes a daily-or-longer flag to PercentageVolumeOscillator, which picks between the daily
// volume and the intraday count accordingly.
void Indicator_PVO::Calculate(std::uint32_t chartId) {
    const bool daily = MinutesOfTimeFrame(TimeFrameCode()) >= kDailyMinutes;
    RunStandard(chartId, [this, daily](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        PercentageVolumeOscillator(m_calc, bars, m_rows, s.fastPeriod, s.slowPeriod, s.triggerPeriod, Cell(),
                                   daily, signals, m_fast, m_slow);
    });
}

}  // namespace indicators
