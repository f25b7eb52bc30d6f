#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/TimeZones.h"
#include "marketdata/FuturesFiles.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

constexpr double kMinutesPerDay = 1440.0;

// A minimum move the broker writes as a negative denominator (-32 for 1/32)
// as the move itself.
double MoveOf(double minimumMove) {
    return minimumMove < 0.0 ? 1.0 / -minimumMove : minimumMove;
}

// The minute of a date-time's time of day, 0 to 1439.
int MinuteOfDay(const plat::OleDate& time) {
    const double days = time.Raw();
    double fraction = days - std::floor(days);
    // Whole minutes: a second before a minute is still the minute before.
    auto minute = static_cast<long long>(std::floor(fraction * kMinutesPerDay + 1e-6));
    return static_cast<int>(((minute % 1440) + 1440) % 1440);
}

// A time of day as the class library keeps one: date part 1899-12-30.
plat::OleDate TimeOfDay(int minuteOfDay) {
    return plat::OleDate(minuteOfDay / kMinutesPerDay);
}

// The bias of the computer's own zone now: UTC = local time + bias.
int LocalBiasMinutes() {
    return GetTimeZoneBias(foundation::SystemTimeZoneName(), plat::OleDate::NowUtc());
}

// The number at the start of a text: digits with at most one decimal point;
// *end is set past it.
double LeadingNumber(const std::string& text, std::size_t* end) {
    std::size_t at = 0;
    bool point = false;
    while (at < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[at])) || (text[at] == '.' && !point))) {
        point = point || text[at] == '.';
        ++at;
    }
    *end = at;
    return at == 0 ? 0.0 : std::strtod(text.substr(0, at).c_str(), nullptr);
}

}  // namespace

// Contract values ------------------------------------------------------------------

double apiGVX::GetPipSize(const std::string& symbol) {
    const auto contract = FindContract(symbol);
    return contract ? contract->TickSize() : 0.25;
}

double apiGVX::GetMoveValue(const std::string& symbol) {
    const auto contract = FindContract(symbol);
    if (!contract) {
        return 0.0;
    }
    return MoveOf(contract->TickSize()) * contract->ContractSize();
}

double apiGVX::PriceDiffToMoney(const std::string& symbol, double difference) {
    const auto contract = FindContract(symbol);
    return contract ? difference * contract->ContractSize() : difference;
}

double apiGVX::MoneyToMoves(const std::string& symbol, double money) {
    const double moveValue = GetMoveValue(symbol);
    // A symbol without a move value has no moves in any amount.
    if (moveValue == 0.0 || !std::isfinite(moveValue)) {
        return 0.0;
    }
    return money / moveValue;
}

double apiGVX::GetContractMaintenanceMargin(const std::string& symbol) {
    const auto contract = FindContract(symbol);
    const auto base = contract ? contract->BaseContract() : nullptr;
    return base ? base->MaintenanceMargin() : 0.0;
}

double apiGVX::GetContractInitialMargin(const std::string& symbol) {
    const auto contract = FindContract(symbol);
    const auto base = contract ? contract->BaseContract() : nullptr;
    return base ? base->InitialMargin() : 0.0;
}

double apiGVX::GetContractDayMargin(const std::string& symbol) {
    return FindContract(symbol) ? GetDayMargin(symbol) : 0.0;
}

plat::OleDate apiGVX::GetExpirationDate(const std::string& symbol) {
    const auto contract = FindContract(symbol);
    if (!contract) {
        return plat::OleDate(0.0);
    }
    plat::OleDate expiration = contract->Expiration();
    expiration.SetStatus(plat::OleStatus::Valid);
    return expiration;
}

double apiGVX::OffsetPriceInFavour(const std::string& symbol, double price, int moves, bool side) {
    const double move = MoveOf(GetPipSize(symbol));
    return side ? price + moves * move : price - moves * move;
}

double apiGVX::OffsetPriceAgainst(const std::string& symbol, double price, int moves, bool side) {
    const double move = MoveOf(GetPipSize(symbol));
    return side ? price - moves * move : price + moves * move;
}

double apiGVX::GetOpenProfit(const std::string& symbol, bool withFees) {
    Guard guard(m_positionsLock);
    double total = 0.0;
    for (const auto& [key, position] : m_positions) {
        if (!symbol.empty() && position.symbol != symbol) {
            continue;
        }
        const auto contract = FindContract(position.symbol);
        const auto current = contract ? contract->CurrentPrice() : nullptr;
        // Without a contract or a price there is no profit to tell.
        if (!current) {
            continue;
        }
        const double last = current->LastPrice();
        const double size = contract->ContractSize();
        // The minimum move cancels out of move count times move value.
        const double perContract =
            position.buy ? size * (last - position.price) : size * (position.price - last);
        double value = perContract * position.quantity;
        if (withFees) {
            value -= position.fees;
        }
        total += value;
    }
    return total;
}

// Price texts ------------------------------------------------------------------------

double apiGVX::ParsePriceText(const std::string& text, int denominator) {
    std::string rest = text;
    double sign = 1.0;
    if (!rest.empty() && rest[0] == '-') {
        rest.erase(0, 1);
        sign = -1.0;
    }
    std::size_t end = 0;
    const double whole = LeadingNumber(rest, &end);
    const std::size_t separator = rest.find_first_of("'-~");
    // Without a denominator a fraction has no meaning: the whole part alone.
    if (separator == std::string::npos || denominator == 0) {
        return sign * whole;
    }
    const double units = LeadingNumber(rest.substr(separator + 1), &end);
    return sign * (whole + units / std::abs(denominator));
}

double apiGVX::ParsePrice(const std::string& text, const std::string& symbol) {
    const auto contract = FindContract(symbol);
    const int decimals = contract ? contract->Decimals() : 0;
    return ParsePriceText(text, decimals < 0 ? -decimals : 0);
}

std::string apiGVX::FormatPrice(const std::string& symbol, double price, int format) {
    if (!std::isfinite(price)) {
        return std::string();
    }
    char text[96];
    if (format >= 0) {
        std::snprintf(text, sizeof text, "%.*f", std::min(format, 15), price);
        return text;
    }
    const int denominator = -format;
    const bool negative = price < 0.0;
    const double magnitude = std::fabs(price);
    double whole = std::floor(magnitude);
    double units = (magnitude - whole) * denominator;
    const double move = MoveOf(GetPipSize(symbol));

    if (move < 1.0 / 32.0) {
        // Quarters of a unit.
        const double base = std::floor(units);
        const double fraction = units - base;
        units = base + (fraction < 0.125   ? 0.0
                        : fraction < 0.375 ? 0.25
                        : fraction < 0.625 ? 0.5
                        : fraction < 0.875 ? 0.75
                                           : 1.0);
    } else {
        units = std::round(units);
    }
    // A fraction that rounds up to a whole unit carries into the whole part.
    if (units >= denominator) {
        units -= denominator;
        whole += 1.0;
    }
    if (move < 1.0 / 32.0) {
        std::snprintf(text, sizeof text, "%.0f-%05.2f", whole, units);
    } else if (move < 1.0 / 8.0) {
        std::snprintf(text, sizeof text, "%.0f-%02.0f/%d", whole, units, denominator);
    } else {
        std::snprintf(text, sizeof text, "%.0f-%.0f/%d", whole, units, denominator);
    }
    return negative ? std::string("-") + text : std::string(text);
}

// Trading hours --------------------------------------------------------------------------

void apiGVX::GetSessionTimes(plat::OleDate& start, plat::OleDate& end, const std::string& symbol) {
    const auto contract = FindContract(symbol);
    if (!contract) {
        return;
    }
    const int bias = LocalBiasMinutes();
    start = TimeOfDay(MinuteOfDay(plat::OleDate(contract->SessionStart().Raw() + bias / kMinutesPerDay)));
    end = TimeOfDay(MinuteOfDay(plat::OleDate(contract->SessionEnd().Raw() + bias / kMinutesPerDay)));
}

void apiGVX::GetSessionHours(const std::string& symbol, int& start, int& end) {
    plat::OleDate startTime(0.0);
    plat::OleDate endTime(0.0);
    GetSessionTimes(startTime, endTime, symbol);
    const int startMinute = MinuteOfDay(startTime);
    const int endMinute = MinuteOfDay(endTime);
    start = startMinute / 60 * 100 + startMinute % 60;
    end = endMinute / 60 * 100 + endMinute % 60;
}

void apiGVX::ToExchangeTime(const std::string& symbol, plat::OleDate& date) {
    plat::OleDate start(0.0);
    plat::OleDate end(0.0);
    GetSessionTimes(start, end, symbol);
    // Stamped as the history files stamp their daily bars, so that a live
    // quote lands on the bar of its own session: a time up to the end of a
    // session across midnight belongs to the session that opened the
    // evening before.
    date = marketdata::StampSessionTime(start, end, date);
}

bool apiGVX::IsSymbolSubscribed(const std::string& symbol) {
    const auto contract = FindContract(symbol);
    if (!contract) {
        return false;
    }
    plat::OleDate start;
    plat::OleDate end;
    GetSessionTimes(start, end, symbol);
    return MinuteOfDay(start) > MinuteOfDay(end);
}

bool apiGVX::IsMarketOpen(const std::string& symbol) {
    return IsMarketOpenAt(symbol, plat::OleDate::Now(), GetServerTime());
}

bool apiGVX::IsMarketOpenAt(const std::string& symbol, const plat::OleDate& localNow,
                            const plat::OleDate& serverNow) {
    if (!FindContract(symbol)) {
        return false;
    }
    plat::OleDate start;
    plat::OleDate end;
    GetSessionTimes(start, end, symbol);
    int startMinute = MinuteOfDay(start);
    int endMinute = MinuteOfDay(end);
    if (symbol.compare(0, 2, "ES") == 0) {
        // This market closes from 15:30 to 16:00 Mountain time, whatever the
        // contract says.
        const plat::OleDate today(std::floor(localNow.Raw()));
        const char* const zone = "Mountain Standard Time";
        startMinute = MinuteOfDay(ZoneTimeToUtc(plat::OleDate(today.Raw() + 16 * 60 / kMinutesPerDay), zone));
        endMinute =
            MinuteOfDay(ZoneTimeToUtc(plat::OleDate(today.Raw() + (15 * 60 + 30) / kMinutesPerDay), zone));
    }
    constexpr int kSunday = 1;
    if (serverNow.IsValid() && serverNow.GetDayOfWeek() == kSunday &&
        GetSundayOpenTime(symbol).GetStatus() == plat::OleStatus::Null) {
        return false;
    }
    const int now = MinuteOfDay(ZoneTimeToUtc(localNow, foundation::SystemTimeZoneName()));
    if (startMinute > endMinute) {
        return now <= endMinute || now >= startMinute;
    }
    return startMinute <= now && now <= endMinute;
}

}  // namespace TRAPI::GVX
