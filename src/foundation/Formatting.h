#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

// Texts the user sees for sizes, counts, prices, order kinds and wave counts,
// and small text splitters. Pure functions, safe from any thread.

// Three significant digits and a unit letter of powers of 1024 ("1.50 K",
// "512 B"); sizes beyond the terabytes, and infinities, are shown in bytes.
std::string FormatByteSize(double size);

// "-2,147,483,648": a comma between groups of three digits.
std::string FormatThousands(int value);

// The value with a comma between groups of three integer digits and the given
// decimals ("1,234.57"). With 0 or fewer decimals the integer digits of the
// value printed with five decimals, so it is cut rather than rounded unless
// the fifth decimal carries. Decimals above foundation::kMaxPriceDecimals are
// shown as that many: the count may come from a broker's record.
std::string FormatBrokerPrice(double value, int decimals);

namespace foundation {
inline constexpr int kMaxPriceDecimals = 20;
}  // namespace foundation

// Order kind 0 market .. 5 stop, long ("Market On Open") or short ("MOO") form;
// an empty text for any other code.
std::string OrderKindText(int code, bool longForm);

// Trailing-stop kind 0 .. 9; code 9 and any unknown code give an empty text.
std::string TrailingStopKindText(int code);

// n as a Roman numeral in capitals (1994 -> "MCMXCIV"); empty outside 1..3999.
std::string WaveCountLabel(int n);

// Colour of step `step` of a gradient of `steps` colours from start to end:
// each channel moves by its distance times step / (steps - 1), rounded to the
// nearest (halves upward). Steps are compared unsigned, so a step at or past
// the end (or a negative one) gives the end colour; one step gives the start
// colour.
COLORREF BlendColor(int step, int steps, COLORREF start, COLORREF end);

// Every delimiter ends a piece, so "a,,b" gives "a", "", "b", "a," gives "a",
// "" and the empty text one empty piece.
std::vector<std::string> SplitStringByChar(std::string_view text, char delimiter);

// The text between `tag` ("<X>"), searched from `position`, and its closing
// tag ("</X>"); the position then moves past the closing tag. "<ERROR>" with
// the position unchanged when the position is outside the text, the tag is
// empty or either tag is missing.
std::string ExtractTaggedText(std::string_view text, std::string_view tag, int& position);
