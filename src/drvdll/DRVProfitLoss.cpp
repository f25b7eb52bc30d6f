/*
 * Computes realized and unrealized profit and loss for equities and options from the current
 * positions, today's fills and a quote table. It also writes a text log of each stage.
 * ComputeProfitLoss first works backwards from the positions to the start-of-day holdings by
 * undoing every fill. It then replays the fills first-in-first-out against those lots, realizing
 * gains as lots close. Finally it values what remains at the last price. PandLSymbols and
 * PandLQuoteBatches build the comma-joined batches of symbols whose quotes the computation needs.
 * FillAssetLetter tags a fill with the asset type of its order.
 */
#include "DRVProfitLoss.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "DRVRecordFields.h"

namespace drv {
namespace {

bool IsTradedAsset(char letter) {
    // Only "E" and "O" take part; fills and positions of other asset letters are left out of the
    // computation.
    return letter == 'E' || letter == 'O';
}

// One lot of a symbol: held at the start of the day ("O") or opened by a
// fill today ("I"). Positive quantities are long, negative short.
struct Lot {
    std::string symbol;
    double quantity = 0.0;
    // The per-unit price against which gains are measured: the quote's base for start-of-day lots,
    // or the fill price for lots opened today.
    double base = 0.0;
    char kind = 'O';
    char assetLetter = 0;
};

double Multiplier(char assetLetter) {
    // Option prices are per share, so gains are scaled by 100 for options and by 1 otherwise.
    return assetLetter == 'O' ? 100.0 : 1.0;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Lines longer than 511 characters are cut short by vsnprintf.
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

void LogLots(std::vector<std::string>& log, const std::vector<Lot>& lots) {
    for (const Lot& lot : lots)
        log.push_back(Format("%s %c %g %g %c", lot.symbol.c_str(), lot.assetLetter ? lot.assetLetter : '-',
                             lot.quantity, lot.base, lot.kind));
}

// Rounded to seven decimals, ties to even.
double RoundToSevenDecimals(double value) {
    return std::nearbyint(value * 1e7) / 1e7;
}

}  // namespace

char FillAssetLetter(const FillRecord& fill, const std::vector<OrderStatusRecord>& orders) {
    const std::string number = FieldText(fill.orderNumber);
    for (const OrderStatusRecord& order : orders) {
        // The first order with the same number decides; 0 when no order matches, which later
        // excludes the fill.
        if (FieldText(order.orderNumber) == number)
            return static_cast<char>(order.assetType & 0xFF);
    }
    return 0;
}

std::vector<std::string> PandLSymbols(const std::vector<PositionRecord>& positions,
                                      const std::vector<OrderStatusRecord>& orders) {
    std::vector<std::string> symbols;
    // Keeps the first-seen order of symbols and drops duplicates; positions are listed before
    // orders.
    auto add = [&](std::string symbol) {
        if (std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
            symbols.push_back(std::move(symbol));
    };
    for (const PositionRecord& position : positions) {
        if (IsTradedAsset(static_cast<char>(position.assetType & 0xFF)))
            add(FieldText(position.symbolWithTypePrefix));
    }
    for (const OrderStatusRecord& order : orders) {
        if (IsTradedAsset(static_cast<char>(order.assetType & 0xFF)))
            add(FieldText(order.symbolWithTypePrefix));
    }
    return symbols;
}

std::vector<std::string> PandLQuoteBatches(const std::vector<std::string>& symbols) {
    std::vector<std::string> batches;
    for (size_t i = 0; i < symbols.size(); ++i) {
        std::string symbol = symbols[i];
        std::transform(symbol.begin(), symbol.end(), symbol.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (!symbol.empty() && symbol.front() == '+')
            symbol.replace(0, 1, "%2B");
        // Symbols are grouped ten to a batch, so 23 symbols give batches of 10, 10 and 3. A
        // leading "+" is written as "%2B" so it survives in a request.
        if (i % 10 == 0)
            batches.push_back(symbol);
        else
            batches.back() += "," + symbol;
    }
    return batches;
}

PandLResult ComputeProfitLoss(const std::vector<PositionRecord>& positions,
                              const std::vector<PandLFill>& fills, const PandLQuoteTable& quotes) {
    PandLResult result;
    std::vector<std::string>& log = result.log;

    struct SignedFill {
        std::string symbol;
        double quantity;
        double price;
        char assetLetter;
    };
    std::vector<SignedFill> signedFills;
    for (const PandLFill& entry : fills) {
        const char side = entry.fill.action[0];
        // The side comes from the action's first letter: "S" is negative, "B" positive, and any
        // other action counts as quantity 0.
        const double quantity = side == 'S' ? -entry.fill.quantity : side == 'B' ? entry.fill.quantity : 0.0;
        signedFills.push_back({FieldText(entry.fill.symbol), quantity, entry.fill.price, entry.assetLetter});
    }

    std::vector<Lot> lots;
    for (const PositionRecord& position : positions) {
        lots.push_back({FieldText(position.symbol), position.quantity, position.closePrice, 'O',
                        static_cast<char>(position.assetType & 0xFF)});
    }
    log.push_back("===========INITIAL QUEUE (from positions) ============");
    log.push_back("SYM TYP QTY BASE");
    LogLots(log, lots);
    log.push_back("===========The Fills ============");
    log.push_back("SYM TYP QTY BASE");
    for (const SignedFill& fill : signedFills)
        log.push_back(Format("%s %c %g %g", fill.symbol.c_str(), fill.assetLetter ? fill.assetLetter : '-',
                             fill.quantity, fill.price));

    // Back to the start of the day: undo every fill on the first lot of its
    // symbol, or open the lot the fill must have come from.
    for (const SignedFill& fill : signedFills) {
        // Fills without a traded asset letter, including those whose order was not found, are
        // ignored here and in the forward pass.
        if (!IsTradedAsset(fill.assetLetter))
            continue;
        const auto lot =
            std::find_if(lots.begin(), lots.end(), [&](const Lot& l) { return l.symbol == fill.symbol; });
        // For example, a position of 10 with a buy fill of 4 gives a start-of-day lot of 6. A
        // symbol held only through fills gets a new lot holding the fill's negation.
        if (lot != lots.end())
            lot->quantity -= fill.quantity;
        else
            lots.push_back({fill.symbol, -fill.quantity, 0.0, 'O', fill.assetLetter});
    }
    for (Lot& lot : lots) {
        lot.kind = 'O';
        if (const auto quote = quotes.find(lot.symbol); quote != quotes.end())
            lot.base = quote->second.base;
    }
    log.push_back("===========INITIAL QUEUE (after adjusting for fills backwards)============");
    log.push_back("SYM TYP QTY BASE TYPE");
    LogLots(log, lots);

    // Forward again, first in first out.
    double realized = 0.0;
    for (const SignedFill& fill : signedFills) {
        if (!IsTradedAsset(fill.assetLetter))
            continue;
        // Realized gains are counted only for quoted symbols, but unquoted lots are still adjusted
        // so that the quantities stay right.
        const bool quoted = quotes.count(fill.symbol) != 0;
        double rest = fill.quantity;
        bool done = false;
        while (!done) {
            bool matched = false;
            for (Lot& lot : lots) {
                if (lot.symbol != fill.symbol || lot.quantity == 0.0)
                    continue;
                const double held = lot.quantity;
                // The fill closes this lot fully. For example, held 10 at base 5 with a fill of
                // -15 at 7 realizes (7-5)*10 = 20, leaves rest -5, and empties the lot.
                if ((held > 0 && held + rest <= 0) || (held < 0 && held + rest >= 0)) {
                    if (quoted) {
                        const double gain = (fill.price - lot.base) * held * Multiplier(lot.assetLetter);
                        realized += gain;
                        log.push_back(Format("RPL add: %g", gain));
                    }
                    rest += held;
                    lot.quantity = 0.0;
                    log.push_back(Format("Applying fill %s %g to position - result zero leftover fill=%g",
                                         fill.symbol.c_str(), fill.quantity, rest));
                    matched = true;
                    done = rest == 0.0;
                    // The remaining quantity is matched again from the start; if no lot takes it,
                    // it is opened as a new "I" lot at the fill price.
                    break;  // the rest starts again from the first lot
                }
                // The fill only reduces the lot. For example, held 10 at base 5 with a fill of -4
                // at 7 leaves 6 and realizes -(7-5)*(-4) = 8.
                if (std::fabs(held + rest) <= std::fabs(held)) {
                    lot.quantity = held + rest;
                    if (quoted) {
                        const double gain = -(fill.price - lot.base) * rest * Multiplier(lot.assetLetter);
                        realized += gain;
                        log.push_back(Format("RPL add: %g", gain));
                    }
                    log.push_back(Format("Applying fill %s %g to position - result=%g leftover fill=0",
                                         fill.symbol.c_str(), fill.quantity, lot.quantity));
                    rest = 0.0;
                    matched = true;
                    done = true;
                    break;
                }
            }
            // A fill in the same direction as every lot, or one left over after closing them,
            // opens a new lot of kind "I".
            if (!matched) {
                if (rest != 0.0) {
                    lots.push_back({fill.symbol, rest, fill.price, 'I', fill.assetLetter});
                    log.push_back(Format("Applying fill %s %g adding it", fill.symbol.c_str(), rest));
                }
                done = true;
            }
        }
    }
    log.push_back("===========QUEUE after forward fill adjustments============");
    log.push_back("SYM TYP QTY BASE TYPE");
    LogLots(log, lots);
    log.push_back("============================================================");

    double unrealized = 0.0;
    for (const Lot& lot : lots) {
        const auto quote = quotes.find(lot.symbol);
        if (quote == quotes.end())
            continue;
        // Every remaining quoted lot is valued at the last price; lots of unquoted symbols add
        // nothing.
        const double gain = (quote->second.last - lot.base) * lot.quantity * Multiplier(lot.assetLetter);
        unrealized += gain;
        log.push_back(
            Format("UPL: %s Last=%g Base=%g = %g", lot.symbol.c_str(), quote->second.last, lot.base, gain));
    }

    result.realized = RoundToSevenDecimals(realized);
    result.unrealized = RoundToSevenDecimals(unrealized);
    // The total is the sum of the two rounded parts.
    result.total = result.realized + result.unrealized;
    return result;
}

}  // namespace drv
