#include "DRVNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace drv {

namespace {

std::string WithoutCommas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : TrimBlanks(text)) {
        if (c != ',') {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<int64_t> ParseWholeNumber(std::string_view text) {
    const std::string digits = WithoutCommas(text);
    std::string_view view = digits;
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
    if (error != std::errc() || end != view.data() + view.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

int64_t WholeNumberOr(std::string_view text, int64_t fallback) {
    return ParseWholeNumber(text).value_or(fallback);
}

int32_t Int32Or(std::string_view text, int32_t fallback) {
    const auto value = ParseWholeNumber(text);
    if (!value) {
        return fallback;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(*value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

double RealNumberOr(std::string_view text, double fallback) {
    return ParseRealNumber(text).value_or(fallback);
}

void CopyField(char* field, std::size_t width, std::string_view text) {
    std::memset(field, 0, width);
    if (width == 0 || text.empty()) {
        return;
    }
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

void CopyFieldUnterminated(char* field, std::size_t width, std::string_view text) {
    std::memset(field, 0, width);
    if (!text.empty()) {
        std::memcpy(field, text.data(), std::min(text.size(), width));
    }
}

std::string FieldText(const char* field, std::size_t width) {
    const void* zero = std::memchr(field, 0, width);
    const std::size_t length = zero ? static_cast<const char*>(zero) - field : width;
    return std::string(field, length);
}

}  // namespace drv
