#include "indicators/kernels/MoneyFlow.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "indicators/kernels/WindowScan.h"

namespace indicators {

namespace {

double TypicalPrice(const PriceColumns& px, std::size_t i) {
    const BarPrices p = px.At(i);
    return (p.high + p.low + p.close) / 3;
}

std::size_t WindowStart(std::size_t i, int period) {
    const auto n = static_cast<std::size_t>(period);
    return i + 1 > n ? i + 1 - n : 0;
}

}  // namespace

double BarVolume(const PriceRecord& bar, bool daily) {
    return static_cast<double>(daily ? bar.GetVolume() : bar.GetIntradayVolume());
}

void MoneyFlowVolume(const IndicatorCalc& calc, Bars bars, bool daily, std::vector<double>& flowVolumes) {
    const PriceColumns px = calc.Columns(bars);
    const double* volumes = bars.Volumes(daily);
    const std::size_t start = BeginRows(flowVolumes, bars.size());
    for (std::size_t i = start; i < bars.size(); ++i) {
        const BarPrices p = px.At(i);
        const double range = p.high - p.low;
        const double pressure = (p.close - p.low) - (p.high - p.close);
        const double volume = volumes[i];
        if (range != 0) {
            flowVolumes[i] = pressure / range * volume;
        } else if (i == 0) {
            flowVolumes[i] = pressure * volume;
        } else {
            flowVolumes[i] = flowVolumes[i - 1];
        }
    }
}

void ChaikinMoneyFlow(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, int period,
                      SignalCell cell, bool daily, Signals signals, std::vector<double>& flowVolumes) {
    const int n = AtLeastOne(period);
    const std::size_t start = BeginRows(values, bars.size());
    MoneyFlowVolume(calc, bars, daily, flowVolumes);
    const double* volumes = bars.Volumes(daily);
    for (std::size_t i = start; i < bars.size(); ++i) {
        double flow = 0.0;
        double volume = 0.0;
        for (std::size_t j = WindowStart(i, n); j <= i; ++j) {
            flow += flowVolumes[j];
            volume += volumes[j];
        }
        values[i] = volume == 0 ? 0.0 : flow / volume;

        Signal signal = Signal::kNone;
        if (i > 0 && values[i] > 0 && values[i - 1] < 0) {
            signal = Signal::kBuy;
        } else if (i > 0 && values[i] < 0 && values[i - 1] > 0) {
            signal = Signal::kSell;
        }
        MarkSignal(signals, i, SignalBit::kCmf, cell, signal);
    }
}

void OnBalanceVolume(const IndicatorCalc& calc, Bars bars, std::vector<double>& values, bool daily) {
    const PriceColumns px = calc.Columns(bars);
    std::size_t start = BeginRows(values, bars.size());
    if (start >= bars.size()) {
        return;
    }
    const double* volumes = bars.Volumes(daily);
    if (start == 0) {
        values[0] = volumes[0];
        start = 1;
    }
    for (std::size_t i = start; i < bars.size(); ++i) {
        const double previousClose = px.close[i - 1];
        const double close = px.close[i];
        const double volume = volumes[i];
        if (previousClose < close) {
            values[i] = values[i - 1] + volume;
        } else if (previousClose > close) {
            values[i] = values[i - 1] - volume;
        } else {
            values[i] = values[i - 1];
        }
    }
}

void MoneyFlowIndex(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows, int period,
                    double threshold1, double threshold2, SignalCell cell, Signals signals) {
    const PriceColumns px = calc.Columns(bars);
    const int n = AtLeastOne(period);
    const std::size_t count = bars.size();
    const std::size_t start = BeginAppend(rows, count);
    const auto window = static_cast<std::size_t>(n);
    // Rows i to i + lanes - 1 get their two typical prices first, which their
    // windows read; then the up and down sums (each from its oldest bar).
    // Once windows are full, eight rows' sums run side by side over packed
    // copies of their typical prices, two rows to a vector register.
    constexpr std::size_t kLanes = 8;
    // No room is taken for a resumed row or two.
    const std::size_t packed = count - start >= kLanes ? window + kLanes - 1 : 0;
    std::vector<double> previousTypicals(packed);
    std::vector<double> typicals(packed);
    for (std::size_t i = start; i < count;) {
        const std::size_t lanes = i + 1 >= window && i + kLanes <= count ? kLanes : 1;
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const std::size_t row = i + lane;
            const double typical = TypicalPrice(px, row);
            rows.push_back({0.0, row == 0 ? typical : TypicalPrice(px, row - 1), typical});
        }
        std::array<double, kLanes> ups{};
        std::array<double, kLanes> downs{};
        if (lanes == 1) {
            for (std::size_t j = WindowStart(i, n); j <= i; ++j) {
                (rows[j][1] <= rows[j][2] ? ups[0] : downs[0]) += rows[j][2];
            }
        } else {
            for (std::size_t k = 0; k < typicals.size(); ++k) {
                const IndicatorRows3& row = rows[i + 1 - window + k];
                previousTypicals[k] = row[1];
                typicals[k] = row[2];
            }
            std::tie(ups, downs) =
                RisingFallingSums<kLanes>(previousTypicals.data(), typicals.data(), window);
        }
        for (std::size_t lane = 0; lane < lanes; ++lane, ++i) {
            const double up = ups[lane];
            const double down = downs[lane];
            if (down != 0) {
                rows[i][0] = 100 - 100 / (up / down + 1);
            } else {
                rows[i][0] = up == 0 ? 50.0 : 100.0;
            }
            Signal signal = Signal::kNone;
            if (i > 0) {
                const double before = rows[i - 1][0];
                const double now = rows[i][0];
                if (before <= threshold2 && now > threshold2) {
                    signal = Signal::kBuy;
                } else if (before >= threshold1 && now < threshold1) {
                    signal = Signal::kSell;
                }
            }
            MarkSignal(signals, i, SignalBit::kMfi, cell, signal);
        }
    }
}

}  // namespace indicators
