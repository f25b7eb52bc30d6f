#include "trading/backends/plyx/PlyxCellTexts.h"

#include <cmath>

#include "foundation/Formatting.h"
#include "trading/Order.h"

namespace TRAPI::PLYX {

int PairPriceDecimals(const std::string& symbol) {
    return symbol.find("JPY") != std::string::npos ? 3 : 5;
}

double PipsPerUnit(int decimals) {
    return std::pow(10.0, decimals - 1);
}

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

std::string TicketOfExitRow(std::string ticket) {
    // As the account window hands the ticket back: a marker anywhere in it
    // counts, and the last two characters go.
    if ((ticket.find("-S") != std::string::npos || ticket.find("-L") != std::string::npos) &&
        ticket.size() >= 2) {
        ticket.resize(ticket.size() - 2);
    }
    return ticket;
}

}  // namespace TRAPI::PLYX
