/*
 * Parses reply texts into numbers strictly: both parsers trim the text, drop every comma wherever
 * it stands ("1,2,3" reads as 123), allow one leading plus sign, then require std::from_chars to
 * consume the whole remainder, so trailing characters or an out-of-range value give no number.
 */
#include "DRVNumberText.h"

#include "DRVTextHelpers.h"

#include <charconv>
#include <cmath>

namespace drv {

namespace {

std::string WithoutCommas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : TrimText(text)) {
        if (c != ',') {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<int64_t> ParseWholeNumber(std::string_view text) {
    const std::string digits = WithoutCommas(text);
    std::string_view view = digits;
    // std::from_chars accepts a minus sign but not a plus, so "+1,200" is parsed here as "1200".
    if (!view.empty() && view.front() == '+') {
        view.remove_prefix(1);
    }
    if (view.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc() || end != view.data() + view.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseRealNumber(std::string_view text) {
    const std::string digits = WithoutCommas(text);
    std::string_view view = digits;
    if (!view.empty() && view.front() == '+') {
        view.remove_prefix(1);
    }
    if (view.empty()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(view.data(), view.data() + view.size(), value, std::chars_format::general);
    // Out-of-range text is reported as an error by from_chars; the finiteness test also refuses
    // "inf" and "nan", which the general format accepts.
    if (error != std::errc() || end != view.data() + view.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace drv
