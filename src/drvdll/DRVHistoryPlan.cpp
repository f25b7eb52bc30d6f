/*
 * Plans the requests of a history request and builds their texts. PlanLastDays and PlanDates
 * decide which requests go out and which days each covers. StreamedHistoryCommand,
 * PriceHistoryPath and QuotePath turn that plan into request text. Day numbers count UTC days
 * since 1970-01-01 and convert to and from yyyymmdd text through DayText and DayFromText.
 */
#include "DRVHistoryPlan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "DRVTextHelpers.h"

namespace drv {

namespace {

// Floor division, so -1 second is day -1, not day 0.
int32_t DayOf(int64_t utcSeconds) {
    const int64_t day = utcSeconds >= 0 ? utcSeconds / kSecondsPerDay
                                        : -((-utcSeconds + kSecondsPerDay - 1) / kSecondsPerDay);
    return static_cast<int32_t>(day);
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string ChartKind(std::string_view symbol) {
    // Examples: "ABC" is shorter than four characters and gives NYSE_CHART, "A/BC" has a '/' in
    // its first four and gives NYSE_CHART, and "ABCD" gives NASDAQ_CHART.
    if (!symbol.empty() && (symbol[0] == '$' || symbol[0] == '^')) {
        return "INDEX_CHART";
    }
    if (symbol.find('&') != std::string_view::npos || symbol.size() < 4 ||
        symbol.substr(0, 4).find('/') != std::string_view::npos) {
        return "NYSE_CHART";
    }
    return "NASDAQ_CHART";
}

std::string DayText(int32_t day) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{day}}};
    char text[16];
    // Day 0 gives "19700101".
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<int32_t> DayFromText(std::string_view text) {
    if (text.size() < 8 ||
        !std::all_of(text.begin(), text.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Only the first eight characters are read and anything after them is ignored. date.ok() below
    // refuses impossible days such as "20230231".
    const auto number = [&](std::size_t at, std::size_t width) {
        int value = 0;
        for (std::size_t i = at; i < at + width; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    using namespace std::chrono;
    const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(4, 2))},
                              day{static_cast<unsigned>(number(6, 2))}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(sys_days{date}.time_since_epoch().count());
}

DaysPlan PlanLastDays(int32_t days, int32_t localToday) {
    DaysPlan plan;
    // Fewer than four days go wholly to the streamed request, and no PriceHistory request is
    // planned.
    if (days < 4) {
        plan.streamedDays = days;
        return plan;
    }
    plan.streamedDays = 3;
    // Each five of p count as seven calendar days, and a p of 5 to 9 becomes 9. Example: days 10
    // gives p 9 and a range from localToday - 13 to localToday - 1. Days 4 gives p 3 and a start
    // of localToday - 5.
    int32_t p = days - 1;
    if (p >= 5 && p <= 9) {
        p = 9;
    }
    plan.priceHistoryDays = p;
    plan.endDay = localToday - 1;
    plan.startDay = localToday - 7 * (p / 5) - (p % 5) - 2;
    return plan;
}

DatesPlan PlanDates(std::string_view periodKind, int32_t startDay, int32_t endDay,
                    std::string_view endDateText, int64_t nowUtcSeconds) {
    // Example: at 03:00 UTC on day T, yesterday is T - 1 and lastClosed is T - 2. From 05:00 UTC
    // on, lastClosed is T - 1.
    const int32_t yesterday = DayOf(nowUtcSeconds - 24 * 3600);
    const int32_t lastClosed = DayOf(nowUtcSeconds - 29 * 3600);
    const int32_t today = DayOf(nowUtcSeconds);
    DatesPlan plan;
    if (endDay >= yesterday) {
        if (periodKind.empty()) {
            plan.first = FirstRequest::Streamed;
        } else if (periodKind[0] == 'D') {
            plan.first = FirstRequest::DailyQuote;
        }
    }
    // Weekly and monthly kinds never get a first request, so they always ask for PriceHistory.
    plan.priceHistory = plan.first == FirstRequest::None || startDay <= today - 2;
    // An end later than lastClosed is replaced by lastClosed's text; otherwise the caller's text
    // is kept as given.
    plan.endDateText = endDay > lastClosed ? DayText(lastClosed) : std::string(endDateText);
    return plan;
}

std::string IntervalTypeQuery(std::string_view periodKind) {
    if (periodKind.empty()) {
        return "&intervaltype=MINUTE";
    }
    // Only the first character is checked, so "D" and "DAILY" both give DAILY.
    switch (periodKind[0]) {
        case 'D':
            return "&intervaltype=DAILY";
        case 'W':
            return "&intervaltype=WEEKLY";
        case 'M':
            return "&intervaltype=MONTHLY";
        default:
            return {};
    }
}

std::string StreamedHistoryCommand(std::string_view symbol, std::string_view range) {
    return "|S=" + ChartKind(symbol) + "&C=GET&P=" + std::string(symbol) + ",0,610," + std::string(range);
}

std::string PriceHistoryPath(const PriceHistoryQuery& query) {
    std::string path = "/apps/" + query.interfaceVersion + "/PriceHistory;jsessionid=" + query.sessionId +
                       "?source=" + URLEncode(query.source) + "&enddate=" + URLEncode(query.endDate) +
                       "&requestvalue=" + URLEncode(query.symbol) + IntervalTypeQuery(query.periodKind);
    // extended=true is added only for intraday requests, between the interval type and the
    // interval duration.
    if (query.periodKind.empty()) {
        path += "&extended=true";
    }
    path += "&intervalduration=" + std::to_string(query.interval) +
            "&requestidentifiertype=SYMBOL&startdate=" + URLEncode(query.startDate);
    return path;
}

std::string QuotePath(std::string_view interfaceVersion, std::string_view sessionId, std::string_view source,
                      std::string_view symbols) {
    // Lowering runs after URLEncode, so the symbols and any escape sequences URLEncode produced
    // come out in lower case.
    return "/apps/" + std::string(interfaceVersion) + "/Quote;jsessionid=" + std::string(sessionId) +
           "?source=" + URLEncode(source) + "&symbol=" + Lowered(URLEncode(symbols));
}

}  // namespace drv
