/*
 * Builds a one-line text summary of an autopilot strategy: symbol and time frame, system and
 * condition, quantity, entry, stop, limit, exit and time rules, and optionally the stored
 * parameters of the system's and condition's indicators. Describe reads the strategy from the
 * engine and appends each formatted part in a fixed order. Parameters reads one indicator's
 * parameters at the cell CellOf gives for a system and its place, and Line picks the wording by
 * system number. Nothing is written back; an engine without a trading interface, a chart or chart
 * data yields an empty string.
 */
#include "autopilot/Description.h"

#include <cstdint>

#include "autopilot/Auto_Pilot_System.h"
#include "autopilot/TradingRules.h"
#include "autopilot/TradingSystems.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"

namespace autopilot {

namespace {

// Any kind other than 1 to 4, including 0, is named Simple.
const char* AverageKind(int kind) {
    switch (kind) {
        case 1:
            return "Linear";
        case 2:
            return "Exp.";
        case 3:
            return "Kaufman";
        case 4:
            return "MARBEL";
        default:
            return "Simple";
    }
}

const char* AveragePrice(int price) {
    static const char* const kPrices[] = {"Open", "High", "Low", "Close", "Mean", "Median", "Mode", "Pivot"};
    // Index 0 is reached only through the fallback: 0 and any price outside 1 to 7 all read as
    // Open.
    return price >= 1 && price <= 7 ? kPrices[price] : "Open";
}

// The parameter line of a system's indicator at its place.
class Parameters {
public:
    // The pane and slot passed in are the place stored for the system's indicator; CellOf turns
    // them into the cell actually read, so both overlay and pane systems use this class.
    Parameters(TRAPI::DrawnData& series, std::uint32_t chartId, int system, int pane, int slot)
        : m_series(series), m_chartId(chartId), m_type(SystemOf(system).typeCode) {
        const SignalCell cell = CellOf(system, pane, slot);
        m_pane = cell.pane;
        m_slot = cell.slot;
    }
    // I, B and D read the given parameter id of this indicator, passing 0, false or 0.0 as the
    // default.
    int I(int id) { return m_series.IndicatorInt(m_chartId, m_type, m_pane, m_slot, true, id, 0); }
    bool B(int id) { return m_series.IndicatorBool(m_chartId, m_type, m_pane, m_slot, true, id, false); }
    double D(int id) { return m_series.IndicatorDouble(m_chartId, m_type, m_pane, m_slot, true, id, 0.0); }

    std::string Line(int system, bool condition);

private:
    TRAPI::DrawnData& m_series;
    std::uint32_t m_chartId;
    int m_type;
    int m_pane = 0;
    int m_slot = 0;
};

// condition selects the shorter TRV filter wording used after "Conditional Ind."; the other
// systems ignore it. Unlisted systems, such as 3 or 24, give an empty string.
std::string Parameters::Line(int system, bool condition) {
    using plat::StrFormat;
    switch (system) {
        case 0: {
            const int kind = I(2);
            const char* name = kind == 1   ? "Exponential"
                               : kind == 2 ? "Marbel"
                               : kind == 3 ? "Ostrel"
                                           : "Simple";
            return StrFormat("Advantage Lines: %s [%d,%d]", name, I(0), I(1));
        }
        case 1: {
            const int mode = I(3);
            std::string filters;
            // The four TRV filter flags are bool parameters 2 to 5, in this order; each set flag
            // adds its phrase with a trailing space.
            const char* const words[2][4] = {
                {"Filter Inside Days ", "Filter Higher/Lower ", "Filter Higher/High, Lower/Low ",
                 "Filter Arrows on all color changes "},
                {"Inside Days ", "Higher/Lower ", "Higher/High, Lower/Low ", "Arrows on all color changes "}};
            for (int k = 0; k < 4; ++k) {
                if (B(2 + k)) {
                    filters += words[condition ? 1 : 0][k];
                }
            }
            // Mode 0 shows (T), 1 shows (P), and any other value (A); the sensitivity shows as 100
            // minus parameter 0, so a stored 25 reads 75.
            return StrFormat("Torvane %s %d %s",
                             mode == 0   ? "(T)"
                             : mode == 1 ? "(P)"
                                         : "(A)",
                             100 - I(0), filters.c_str());
        }
        case 2:
            return StrFormat("Zig Zag: [%4.2f]  ", D(0));
        case 4:
            return StrFormat("Parabolic Sar: [%d,%d,%d] ", I(1), I(2), I(3));
        case 5: {
            // The bands part appears only when bool parameter 2 is set.
            const std::string bands = B(2) ? StrFormat(" w/  MACDBB [%d,%.2f]", I(5), D(0)) : std::string();
            return StrFormat("MACD: [%d,%d] Trigger: [%d] %s%s", I(0), I(1), I(2),
                             I(4) != 0 ? "Extra Smoothing" : "Standard", bands.c_str());
        }
        case 6:
            // %K is printed from parameter 2 and %D from parameter 1, so the argument order
            // differs from the ids.
            return StrFormat("SSTO: [%d] %%K: [%d] %%D: [%d] Thresh: [%.2f,%.2f] %s", I(0), I(2), I(1),
                             D(100), D(101), I(3) != 0 ? "Simple" : "Exponential");
        case 7:
            return StrFormat("RSI: [%d] Thresh: [%.2f,%.2f]", I(0), D(100), D(101));
        case 8:
            return StrFormat("CCI: [%d] Thresh: [%.2f,%.2f]", I(0), D(100), D(101));
        case 9:
            return StrFormat("%%B: [%d]", I(0));
        case 10:
            return StrFormat("ADMA: [%d]", I(0));
        case 11:
            return StrFormat("CMF: [%d]", I(0));
        case 12:
            // A second period below 2 is left out: with parameter 1 at 1, only the first period is
            // shown.
            return I(1) < 2 ? StrFormat("DMI: [%d] Thresh: [%.2f]", I(0), D(100))
                            : StrFormat("DMI: [%d,%d] Thresh: [%.2f]", I(0), I(1), D(100));
        case 13:
            return StrFormat("FSTO: %%K: [%d] %%D: [%d] Thresh: [%.2f,%.2f]", I(0), I(1), D(100), D(101));
        case 14:
            return StrFormat("KST: [%d,%d,%d,%d,%d]", I(4), I(5), I(6), I(7), I(10));
        case 15:
            return StrFormat("MFI: [%d] Thresh: [%.2f,%.2f]", I(0), D(100), D(101));
        case 16:
            return StrFormat("MOM: [%d] MOMMA: [%d]", I(0), I(1));
        case 17:
            return StrFormat("PPO: [%d,%d,%d]", I(0), I(1), I(2));
        case 18:
            return StrFormat("PVO: [%d,%d,%d]", I(0), I(1), I(2));
        case 19:
            return StrFormat("%%R: [%d] Thresh: [%.2f,%.2f]", I(0), D(100), D(101));
        case 20:
            return StrFormat("SRSI: [%d] Thresh: [%.2f,%.2f]", I(0), D(100), D(101));
        case 21:
            return StrFormat("TRIX: [%d,%d]", I(0), I(1));
        case 22:
            return StrFormat("ULT: [%d,%d,%d] Thresh: [%.2f,%.2f]", I(0), I(1), I(2), D(100), D(101));
        case 23:
            // Parameters 12 and 13 are the periods, 0 and 1 the kinds, and 6 and 7 the prices; 12
            // and 13 are the ids BestFit searches for system 23.
            return StrFormat("Moving Averages: [%d %s on %s, %d %s on %s]", I(12), AverageKind(I(0)),
                             AveragePrice(I(6)), I(13), AverageKind(I(1)), AveragePrice(I(7)));
        case 25:
            return StrFormat("ATR Stop: [%d,%.1f]", I(0), D(0));
        default:
            return std::string();
    }
}

}  // namespace

std::string Describe(const Auto_Pilot_System& engine, bool withIndicators) {
    using plat::StrFormat;
    const std::shared_ptr<TRAPI::TradingApi> api = engine.TradingInterface();
    const std::shared_ptr<CChart> chart = engine.GetChart();
    if (!api || !chart) {
        return std::string();
    }
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    if (!series) {
        return std::string();
    }
    const Auto_Pilot_Strategy& s = engine.Strategy();
    const std::string symbol = chart->GetSymbol();
    // Distances are labelled in points or pips, following the trading interface's distance unit.
    const char* unit = api->Traits().distanceUnit == foundation::DistanceUnit::kPoint ? "pts" : "pips";

    std::string line =
        StrFormat("Autopilot - Symbol: %s - Time Frame %d min", symbol.c_str(), chart->GetTimeFrameMinutes());
    std::string system = SystemOf(s.system).name;
    if (s.useCondition) {
        // The condition's bars before and after are printed as "- n" and "+ m".
        system += StrFormat(" w/ %s - %d and + %d as Condition", SystemOf(s.conditionSystem).name,
                            s.conditionBarsBefore, s.conditionBarsAfter);
    }
    const std::string quantity =
        s.percentSizing ? StrFormat("%d%% Max: %d", s.quantity, s.percentMax) : StrFormat("%d", s.quantity);
    std::string entry;
    if (s.marketOnSignal) {
        entry = "Market Order";
    } else {
        // The gap clause is added only when the gap rule is on, and only for stop entries.
        const std::string gap = s.gapRule ? StrFormat(" w/ Market orders when gaps %d.", s.gapPoints) : "";
        entry =
            StrFormat("Stop Entry +/- %d %s of high/low of signal bar%s", s.entryOffset, unit, gap.c_str());
    }
    if (s.thrustFilter) {
        entry += StrFormat(" w/ Thrust prev. %d %s in %d bars.", s.thrustPoints, unit, s.thrustBars);
    }
    // Any side setting other than both or long-only is shown as short.
    entry += s.sides == kBothSides  ? " Take Both Pos."
             : s.sides == kLongOnly ? " Take Long Pos."
                                    : " Take Short Pos.";
    line += StrFormat("  System: %s  Qty: %s;  Entry Strategy: %s;", system.c_str(), quantity.c_str(),
                      entry.c_str());

    if (s.stop) {
        std::string stopUnit = unit;
        double amount = s.stopAmount;
        // For the bars style the amount stays as stored and the unit names bars. For the money
        // style the amount becomes the money value of the stop's distance at the symbol's pip
        // step. Any other style shows the stored amount in the distance unit.
        if (s.stopStyle == kStopBars) {
            stopUnit = StrFormat("bars back%s", s.barStopFilter ? " w/ Filter" : "");
        } else if (s.stopStyle == kStopMoney) {
            stopUnit = "dollars back";
            amount = api->PriceToMoney(symbol, StopDistance(s, TRAPI::PipStepOf(*api, symbol)));
        }
        const char* trailing = s.trailingKind == kContinuousTrailing ? "Continuous Trailing"
                               : s.trailingKind == kPsarTrailing     ? "PSAR Trailing"
                               : s.trailingKind == kTrvTrailing      ? "TRV Blue Light Trailing"
                               : s.trailingKind == kAtrTrailing      ? "ATR Stop Trailing"
                                                                     : "No Trailing";
        line += StrFormat("  Stop Style: %.1f %s w/ %s%s;", amount, stopUnit.c_str(), trailing,
                          s.breakEven && s.trailingKind >= 1 ? " and Break Even" : "");
    }
    if (s.limit) {
        // Limits in pips show truncated to a whole number, so 12.7 reads 12; money limits keep two
        // decimals.
        line += s.limitInPips ? StrFormat("  Limit Style: %d %s;", static_cast<int>(s.limitAmount), unit)
                              : StrFormat("  Limit Style: %.2f Dollars;", s.limitAmount);
    }
    line += s.remainIn ? " Don't Exit On Signals;" : " Exit On Signals;";
    if (s.useTime) {
        static const char* const kDays[] = {" Sunday",    " Monday",   " Tuesday",
                                            " Wednesday", " Thursday", " Friday"};
        std::string days = " trading on";
        bool first = true;
        // Covers days 0 to 5, Sunday through Friday. The first chosen day has no comma before it,
        // so Monday and Friday give " trading on Monday, Friday".
        for (int d = 0; d < 6; ++d) {
            if (s.weekdays[static_cast<std::size_t>(d)]) {
                days += (first ? "" : ",") + std::string(kDays[d]);
                first = false;
            }
        }
        const std::string exit =
            s.exitBeforeClose ? StrFormat(" and Exit %d bars before close", s.barsBeforeClose) : "";
        line += StrFormat("  Time Restraints: from %s to %s%s%s;", s.startTime.Format("%#I:%M %p").c_str(),
                          s.endTime.Format("%#I:%M %p").c_str(), days.c_str(), exit.c_str());
    } else if (s.exitBeforeClose) {
        line += StrFormat("  Time Restraints: Exit %d bars before close;", s.barsBeforeClose);
    }
    if (withIndicators) {
        const auto id = static_cast<std::uint32_t>(chart->GetChartId());
        const IndicatorPlaces& p = engine.Places();
        const std::string indicator =
            Parameters(*series, id, s.system, p.systemPane, p.systemSlot).Line(s.system, false);
        std::string condition;
        if (s.useCondition) {
            condition = "  Conditional Ind.: " +
                        Parameters(*series, id, s.conditionSystem, p.conditionPane, p.conditionSlot)
                            .Line(s.conditionSystem, true);
        }
        line += StrFormat("  Indicator: %s;%s;", indicator.c_str(), condition.c_str());
    }
    return line;
}

}  // namespace autopilot
