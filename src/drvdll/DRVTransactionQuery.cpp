/*
 * Rewrites the value of the first "time=" in a transactions query and leaves the rest of the text
 * as it was. FindTime marks that value, ending at the next "&" or at the end of the text. The
 * asynchronous form reads the value leniently into hundredths of a second, takes one second off
 * and writes hh:mm:ss. The synchronous form only puts colons into six bare digits. A query without
 * "time=" comes back unchanged from both.
 */
#include "DRVTransactionQuery.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "DRVTextHelpers.h"

namespace drv {
namespace {

struct TimePart {
    size_t start = std::string::npos;  // of "time="
    size_t end = 0;                    // behind its value
    std::string value;
};

TimePart FindTime(const std::string& query) {
    TimePart part;
    part.start = query.find("time=");
    if (part.start == std::string::npos)
        return part;
    const size_t from = part.start + 5;
    const size_t amp = query.find('&', from);
    part.end = amp == std::string::npos ? query.size() : amp;
    part.value = query.substr(from, part.end - from);
    return part;
}

bool BareDigits(const std::string& text, size_t count) {
    if (text.size() != count)
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

void InsertBefore(std::string& text, char c) {
    const auto at = text.find(c);
    if (at != std::string::npos)
        text.insert(at, " ");
}

// Hundredths of a second since midnight.
long long ParseTimeOfDay(std::string value) {
    value = TrimText(value);
    const bool plain = value.find_first_of(" :") == std::string::npos;
    // Trace: "0930PM" becomes "09:30:PM" and then "09:30: PM". The fields "09", "30" and "PM" give
    // hour 9 plus 12, and the "PM" field reads as 0 seconds, so the result is 21:30:00. A
    // five-digit "93000" first gets a leading zero.
    if (plain && value.size() == 5)
        value = "0" + value;
    if (plain && value.size() == 6)
        value = value.substr(0, 2) + ":" + value.substr(2, 2) + ":" + value.substr(4);
    // A blank before the first P and the first A splits "30PM" into "30" and "PM". SplitFields
    // drops the empty fields that extra blanks make.
    InsertBefore(value, 'P');
    InsertBefore(value, 'A');
    std::vector<std::string> fields;
    SplitFields(value, fields, "\t ,-.:{", "");
    auto number = [&](size_t i) { return i < fields.size() ? GetIntVal(fields[i], 0) : 0; };
    long long hours = number(0);
    // "12 AM" becomes hour 0, and "12 PM" stays 12.
    for (size_t i = 1; i < fields.size() && i < 5; ++i) {
        if (fields[i].find('A') != std::string::npos) {
            if (hours == 12)
                hours = 0;
        } else if (fields[i].find('P') != std::string::npos) {
            if (hours != 12)
                hours += 12;
        }
    }
    // A fourth field counts hundredths, so "9:30:15.25" adds 25.
    return ((hours * 60 + number(1)) * 60 + number(2)) * 100 + number(3);
}

}  // namespace

std::string RewriteTransactionsTime(const std::string& query) {
    const TimePart part = FindTime(query);
    if (part.start == std::string::npos)
        return query;
    // A time below 00:00:01 clamps to 00:00:00. The modulo writes "25:00:00" as 00:59:59.
    long long hundredths = ParseTimeOfDay(part.value) - 100;
    if (hundredths < 0)
        hundredths = 0;
    // Written as a time of day: whole days beyond it are dropped.
    const long long seconds = hundredths / 100 % 86400;
    char text[48];
    snprintf(text, sizeof text, "time=%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return query.substr(0, part.start) + text + query.substr(part.end);
}

std::string ReformatTransactionsTime(const std::string& query) {
    const TimePart part = FindTime(query);
    if (part.start == std::string::npos || !BareDigits(part.value, 6))
        return query;
    const std::string& v = part.value;
    return query.substr(0, part.start) + "time=" + v.substr(0, 2) + ":" + v.substr(2, 2) + ":" + v.substr(4) +
           query.substr(part.end);
}

}  // namespace drv
