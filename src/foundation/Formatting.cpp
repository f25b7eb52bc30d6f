/*
 * Builds the texts the user sees for sizes, counts, prices, order kinds, trailing stops and wave
 * counts. It also blends gradient colours and splits texts by a delimiter or by a tag pair. The
 * kind texts come from fixed tables indexed by code. A code outside a table gives an empty text,
 * and a missing tag makes ExtractTaggedText answer "<ERROR>".
 */
#include "foundation/Formatting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/StrFormat.h"

namespace {

constexpr char kErrorText[] = "<ERROR>";

struct OrderKindName {
    const char* longForm;
    const char* shortForm;
};

// An entry's index is its order kind code, 0 to 5.
constexpr std::array<OrderKindName, 6> kOrderKinds{{
    {"Market", "MKT"},
    {"Market On Open", "MOO"},
    {"Market On Close", "MOC"},
    {"Market If Touched", "MIT"},
    {"Limit", "LMT"},
    {"Stop", "STP"},
}};

// The last entry is empty, so code 9 has no text.
constexpr std::array<const char*, 10> kTrailingStopKinds{
    "Exact Rate", "% Open Proft", "$ Behind",       "# Price Bars",    "ATR Stop",
    "PSAR",       "Zig Zag",      "TRV Blue Light", "Pts/Pips Behind", ""};

// Commas between groups of three characters, counted from the right.
std::string GroupThousands(std::string_view digits) {
    // For "1234567", commas go before indexes 1 and 4, where 6 and 3 characters remain:
    // "1,234,567".
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

// For example, 1536 divides once to 1.5 and prints as "1.50 K". Exactly 1024 does not divide and
// prints as "1024 B".
std::string FormatByteSize(double size) {
    static constexpr char kUnits[] = "BKMGT";
    constexpr int kLastUnit = 4;
    double value = size;
    int unit = 0;
    // Stopping one unit past the last gives the same answer for every finite
    // size and ends for an infinite one.
    while (value > 1024.0 && unit <= kLastUnit) {
        value /= 1024.0;
        ++unit;
    }
    if (unit > kLastUnit) {
        value = size;
        unit = 0;
    }
    // Width and precision add up to three, giving three significant digits: 512 prints with
    // "%3.0f" as "512".
    const int digits = value >= 100.0 ? 3 : value >= 10.0 ? 2 : 1;
    return plat::StrFormat("%*.*f %c", digits, 3 - digits, value, kUnits[unit]);
}

std::string FormatThousands(int value) {
    // 64 bits, so the magnitude of INT_MIN fits.
    long long magnitude = std::llabs(static_cast<long long>(value));
    std::string text;
    // Every group below the top one is zero-padded after a comma. For -1005 the loop gives ",005",
    // then "1", and the sign makes "-1,005".
    do {
        const int group = static_cast<int>(magnitude % 1000);
        text.insert(0, magnitude < 1000 ? plat::StrFormat("%d", group) : plat::StrFormat(",%03d", group));
        magnitude /= 1000;
    } while (magnitude != 0);
    return value < 0 ? "-" + text : text;
}

std::string FormatBrokerPrice(double value, int decimals) {
    const int shown = std::min(decimals, foundation::kMaxPriceDecimals);
    const double magnitude = std::fabs(value);
    // The magnitude is printed, so no sign gets in the way of the digit grouping; the sign is put
    // back in front afterwards. For -1234.5 with 2 decimals this prints "1234.50", groups it to
    // "1,234" and gives "-1,234.50".
    const std::string printed =
        shown > 0 ? plat::StrFormat("%.*f", shown, magnitude) : plat::StrFormat("%.5f", magnitude);
    // StrFormat always writes a '.' separator; an infinity or NaN has none.
    const size_t point = printed.find('.');
    std::string text = value < 0.0 ? "-" : "";
    text += GroupThousands(std::string_view(printed).substr(0, point));
    if (shown > 0 && point != std::string::npos) {
        text += printed.substr(point);
    }
    return text;
}

std::string OrderKindText(int code, bool longForm) {
    if (code < 0 || code >= static_cast<int>(kOrderKinds.size())) {
        return {};
    }
    const OrderKindName& name = kOrderKinds[static_cast<size_t>(code)];
    return longForm ? name.longForm : name.shortForm;
}

std::string TrailingStopKindText(int code) {
    if (code < 0 || code >= static_cast<int>(kTrailingStopKinds.size())) {
        return {};
    }
    return kTrailingStopKinds[static_cast<size_t>(code)];
}

std::string WaveCountLabel(int n) {
    if (n < 1 || n > 3999) {
        return {};
    }
    // One, five and ten letters of the units, tens, hundreds and thousands.
    static constexpr const char* kPlaces[4][3] = {
        {"I", "V", "X"}, {"X", "L", "C"}, {"C", "D", "M"}, {"M", "", ""}};
    std::string label;
    // The thousands row only needs "M", since n stops at 3999. Traced, 48 is 8 in the units ("V"
    // then "III") and 4 in the tens ("XL"), giving "XLVIII".
    for (int place = 0; n > 0; ++place, n /= 10) {
        const int digit = n % 10;
        const char* one = kPlaces[place][0];
        const char* five = kPlaces[place][1];
        std::string part;
        if (digit == 9) {
            part = std::string(one) + kPlaces[place][2];
        } else if (digit == 4) {
            part = std::string(one) + five;
        } else {
            if (digit >= 5) {
                part = five;
            }
            for (int i = 0; i < digit % 5; ++i) {
                part += one;
            }
        }
        label.insert(0, part);
    }
    return label;
}

COLORREF BlendColor(int step, int steps, COLORREF start, COLORREF end) {
    const unsigned count = static_cast<unsigned>(steps);
    if (count == 1) {
        return start;  // the gradient has no second colour to move towards
    }
    const unsigned index = static_cast<unsigned>(step) < count ? static_cast<unsigned>(step) : count - 1;
    // For step 1 of 3 from a low byte of 0 to 255, t is 0.5 and the channel moves floor(127.5 +
    // 0.5) = 128, giving 0x80. Only the three low bytes are blended; the top byte of the result
    // stays 0.
    const float t = static_cast<float>(index) / static_cast<float>(count - 1);
    COLORREF blended = 0;
    for (const int shift : {0, 8, 16}) {
        const int from = static_cast<int>((start >> shift) & 0xFF);
        const int to = static_cast<int>((end >> shift) & 0xFF);
        // Rounded down, not toward zero: a falling channel then reaches the end
        // colour at the last step instead of stopping one short of it.
        const int moved = static_cast<int>(std::floor(static_cast<float>(to - from) * t + 0.5));
        blended |= static_cast<COLORREF>((from + moved) & 0xFF) << shift;
    }
    return blended;
}

std::vector<std::string> SplitStringByChar(std::string_view text, char delimiter) {
    // Starting with one piece keeps the result non-empty; each delimiter then opens the next
    // piece.
    std::vector<std::string> pieces(1);
    for (const char c : text) {
        if (c == delimiter) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

std::string ExtractTaggedText(std::string_view text, std::string_view tag, int& position) {
    if (position < 0 || static_cast<size_t>(position) > text.size() || tag.empty()) {
        return kErrorText;
    }
    const size_t open = text.find(tag, static_cast<size_t>(position));
    if (open == std::string_view::npos) {
        return kErrorText;
    }
    std::string closing(tag);
    // The slash goes after the first character, so "<X>" becomes "</X>".
    closing.insert(1, "/");
    // Searched after the start tag, so a one-letter tag cannot close itself.
    const size_t contentStart = open + tag.size();
    const size_t close = text.find(closing, contentStart);
    if (close == std::string_view::npos) {
        return kErrorText;
    }
    // In "<A>1</A><A>2</A>" searched from position 0, the answer is "1" and the position becomes
    // 8. The next call from there finds "2".
    position = static_cast<int>(close + closing.size());
    return std::string(text.substr(contentStart, close - contentStart));
}
