/*
 * Builds two price overlays from moving averages, resuming each from the first row BeginRows
 * leaves to fill. ADV fills three scratch averages whose periods and kinds depend on type. Then,
 * row by row, it picks the high average or the low average as a line, pairs that line with the
 * close average and marks crossings of the two columns through CrossingMark. Alligator only packs
 * three averages of one price into each row.
 */
#include "indicators/kernels/AdvantageLines.h"

#include "indicators/kernels/MovingAverages.h"

namespace indicators {
namespace {

// A crossing on row i; a tie on the previous row counts only when the lines
// last differed on the other side (or never differed).
Signal CrossingMark(const std::vector<IndicatorRows2>& rows, std::size_t i) {
    const double p0 = rows[i - 1][0], p1 = rows[i - 1][1];
    const double c0 = rows[i][0], c1 = rows[i][1];
    Signal signal = Signal::kNone;
    if (p1 >= p0 && c1 < c0) {
        signal = Signal::kBuy;
    } else if (p1 <= p0 && c1 > c0) {
        signal = Signal::kSell;
    }
    // Only a cross out of an exact tie needs the history; with distinct previous values the
    // comparison above is final.
    if (signal == Signal::kNone || p1 != p0) {
        return signal;
    }
    // Walks back from row i - 2 to the latest row whose columns differ. If column 1 was already on
    // the side it crosses to, the tie was a touch and nothing is marked. For a buy, (1, 2), (2,
    // 2), (3, 2) keeps the mark, while (3, 2), (2, 2), (3, 2) drops it.
    for (std::size_t k = i - 1; k-- > 0;) {
        const double k0 = rows[k][0], k1 = rows[k][1];
        if (k0 != k1) {
            const bool sameSide = signal == Signal::kBuy ? k1 < k0 : k1 > k0;
            return sameSide ? Signal::kNone : signal;
        }
    }
    return signal;
}

}  // namespace

void ADV(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows2>& rows, int type, int period1,
         int period2, Signals signals, std::vector<double>& m1, std::vector<double>& m2,
         std::vector<double>& m3) {
    const std::size_t start = BeginRows(rows, bars.size());
    using enum MovingAverageType;
    switch (type) {
        case 0:
        case 1:
        case 2: {
            const MovingAverageType fast = type == 0 ? kSimple : type == 1 ? kExponential : kDirectional;
            MovingAverage(calc, bars, m1, period1, fast, PriceSource::kClose);
            MovingAverage(calc, bars, m2, period2, kSimple, PriceSource::kHigh);
            MovingAverage(calc, bars, m3, period2, kSimple, PriceSource::kLow);
            break;
        }
        case 3:
            MovingAverage(calc, bars, m1, period2, kSimple, PriceSource::kClose);
            MovingAverage(calc, bars, m2, period1, kExponential, PriceSource::kHigh);
            MovingAverage(calc, bars, m3, period1, kExponential, PriceSource::kLow);
            break;
        default:
            // No formula: the lines read as zero rather than past empty averages.
            m1.assign(bars.size(), 0.0);
            m2.assign(bars.size(), 0.0);
            m3.assign(bars.size(), 0.0);
            break;
    }
    for (std::size_t i = start; i < bars.size(); ++i) {
        double line = m2[i];
        // Rows 0 and 1 take the high average; from row 2 the previous row decides. For types 0 to
        // 2 the line switches to the low average when the previous line lies below the current
        // close average.
        if (i >= 2) {
            const IndicatorRows2& prev = rows[i - 1];
            if (type != 3) {
                if (prev[1] < m1[i]) {
                    line = m3[i];
                }
            } else if (prev[1] > prev[0] ? m1[i] > m3[i] : m1[i] >= m2[i]) {
                line = m3[i];
            }
        }
        rows[i] = type == 3 ? IndicatorRows2{line, m1[i]} : IndicatorRows2{m1[i], line};
        // Row 0 has no previous row for CrossingMark to read, so it gets kNone.
        MarkSignal(signals, i, SignalBit::kAdv, kOverlayCell, i == 0 ? Signal::kNone : CrossingMark(rows, i));
    }
}

void Alligator(const IndicatorCalc& calc, Bars bars, std::vector<IndicatorRows3>& rows,
               MovingAverageType type, PriceSource source, int jawsPeriod, int teethPeriod, int lipsPeriod,
               std::vector<double>& jaws, std::vector<double>& teeth, std::vector<double>& lips) {
    const std::size_t start = BeginRows(rows, bars.size());
    MovingAverage(calc, bars, jaws, jawsPeriod, type, source);
    MovingAverage(calc, bars, teeth, teethPeriod, type, source);
    MovingAverage(calc, bars, lips, lipsPeriod, type, source);
    for (std::size_t i = start; i < bars.size(); ++i) {
        rows[i] = {jaws[i], teeth[i], lips[i]};
    }
}

}  // namespace indicators
