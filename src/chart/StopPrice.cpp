// The stop price a trailing style gives from the chart's bars and overlays.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>

#include "chart/CChart.h"
#include "indicators/IndicatorChart.h"
#include "indicators/kernels/ParabolicSar.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "trading/TradingApi.h"

namespace {

// The style codes CalcStopPrice takes; a value at or below kNone or above kFilteredBars gives no
// stop, and 0.0 stands for no stop in every function here.
enum StopStyle {
    kNone = 0,
    kPercentOfMargin = 1,
    kMoney = 2,
    kBars = 3,
    kAtrStop = 4,
    kParabolic = 5,
    kZigZag = 6,
    kBlueLight = 7,
    kPips = 8,
    kFilteredBars = 9,
};

// Overlay type codes asked of the series in the price pane's overlay slot: the ATR stop, parabolic
// and blue light codes by OverlayStop, the zig zag code by ZigZagStop for its marks and its
// change.
constexpr int kAtrStopCode = 42;
constexpr int kParabolicCode = 32;
constexpr int kZigZagCode = 35;
constexpr int kBlueLightCode = 113;
// Passed as the point index of the first IndicatorPoint lookup in ZigZagStop; a turn it gives
// beyond the last bar is replaced by walking the stored points.
constexpr int kLastZigZagPoint = -111;

// Heikin-Ashi series use the smoothed extremes in all four readers; otherwise High and Low take
// the ask high and the bid low, so they include the spread, while TradeHigh and TradeLow take the
// trade extremes.
double High(const PriceRecord& bar, bool heikinAshi) {
    return bar.GetField(heikinAshi ? PriceField::kSmoothedHigh : PriceField::kAskHigh);
}

double Low(const PriceRecord& bar, bool heikinAshi) {
    return bar.GetField(heikinAshi ? PriceField::kSmoothedLow : PriceField::kBidLow);
}

double TradeHigh(const PriceRecord& bar, bool heikinAshi) {
    return bar.GetField(heikinAshi ? PriceField::kSmoothedHigh : PriceField::kTradeHigh);
}

double TradeLow(const PriceRecord& bar, bool heikinAshi) {
    return bar.GetField(heikinAshi ? PriceField::kSmoothedLow : PriceField::kTradeLow);
}

// A quotient of prices in steps, with the binary error of a price that lies
// on the step grid taken off (1200.30 / 0.025 gives 48011.999...).
double Steps(double value, double step) {
    const double steps = value / step;
    const double nearest = std::round(steps);
    // The tolerance grows with the quotient and is at least 1e-9: 48011.9999999 becomes 48012, so
    // a later trunc does not fall one step short, while 48012.4 stays as it is.
    return std::abs(steps - nearest) <= 1e-9 * std::max(1.0, std::abs(steps)) ? nearest : steps;
}

// What the styles work on: the series at the asked time frame and its bars.
struct StopInputs {
    // These references are bound to the objects CalcStopPrice dereferences, so an instance lives
    // only within that call.
    TRAPI::TradingApi& api;
    TRAPI::DrawnData& series;
    std::uint32_t chartId;
    std::string symbol;
    int last;  // index of the last bar
    // Filled by MoveLast together with last; the money styles read its closes.
    PriceRecord lastBar;
    bool heikinAshi;
    double priceStep;  // the symbol's step
    double chartStep;  // divided by the connection's divisor
    int priceStepDivisor;
};

// The money distance from the last bid (sell) or ask (buy).
double MoneyStop(const StopInputs& in, double amount, bool buyStop) {
    // A zero amount, including a margin percentage the caller clamped to zero, gives no stop.
    if (amount == 0.0) {
        return 0.0;
    }
    // With 40 points and a step of 0.25 the distance is 10, so an ask close of 1200.50 gives a buy
    // stop at 1210.50.
    const double distance = in.api.MoneyToPoints(in.symbol, amount) * in.priceStep;
    return buyStop ? in.lastBar.GetField(PriceField::kAskClose) + distance
                   : in.lastBar.GetField(PriceField::kBidClose) - distance;
}

// The extreme of the last n completed bars, moved out by whole ticks.
double BarsStop(const StopInputs& in, double amount, bool buyStop, bool filtered,
                const PriceRecord& previous) {
    PriceRecord beforePrevious;
    // Three bars must exist, even for the unfiltered style.
    if (!in.series.GetBar(in.last - 2, beforePrevious)) {
        return 0.0;
    }
    if (filtered) {
        // A buy stop only when the previous bar's low is at or below the low before it, a sell
        // stop only when its high is at or above the high before it.
        const bool agrees = buyStop ? Low(beforePrevious, in.heikinAshi) >= Low(previous, in.heikinAshi)
                                    : High(beforePrevious, in.heikinAshi) <= High(previous, in.heikinAshi);
        if (!agrees) {
            return 0.0;
        }
    }
    // The whole part counts bars, the first decimal ticks: 3.2 gives 3 bars and trunc((3.2 + 0.05
    // - 3) * 10) = 2 ticks, the 0.05 keeping 0.2 * 10 from truncating to 1; ticks are held to 0
    // through 10.
    const double bars = std::trunc(amount);
    int ticks = static_cast<int>(std::trunc(std::clamp((amount + 0.05 - bars) * 10, 0.0, 10.0)));
    // An amount below 1 makes first equal last and the loop empty, so no stop; more bars than the
    // series holds start at bar 0.
    const int first = static_cast<int>(std::max(static_cast<double>(in.last) - bars, 0.0));
    double high = 0.0;
    double low = DBL_MAX;
    bool any = false;
    // The last bar, still forming, is left out; bars the series cannot give are skipped.
    for (int i = first; i <= in.last - 1; ++i) {
        PriceRecord bar;
        if (in.series.GetBar(i, bar)) {
            high = std::max(high, High(bar, in.heikinAshi));
            low = std::min(low, Low(bar, in.heikinAshi));
            any = true;
        }
    }
    if (!any) {
        return 0.0;
    }
    if (ticks > 0) {
        // The ticks count the chart's finer step where the market has one.
        const double tick = in.priceStep / in.priceStepDivisor;
        ticks *= in.priceStepDivisor;
        // With a step of 0.25, divisor 1, a low of 1200.30 and 2 ticks: 4801.2 - 2 = 4799.2
        // truncates to 4799, giving 1199.75; the high side truncates too, so an off-grid high
        // moves up less than the full ticks. Without ticks the extremes stay unrounded until the
        // caller rounds.
        low = tick * std::trunc(Steps(low, tick) - ticks);
        high = tick * std::trunc(Steps(high, tick) + ticks);
    }
    return buyStop ? high : low;
}

// An overlay's value on the last completed bar, when the bar lies on its
// side of it.
double OverlayStop(const StopInputs& in, int code, bool buyStop, const PriceRecord& previous) {
    // Read at the last completed bar, the same bar CalcStopPrice's market check uses for these
    // styles.
    const double value =
        in.series.IndicatorValue(in.chartId, code, CChart::kPricePane, CChart::kOverlaySlot, in.last - 1);
    if (!std::isfinite(value) || value <= indicators::kNoStop || value < 0.0) {
        return 0.0;
    }
    const bool onItsSide =
        buyStop ? value >= TradeLow(previous, in.heikinAshi) : value <= TradeHigh(previous, in.heikinAshi);
    return onItsSide ? value : 0.0;
}

// Beyond the zig zag's last turning point by its change percentage.
double ZigZagStop(const StopInputs& in) {
    // turn is a bar index and isHigh tells whether the zig zag turned at a high. A turn past the
    // last bar is replaced by the newest stored point at or before it, walking back from the
    // second last; if none qualifies, turn keeps its value.
    auto [turn, isHigh] =
        in.series.IndicatorPoint(in.chartId, CChart::kPricePane, CChart::kOverlaySlot, kLastZigZagPoint);
    if (turn > in.last) {
        const int count = in.series.IndicatorPointCount(in.chartId, CChart::kPricePane, CChart::kOverlaySlot);
        for (int i = count - 2; i >= 0 && turn > in.last; --i) {
            std::tie(turn, isHigh) =
                in.series.IndicatorPoint(in.chartId, CChart::kPricePane, CChart::kOverlaySlot, i);
        }
    }
    double extreme = 0.0;
    bool found = false;
    // Each later bar with a positive zig zag mark overwrites extreme, so the latest marked bar
    // wins: its low after a high turn, its high after a low one.
    if (turn != in.last) {
        for (int i = turn + 1; i <= in.last; ++i) {
            const double mark = in.series.IndicatorValue(in.chartId, kZigZagCode, CChart::kPricePane,
                                                         CChart::kOverlaySlot, i);
            PriceRecord bar;
            if (std::trunc(mark) > 0 && in.series.GetBar(i, bar)) {
                extreme = isHigh ? TradeLow(bar, in.heikinAshi) : TradeHigh(bar, in.heikinAshi);
                found = true;
            }
        }
    }
    // With no marked bar the turn's own high or low is used; a negative turn gives no stop.
    if (!found) {
        PriceRecord bar;
        if (turn < 0 || !in.series.GetBar(turn, bar)) {
            return 0.0;
        }
        extreme = isHigh ? TradeHigh(bar, in.heikinAshi) : TradeLow(bar, in.heikinAshi);
    }
    if (extreme == 0.0) {
        return 0.0;
    }
    const double change = in.series.IndicatorDouble(in.chartId, kZigZagCode, CChart::kPricePane,
                                                    CChart::kOverlaySlot, true, 0, 0.0);
    // A change of 0.5 with an extreme of 1200 gives an offset of 6.
    const double offset = std::abs(change / 100 * extreme);
    // After a high turn with that offset, a later marked low of 1200 gives 1206, while the turn's
    // own high of 1200 gives 1194; buyStop plays no part, and CalcStopPrice's market check refuses
    // a stop on the wrong side.
    if (found) {
        return isHigh ? extreme + offset : extreme - offset;
    }
    return isHigh ? extreme - offset : extreme + offset;
}

}  // namespace

double CChart::CalcStopPrice(int style, double amount, bool buyStop, double currentStop, int minutes) {
    // Non-finite amounts or current stops are refused before any lookups.
    if (style <= kNone || style > kFilteredBars || !std::isfinite(amount) || !std::isfinite(currentStop)) {
        return 0.0;
    }
    const auto api = TradingInterface();
    if (!api) {
        return 0.0;
    }
    const std::string symbol = GetSymbol();
    const std::shared_ptr<TRAPI::DrawnData> series = api->GetBarSeries(symbol, minutes);
    const double pipSize = api->GetPipSize(symbol);
    if (!std::isfinite(pipSize) || pipSize == 0.0) {
        return 0.0;  // no step to round to
    }
    // A negative pip size is read as steps per unit: -4 gives a step of 0.25.
    const double priceStep = pipSize < 0.0 ? 1.0 / -pipSize : pipSize;
    const int divisor = api->Traits().priceStepDivisor;
    // last starts at -1 and lastBar empty until MoveLast fills both; a divisor of 10 turns a step
    // of 0.25 into a chart step of 0.025.
    StopInputs in{*api,
                  *series,
                  static_cast<std::uint32_t>(m_chartId),
                  symbol,
                  -1,
                  {},
                  series->IsHeikinAshi(),
                  priceStep,
                  priceStep / divisor,
                  divisor};
    // A negative index means the series has no bars.
    in.last = series->MoveLast(in.lastBar);
    if (in.last < 0) {
        return 0.0;
    }

    // The bar the market check uses: the last one for the money and zig-zag
    // styles, the last completed one for the others.
    PriceRecord market = in.lastBar;
    double stop = 0.0;
    switch (style) {
        case kPercentOfMargin:
            // 2 percent of a margin of 5000 is 100 in money; a negative result is clamped to 0,
            // which MoneyStop turns into no stop.
            stop = MoneyStop(in, std::max(amount / 100 * api->GetInitialMargin(symbol, 0), 0.0), buyStop);
            break;
        case kPips:
            stop = MoneyStop(in, amount * api->GetPipCost(symbol), buyStop);
            break;
        case kMoney:
            stop = MoneyStop(in, amount, buyStop);
            break;
        case kZigZag:
            stop = ZigZagStop(in);
            break;
        default:
            // Bars, filtered bars, ATR stop, parabolic and blue light land here; they need the
            // last completed bar, which then also serves as the market bar.
            if (!series->GetBar(in.last - 1, market)) {
                return 0.0;
            }
            if (style == kBars || style == kFilteredBars) {
                stop = BarsStop(in, amount, buyStop, style == kFilteredBars, market);
            } else {
                // Within this branch any style other than ATR stop and parabolic is blue light.
                const int code = style == kAtrStop     ? kAtrStopCode
                                 : style == kParabolic ? kParabolicCode
                                                       : kBlueLightCode;
                stop = OverlayStop(in, code, buyStop, market);
            }
            break;
    }

    if (!std::isfinite(stop) || stop <= 0.0) {
        return 0.0;
    }
    // Both are rounded to the chart's step so the equality and order checks below compare grid
    // values.
    stop = indicators::RoundToStep(stop, in.chartStep);
    const double current = indicators::RoundToStep(currentStop, in.chartStep);
    if (buyStop ? stop <= market.GetField(PriceField::kAskClose)
                : stop >= market.GetField(PriceField::kBidClose)) {
        return 0.0;  // it would trigger at once
    }
    if (stop == current) {
        return 0.0;
    }
    // A current stop of 0 or below counts as none and any stop passes; otherwise a sell stop at
    // 1194 against a current 1195 is refused.
    if (current > 0.0 && (buyStop ? stop > current : stop < current)) {
        return 0.0;  // a stop only moves towards the market
    }
    return stop;
}
