/*
 * Converts between the chart page's control text and chart values: trackbar position and bar
 * spacing, custom tab minutes as "h:mm", font sizes in tenths of a point, price grid text, and the
 * chart type and caption strings. It also maps grid period radio ids to kinds and says which radio
 * set a chart mode offers. The parsers never fail outright: text without a number becomes 0, or
 * nullopt for the price grid, and numbers are clamped into range.
 */
#include "preferences/ChartPreferencePageValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "chart/CChart.h"
#include "chart/ChartPreferences.h"

namespace chart_page {

namespace {

// The same six characters that isspace treats as blanks in the "C" locale.
constexpr std::string_view kBlanks = " \t\r\n\f\v";

// All-blank text becomes an empty view, so the callers' empty() checks cover it.
std::string_view SkipBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// A leading whole number in base 10 (blanks and a sign before it allowed), as
// a 64-bit value so that no typed text overflows; the rest of the text is
// left in text. 0 when there is none.
std::int64_t TakeWholeNumber(std::string_view& text) {
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // Saturates at the 32-bit maximum on every digit, so "99999999999" yields 2147483647 and
        // "-99999999999" yields -2147483647, and later arithmetic in int64 cannot overflow. A lone
        // sign is consumed and gives 0.
        value = std::min(value * 10 + (text[digits] - '0'), kLimit);
        ++digits;
    }
    // Leaves text at the first non-digit, which ParseTabMinutes checks for a ':'.
    text.remove_prefix(digits);
    return negative ? -value : value;
}

// A leading decimal number; 0.0 when there is none.
double TakeDecimal(std::string_view text) {
    text = SkipBlanks(text);
    // Only '+' is dropped because from_chars accepts a leading '-' but not '+'. Any parse error,
    // including out of range, yields 0.0.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} ? value : 0.0;
}

std::string Format(const char* format, int value) {
    // 32 bytes hold any int in "%d" form plus the short formats used here.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string MinutesItem(int minutes) {
    return Format("%d MIN", minutes);
}

}  // namespace

// Position kTrackbarMax gives spacing 1, and each step to the left widens the spacing by one.
// Positions past the maximum are held at 1.
int SpacingOfTrackbar(int position) {
    return std::max(1, kTrackbarMax + 1 - position);
}

// Inverse of SpacingOfTrackbar for spacings from 1 to kTrackbarMax; there is no clamp, so a wider
// spacing gives a position of 0 or below.
int TrackbarOfSpacing(int spacing) {
    return kTrackbarMax + 1 - spacing;
}

int ParseTabMinutes(std::string_view text) {
    std::int64_t minutes = TakeWholeNumber(text);
    // "1:30" reads 1, then ':' and 30, giving 90. "45" gives 45, ":15" gives 15 and "2:" gives
    // 120; the result is then clamped to the custom frame range.
    if (!text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        const std::int64_t rest = TakeWholeNumber(text);
        minutes = minutes * 60 + rest;
    }
    return static_cast<int>(
        std::clamp<std::int64_t>(minutes, CChart::kMinCustomMinutes, CChart::kMaxCustomMinutes));
}

std::string FormatTabMinutes(int minutes) {
    // Values up to 60 stay bare, so 60 shows "60" and not "1:00". 90 shows "1:30" and 125 shows
    // "2:05", and both parse back to the same value through ParseTabMinutes.
    if (minutes <= 60) {
        return Format("%d", minutes);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d:%2.2d", minutes / 60, minutes % 60);
    return text;
}

std::string FormatPointTenths(int tenths) {
    // 80 gives "8" and 85 gives "8.5", matching entries in the font size lists such as "8" and
    // "8.5".
    if (tenths % 10 == 0) {
        return Format("%d", tenths / 10);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    return text;
}

std::string FormatPriceGrid(double value, bool fixedDivisions, int priceDecimals) {
    if (fixedDivisions) {
        constexpr double kIntMax = std::numeric_limits<int>::max();
        // Truncates toward zero and clamps to int range before the cast, because converting an
        // out-of-range double to int is undefined. NaN and infinities show 0.
        const double whole = std::isfinite(value) ? std::clamp(std::trunc(value), -kIntMax, kIntMax) : 0.0;
        return Format("%d", static_cast<int>(whole));
    }
    char text[64];
    // Decimals are held to 0..10, so 0.25 with 2 decimals shows "0.25".
    std::snprintf(text, sizeof text, "%.*f", std::clamp(priceDecimals, 0, 10), value);
    return text;
}

std::optional<double> ParsePriceGrid(std::string_view text) {
    const double value = TakeDecimal(text);
    // Zero, negative, non-finite and unreadable text (which TakeDecimal turns into 0.0) all give
    // nullopt. Values above the maximum are capped rather than rejected.
    if (!std::isfinite(value) || value <= 0.0) {
        return std::nullopt;
    }
    return std::min(value, chart::ChartPreferences::kMaxPriceGrid);
}

int ParseWholeNumber(std::string_view text) {
    // TakeWholeNumber has already saturated to 32-bit limits, so the cast keeps the value wherever
    // int is 32 bits.
    return static_cast<int>(TakeWholeNumber(text));
}

std::vector<std::string> ChartTypeItems(const std::array<int, 5>& customMinutes) {
    std::vector<std::string> items;
    for (const int minutes : customMinutes) {
        items.push_back(MinutesItem(minutes));
    }
    // Yields the five custom frames in array order, then DAILY, WEEKLY and MONTHLY; for example,
    // 15 minutes shows as "15 MIN".
    items.insert(items.end(), {"DAILY", "WEEKLY", "MONTHLY"});
    return items;
}

std::string ModeCaption(int mode, const std::array<int, 5>& customMinutes) {
    // With mode 2 and customMinutes[2] = 15, this gives "Settings for 15 MIN Charts". Any mode
    // that is neither custom nor one of the three named modes gives an empty caption.
    if (mode >= 0 && mode < CChart::kCustomFrames) {
        return "Settings for " + MinutesItem(customMinutes[static_cast<std::size_t>(mode)]) + " Charts";
    }
    switch (mode) {
        case CChart::kDailyMode:
            return "Settings for Daily Charts";
        case CChart::kWeeklyMode:
            return "Settings for Weekly Charts";
        case CChart::kMonthlyMode:
            return "Settings for Monthly Charts";
        default:
            return "";
    }
}

int GridKindOfRadio(int id) {
    const auto found = std::find(kGridPeriodRadios.begin(), kGridPeriodRadios.end(), id);
    // The index of id within kGridPeriodRadios, or -1 when id is not a grid period radio.
    return found == kGridPeriodRadios.end() ? -1 : static_cast<int>(found - kGridPeriodRadios.begin());
}

std::optional<GridRadioOffer> GridRadiosOffered(int mode) {
    // Non-negative modes below kDailyMode offer the first set, modes from daily through monthly
    // offer the second, and any other mode offers neither, giving nullopt.
    if (mode >= 0 && mode < CChart::kDailyMode) {
        return GridRadioOffer{true, false};
    }
    if (mode >= CChart::kDailyMode && mode <= CChart::kMonthlyMode) {
        return GridRadioOffer{false, true};
    }
    return std::nullopt;
}

}  // namespace chart_page
