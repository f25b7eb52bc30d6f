/*
 * Stateless helpers that turn the forex back-end's cell values into display texts and numbers:
 * price decimals and pip scale from a symbol, status and mark-up texts from codes, and the number
 * at the start of a text.
 */
#include "trading/backends/plyx/PlyxCellTexts.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "foundation/Formatting.h"
#include "platform/StrFormat.h"
#include "trading/Order.h"

namespace TRAPI::PLYX {

// The match is exact and case-sensitive anywhere in the text: "USD/JPY" gives 3, "usd/jpy" gives
// 5.
int PairPriceDecimals(const std::string& symbol) {
    return symbol.find("JPY") != std::string::npos ? 3 : 5;
}

double PipsPerUnit(int decimals) {
    return std::pow(10.0, decimals - 1);
}

// Only the sign counts: 7 gives "+P", -2 gives "+N", 0 gives the empty text.
std::string ChangeDirectionSign(int direction) {
    if (direction > 0) {
        return "+P";
    }
    if (direction < 0) {
        return "+N";
    }
    return std::string();
}

std::string OrderStatusText(int statusCode) {
    static constexpr const char* kTexts[] = {"Waiting",   "Processing", "Canceled",   "Requoted",
                                             "Margin Call", "Executing", "Equity Stop"};
    // The bounds test keeps the index inside the seven entries; 7 or -1 give the empty text.
    if (statusCode < 0 || statusCode > 6) {
        return std::string();
    }
    return kTexts[statusCode];
}

std::string WorkingOrderKindText(int kind) {
    switch (static_cast<OrderKind>(kind)) {
        case OrderKind::Market:
        case OrderKind::Limit:
        case OrderKind::Stop:
            return OrderKindText(kind, false);
        default:
            return std::string();
    }
}

double LeadingDecimalNumber(std::string_view text) {
    std::size_t at = 0;
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t end = from;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        return end;
    };
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const std::size_t integerEnd = digitsFrom(at);
    std::size_t end = integerEnd;
    // Digits on either side of the point are enough: ".5" reads 0.5 and "7." reads 7, while "-" or
    // "." alone give 0.
    bool digits = integerEnd > at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = digitsFrom(end + 1);
        digits = digits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!digits) {
        return 0.0;
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = digitsFrom(exponent);
        // An exponent counts only with digits after it: in "2e+x" the scan stops before the e and
        // only "2" is parsed.
        if (exponentEnd > exponent) {
            end = exponentEnd;
        }
    }
    const std::optional<double> value = plat::ParseDouble(text.substr(start, end - start));
    // A text that ParseDouble rejects also yields 0. Example: "  -1.5e3 kg" parses "-1.5e3" to
    // -1500.
    return value.value_or(0.0);
}

std::string TicketOfExitRow(std::string ticket) {
    // As the account window hands the ticket back: a marker anywhere in it
    // counts, and the last two characters go.
    if ((ticket.find("-S") != std::string::npos || ticket.find("-L") != std::string::npos) &&
        ticket.size() >= 2) {
        // Example: "4711-S" gives "4711".
        ticket.resize(ticket.size() - 2);
    }
    return ticket;
}

}  // namespace TRAPI::PLYX
