/*
 * Turns a simulation's positions into the back-test report: one trade row per position, a numbered
 * result record per trade and the 32-slot statistics array. StatisticsPass holds references to the
 * bars, strategy, back-test terms and display terms, so all four must outlive it;
 * ComputeStatistics builds one as a temporary and calls Run once. Run walks the positions in
 * order, carrying the running balance, the win and loss streaks and the calendar day of the
 * previous exit. After the loop it fills the totals from those.
 */
#include "autopilot/Statistics.h"

#include "foundation/TimeZones.h"

namespace autopilot {

namespace {

class StatisticsPass {
public:
    StatisticsPass(const BackTestBars& bars, const Auto_Pilot_Strategy& s, const BackTestTerms& t,
                   const StatisticsTerms& d)
        : m_b(bars), m_s(s), m_t(t), m_d(d) {}

    StatisticsResult Run(const SimulationResult& simulation);

private:
    // Moves the bar's stored UTC date into the display zone, then adds one whole day (1.0 in OLE
    // date units) when shiftOneDay is set.
    plat::OleDate ShownDate(int bar) const {
        plat::OleDate date(m_b.bars[static_cast<std::size_t>(bar)].GetDate());
        date = UtcToZoneTime(date, m_d.displayZone);
        return m_d.shiftOneDay ? plat::OleDate(date.Raw() + 1.0) : date;
    }
    // A day whose result is exactly 0 counts as profitable.
    void CountDay(Auto_Pilot_Stats& st, double dayResult) const {
        if (dayResult >= 0.0) {
            st[kProfitableDays] += 1;
            st[kProfitableDaysResult] += dayResult;
        } else {
            st[kLosingDays] += 1;
            st[kLosingDaysResult] += dayResult;
        }
    }

    const BackTestBars& m_b;
    const Auto_Pilot_Strategy& m_s;
    const BackTestTerms& m_t;
    const StatisticsTerms& m_d;
};

StatisticsResult StatisticsPass::Run(const SimulationResult& simulation) {
    StatisticsResult out;
    Auto_Pilot_Stats& st = out.stats;
    st.fill(0.0);
    // Starts at 1 so a report with no trade drawdown still shows a quantity of one.
    st[kQuantityAtDrawdown] = 1;
    st[kBarsTested] = simulation.barsTested;
    // With no ranges counted the sum is divided by 1 rather than 0.
    st[kAverageBarRange] = simulation.rangeSum / (simulation.rangeCount == 0 ? 1 : simulation.rangeCount);
    st[kFeePerSide] = m_t.feePerSide;

    const int last = m_b.Count() - 1;
    double balance = m_t.initialBalance;
    int quantity = m_s.quantity;
    // Advances for every position, skipped ones included, so record n belongs to the nth position
    // and a skipped position leaves a gap in the record numbers.
    unsigned k = 0;
    int wins = 0;
    int losses = 0;
    int flat = 0;
    int winStreak = 0;
    int lossStreak = 0;
    double winSum = 0.0;
    double lossSum = 0.0;
    double bigWin = 0.0;
    double bigWinPoints = 0.0;
    double bigLoss = 0.0;
    double bigLossPoints = 0.0;
    double totalWins = 0.0;
    double totalLosses = 0.0;
    double dayResult = 0.0;
    int previousDay = 0;  // yyyymmdd of the previous exit; 0 none
    // Flips each time a new exit day starts; rows take it as their shade, so alternate days
    // alternate.
    int parity = 1;
    double worstAmount = 0.0;
    double worstPoints = 0.0;

    out.records[0] = Auto_Pilot_Result{m_t.initialBalance, 0.0, m_d.backTestStart};
    for (Auto_Pilot_Position p : simulation.positions) {
        ++k;
        // A position whose entry lies outside the bars is dropped without a row, a record or a
        // trade count.
        if (p.entryBar > last || p.entryBar < 0) {
            continue;
        }
        // An exit beyond the last bar is treated as not having happened. A TRV exit then also
        // loses its kind, while other exit kinds stay and keep the trade counted as closed.
        if (p.exitBar > last) {
            p.exitBar = -1;
            if (p.exitKind == kExitTrv) {
                p.exitKind = kExitNone;
            }
        }
        if (m_s.percentSizing) {
            quantity = PercentQuantity(m_s, balance, m_t.marginPerContract);
        }
        Auto_Pilot_Trade row;
        // The pass stops at the first trade it cannot afford: below one contract, or margin at or
        // above the balance (balance 1000, margin 500, quantity 2 stops). The row carries only the
        // margin flag, and no later position is counted.
        if (quantity < 1 || quantity * m_t.marginPerContract >= balance) {
            row.marginFlag = 1;
            out.trades.push_back(row);
            break;
        }
        const TradeValue value = TradeResult(p, quantity, m_b, m_t);
        st[kTrades] += 1;
        if (p.exitKind == kExitMarginCall) {
            row.marginFlag = 1;
        }
        // The trade's worst excursion. For a margin call it is the money lost and the distance to
        // the forced exit price. Otherwise it is the worst bar's bid low (long) or ask high
        // (short) against the entry, less one side's fee per contract.
        if (p.worstBar >= 0) {
            if (p.exitKind == kExitMarginCall) {
                worstAmount = -p.marginLoss;
            } else {
                const PriceRecord& worst = m_b.bars[static_cast<std::size_t>(p.worstBar)];
                worstPoints = p.isLong ? worst.GetField(PriceField::kBidLow) - value.entryPrice
                                       : value.entryPrice - worst.GetField(PriceField::kAskHigh);
                worstAmount = quantity * m_t.PriceToMoney(worstPoints) - quantity * m_t.feePerSide;
            }
            if (p.exitKind == kExitMarginCall) {
                // The forced exit's points: the price distance to the forced exit.
                worstPoints =
                    p.isLong ? p.forcedExitPrice - value.entryPrice : value.entryPrice - p.forcedExitPrice;
            }
            // Drawdowns are negative minimums starting at 0, so only a loss-side excursion is
            // recorded, together with the quantity that produced it.
            if (worstAmount < st[kLargestTradeDrawdown]) {
                st[kLargestTradeDrawdown] = worstAmount;
                st[kLargestTradeDrawdownPoints] = worstPoints;
                st[kQuantityAtDrawdown] = quantity;
            }
        }
        // Closed trades pay the fee on both sides, open trades on the entry side only.
        const bool closed = p.exitKind != kExitNone || p.exitBar >= 0;
        if (closed) {
            st[kClosedPoints] += value.points;
            st[kClosedResult] += value.money;
            st[kFeesPaid] += 2.0 * m_t.feePerSide * quantity;
        } else {
            row.openFlag = 1;
            st[kOpenPoints] += value.points;
            st[kFeesPaid] += m_t.feePerSide * quantity;
            st[kOpenResult] += value.money;
        }
        // Both extremes start at 0, so the biggest win is only set by a positive result and the
        // biggest loss only by a negative one.
        if (value.money > bigWin) {
            bigWin = value.money;
            bigWinPoints = value.points;
        }
        if (value.money < bigLoss) {
            bigLoss = value.money;
            bigLossPoints = value.points;
        }
        if (value.money > 0.0) {
            ++wins;
            ++winStreak;
            lossStreak = 0;
            winSum += value.money;
            totalWins += value.money;
            lossSum = 0.0;
        } else if (value.money < 0.0) {
            ++losses;
            winStreak = 0;
            ++lossStreak;
            winSum = 0.0;
            lossSum += value.money;
            totalLosses += value.money;
        } else {
            // A flat trade extends the current winning streak and ends a losing one, without
            // adding to the streak's amount.
            ++flat;
            ++winStreak;
            lossStreak = 0;
            lossSum = 0.0;
        }
        // The best streak amount is only compared while the streak is at least the longest seen. A
        // later 3-trade streak of 150 replaces an earlier 3-trade streak of 100, but a shorter
        // streak of 200 does not.
        if (winStreak >= st[kLongestWinningStreak]) {
            st[kLongestWinningStreak] = winStreak;
            if (winSum > st[kBestWinningStreakAmount]) {
                st[kBestWinningStreakAmount] = winSum;
            }
        }
        if (lossStreak >= st[kLongestLosingStreak]) {
            st[kLongestLosingStreak] = lossStreak;
            if (lossSum < st[kWorstLosingStreakAmount]) {
                st[kWorstLosingStreakAmount] = lossSum;
            }
        }
        Auto_Pilot_Result& record = out.records[k];
        record.amount = value.money;
        balance += value.money;
        // Measured from the initial balance, not from a running peak: an initial 10000 falling to
        // 9200 records -800.
        if (balance - m_t.initialBalance < st[kLargestAccountDrawdown]) {
            st[kLargestAccountDrawdown] = balance - m_t.initialBalance;
        }
        row.side = p.isLong ? 1 : 0;
        row.quantity = quantity;
        row.entryBar = p.entryBar;
        const plat::OleDate entryDate = ShownDate(p.entryBar);
        row.entryTime = entryDate.Raw();
        row.entryPrice = value.entryPrice;
        record.date = entryDate;
        // Any pending day is counted first, and previousDay is reset so the CountDay after the
        // loop does not count this day again.
        if (!closed) {
            // The trade still open is a day of its own, after the last closed day.
            if (previousDay != 0) {
                CountDay(st, dayResult);
                parity = parity ? 0 : 1;
            }
            dayResult = value.money;
            row.dailyRealized = dayResult;
            row.exitTimeText = kOpenTradeText;
            CountDay(st, dayResult);
            previousDay = 0;
        } else {
            // A trade closed without an exit bar takes the last bar's date.
            const plat::OleDate exitDate = ShownDate(p.exitBar >= 0 ? p.exitBar : last);
            row.exitTimeText = exitDate.Format("%x %H:%M");
            // The calendar day as one integer, year*10000 + month*100 + day, so exits on the same
            // day compare equal.
            const int day = exitDate.GetYear() * 10000 + exitDate.GetMonth() * 100 + exitDate.GetDay();
            if (day == previousDay) {
                dayResult += value.money;
            } else {
                if (previousDay != 0) {
                    CountDay(st, dayResult);
                    parity = parity ? 0 : 1;
                }
                previousDay = day;
                dayResult = value.money;
            }
            // The running total of the day so far, so the day's last trade carries the full day
            // result.
            record.dayResult = dayResult;
            row.dailyRealized = dayResult;
        }
        row.rowShade = parity;
        switch (p.exitKind) {
            // The texts are the global ones: the exit kinds of this namespace
            // bear the same names and would turn into a control character.
            case kExitStop:
                row.exitTypeText = ::kExitStop;
                break;
            case kExitLimit:
                row.exitTypeText = ::kExitLimit;
                break;
            case kExitTrv:
                row.exitTypeText = kExitNeutral;
                break;
            case kExitProfitFilter:
                row.exitTypeText = kExitProfitable;
                break;
            default:
                row.exitTypeText = closed ? kExitSignal : "";
                break;
        }
        row.exitPriceText = Auto_Pilot_Trade::PriceText(value.exitPrice, m_d.priceDecimals);
        row.profitLoss = value.money;
        row.balance = balance;
        out.trades.push_back(row);
    }
    if (previousDay != 0) {
        CountDay(st, dayResult);  // the day of the last closed trade
    }
    st[kTotalWins] = totalWins;
    st[kTotalLosses] = totalLosses;
    st[kWinningTrades] = wins;
    st[kLosingTrades] = losses;
    st[kFlatTrades] = flat;
    st[kTotalPoints] = st[kOpenPoints] + st[kClosedPoints];
    st[kTotalResult] = st[kOpenResult] + st[kClosedResult];
    st[kBiggestWinPoints] = bigWinPoints;
    st[kBiggestLossPoints] = bigLossPoints;
    st[kBiggestWin] = bigWin;
    st[kBiggestLoss] = bigLoss;
    out.balance = balance;
    return out;
}

}  // namespace

StatisticsResult ComputeStatistics(const SimulationResult& simulation, const BackTestBars& bars,
                                   const Auto_Pilot_Strategy& strategy, const BackTestTerms& terms,
                                   const StatisticsTerms& display) {
    return StatisticsPass(bars, strategy, terms, display).Run(simulation);
}

}  // namespace autopilot
