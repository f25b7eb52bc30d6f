/*
 * Formats printf-style text into std::string under a per-thread "C" locale, and parses numbers
 * with the locale-taking strtod_l and strtol_l. StrFormat hands the whole format to vsnprintf
 * through AppendV. StrFormatWin walks the format itself: it rebuilds each conversion as a
 * one-argument directive, takes the matching argument with va_arg by its length modifier, and
 * widens floating exponents afterwards. The parsers copy the view into a std::string because the C
 * readers need a terminated string.
 */
#include "platform/StrFormat.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace plat {
namespace {

locale_t CLocale() {
    // Made once on the first call, through thread-safe static initialisation, and never freed;
    // every thread shares it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// Switches the calling thread to the "C" locale for its lifetime.
class CLocaleScope {
public:
    // uselocale answers the thread's previous locale, and the destructor puts it back, so nested
    // scopes unwind in order.
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

// Tries a 256-byte stack buffer first, using a copy of args so that args is still unread for a
// second pass. Example: a 300-character result makes the first call return 300; the string grows
// by 301 for the terminator, is written, and then shrinks by one.
void AppendV(std::string& out, const char* format, va_list args) {
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A negative length is a formatting error, and nothing is appended.
    if (length < 0) {
        return;
    }
    if (static_cast<size_t>(length) < sizeof small) {
        out.append(small, static_cast<size_t>(length));
        return;
    }
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(out.data() + start, static_cast<size_t>(length) + 1, format, args);
    out.resize(start + static_cast<size_t>(length));
}

// Formats one argument with a conversion directive built at run time
// from a format the compiler has already checked.
template <typename T>
void AppendOne(std::string& out, const std::string& directive, T value) {
    // The first call only measures. The value is passed again to the second call, which is
    // possible because it is a plain argument, not a va_list.
    const int length = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (length < 0) {
        return;
    }
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(length) + 1);
    std::snprintf(out.data() + start, static_cast<size_t>(length) + 1, directive.c_str(), value);
    out.resize(start + static_cast<size_t>(length));
}

// Pads the exponent of a formatted floating-point number to three digits.
void WidenExponent(std::string& number) {
    // Example: "1.5e+06" has its 'e' at 3, so the digits start at 5 and count 2; one '0' is
    // inserted, giving "1.5e+006". Three or more digits, or text with no exponent such as "nan",
    // are left alone.
    const size_t e = number.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= number.size()) {
        return;
    }
    const size_t digits = e + 2;
    const size_t count = number.size() - digits;
    if (count < 3) {
        number.insert(digits, 3 - count, '0');
    }
}

// Puts the width back after widening, because the exponent directives were built without it. Zero
// padding goes after the sign and applies only when the text ends in a digit, so "inf" gets
// spaces. Example: "-1.5e+006" at width 12 with '0' becomes "-0001.5e+006".
void PadToWidth(std::string& number, size_t width, bool leftAlign, bool zeroPad) {
    if (number.size() >= width) {
        return;
    }
    const size_t fill = width - number.size();
    if (leftAlign) {
        number.append(fill, ' ');
    } else if (zeroPad && std::isdigit(static_cast<unsigned char>(number.back()))) {
        const size_t signLength = (number[0] == '-' || number[0] == '+' || number[0] == ' ') ? 1 : 0;
        number.insert(signLength, fill, '0');
    } else {
        number.insert(0, fill, ' ');
    }
}

struct Conversion {
    std::string flags;
    // -1 for width or precision means that none was given.
    int width = -1;
    int precision = -1;
    std::string length;
    char type = 0;
};

// A width or precision; absurd values are capped rather than overflowing.
int ReadDecimal(const char* format, size_t& i) {
    // Clamping at each step to 1048576 keeps value * 10 far below INT_MAX, so a long run of digits
    // cannot overflow.
    constexpr int kCap = 1 << 20;
    int value = 0;
    while (std::isdigit(static_cast<unsigned char>(format[i]))) {
        value = std::min(value * 10 + (format[i++] - '0'), kCap);
    }
    return value;
}

// Reads the conversion after a '%' at format[i]; i ends after it. Stars take
// their int from the arguments, a negative width meaning left alignment.
bool ReadConversion(const char* format, size_t& i, va_list& args, Conversion& conversion) {
    while (format[i] != '\0' && std::strchr("-+ #0'", format[i])) {
        conversion.flags += format[i++];
    }
    if (format[i] == '*') {
        ++i;
        // A star takes its int in printf's order: the width before the precision, and both before
        // the value.
        conversion.width = va_arg(args, int);
        if (conversion.width < 0) {
            conversion.flags += '-';
            // INT_MIN cannot be negated, so it becomes INT_MAX.
            conversion.width = conversion.width == INT_MIN ? INT_MAX : -conversion.width;
        }
    } else if (std::isdigit(static_cast<unsigned char>(format[i]))) {
        conversion.width = ReadDecimal(format, i);
    }
    if (format[i] == '.') {
        ++i;
        conversion.precision = 0;
        if (format[i] == '*') {
            ++i;
            // A negative star precision is kept; DirectiveText leaves negative precisions out, so
            // it means no precision, as in printf.
            conversion.precision = va_arg(args, int);
        } else {
            conversion.precision = ReadDecimal(format, i);
        }
    }
    // Length letters are collected without being checked; AppendInteger reads 'q' like "ll" and
    // 'Z' like 'z'.
    while (format[i] != '\0' && std::strchr("hlLqjzZt", format[i])) {
        conversion.length += format[i++];
    }
    if (format[i] == '\0') {
        // The format ended inside a conversion; the caller copies that tail verbatim.
        return false;
    }
    // Any character is accepted as the type here; the caller's default branch deals with unknown
    // ones.
    conversion.type = format[i++];
    return true;
}

// withWidth false drops the width but keeps the flags. Example: "%-+010.3e" becomes "%-+0.3e", and
// PadToWidth applies the 10 later.
std::string DirectiveText(const Conversion& conversion, bool withWidth) {
    std::string directive = "%" + conversion.flags;
    if (withWidth && conversion.width >= 0) {
        directive += std::to_string(conversion.width);
    }
    if (conversion.precision >= 0) {
        directive += "." + std::to_string(conversion.precision);
    }
    return directive + conversion.length + conversion.type;
}

void AppendInteger(std::string& out, const Conversion& conversion, va_list& args) {
    const std::string directive = DirectiveText(conversion, true);
    const std::string& length = conversion.length;
    // "h" and "hh" fall through to int because those arguments are promoted; the directive still
    // carries the length, so printf narrows them. The signed type of each size is also read for o,
    // u, x and X, and the directive makes printf print it unsigned.
    if (length == "l") {
        AppendOne(out, directive, va_arg(args, long));
    } else if (length == "ll" || length == "q") {
        AppendOne(out, directive, va_arg(args, long long));
    } else if (length == "j") {
        AppendOne(out, directive, va_arg(args, intmax_t));
    } else if (length == "z" || length == "Z") {
        AppendOne(out, directive, va_arg(args, size_t));
    } else if (length == "t") {
        AppendOne(out, directive, va_arg(args, ptrdiff_t));
    } else {
        AppendOne(out, directive, va_arg(args, int));
    }
}

void AppendFloating(std::string& out, const Conversion& conversion, va_list& args) {
    // %f and %a keep their width in the directive. A %g that prints no exponent, such as "1234.5",
    // passes WidenExponent unchanged and is still padded here.
    const bool exponent = std::strchr("eEgG", conversion.type) != nullptr;
    std::string number;
    const std::string directive = DirectiveText(conversion, !exponent);
    if (conversion.length == "L") {
        AppendOne(number, directive, va_arg(args, long double));
    } else {
        AppendOne(number, directive, va_arg(args, double));
    }
    if (exponent) {
        WidenExponent(number);
        if (conversion.width > 0) {
            PadToWidth(number, static_cast<size_t>(conversion.width),
                       conversion.flags.find('-') != std::string::npos,
                       conversion.flags.find('0') != std::string::npos);
        }
    }
    out += number;
}

// args is passed by reference, so each helper's va_arg, including the stars read by
// ReadConversion, advances the same list and the arguments stay in step with the conversions.
std::string FormatWindowsStyle(const char* format, va_list& args) {
    std::string out;
    size_t i = 0;
    while (format[i] != '\0') {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        const size_t start = i++;
        Conversion conversion;
        if (!ReadConversion(format, i, args, conversion)) {
            // An unfinished conversion at the end is copied as text, and formatting stops.
            out.append(format + start);
            break;
        }
        switch (conversion.type) {
            // "%%" writes a single '%', ignoring any flags or width between the two signs.
            case '%':
                out += '%';
                break;
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                AppendInteger(out, conversion, args);
                break;
            case 'c':
                if (conversion.length == "l") {
                    AppendOne(out, DirectiveText(conversion, true), va_arg(args, wint_t));
                } else {
                    AppendOne(out, DirectiveText(conversion, true), va_arg(args, int));
                }
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                AppendFloating(out, conversion, args);
                break;
            case 's':
                if (conversion.length == "l") {
                    AppendOne(out, DirectiveText(conversion, true), va_arg(args, const wchar_t*));
                } else {
                    AppendOne(out, DirectiveText(conversion, true), va_arg(args, const char*));
                }
                break;
            case 'p':
                AppendOne(out, DirectiveText(conversion, true), va_arg(args, void*));
                break;
            case 'n':
                // %n's pointer is taken so that later arguments stay aligned; nothing is stored
                // through it.
                va_arg(args, void*);
                break;
            default:
                // An unknown type copies its whole directive verbatim; any star arguments it had
                // are already consumed.
                out.append(format + start, i - start);
                break;
        }
    }
    return out;
}

bool IsBlank(char c) {
    // The same characters that isspace accepts in the "C" locale, tested without consulting the
    // locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when everything from end on is blank; an embedded NUL is not.
bool RestIsBlank(const std::string& text, const char* end) {
    // Walks to text.size() instead of stopping at a NUL, so "12" followed by a NUL and 'x' fails,
    // because the NUL is not blank.
    for (size_t i = static_cast<size_t>(end - text.c_str()); i < text.size(); ++i) {
        if (!IsBlank(text[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string StrFormatV(const char* format, va_list args) {
    CLocaleScope scope;
    std::string out;
    AppendV(out, format, args);
    return out;
}

std::string StrFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = StrFormatV(format, args);
    va_end(args);
    return out;
}

std::string StrFormatWinV(const char* format, va_list args) {
    CLocaleScope scope;
    va_list copy;
    // The local copy gives FormatWindowsStyle a va_list object it can bind by reference, whatever
    // va_list's type is on the platform, and the caller's list is left unread.
    va_copy(copy, args);
    std::string out = FormatWindowsStyle(format, copy);
    va_end(copy);
    return out;
}

std::string StrFormatWin(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = StrFormatWinV(format, args);
    va_end(args);
    return out;
}

std::optional<double> ParseDouble(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    // errno is cleared so that a stale ERANGE from earlier code is not taken for this parse's.
    errno = 0;
    const double value = strtod_l(copy.c_str(), &end, CLocale());
    // No digits leaves end at the start; trailing text such as the 'x' of "1.5x" makes the rest
    // non-blank. Either gives nullopt.
    if (end == copy.c_str() || !RestIsBlank(copy, end)) {
        return std::nullopt;
    }
    // ERANGE also flags an underflow, which still gives a usable tiny value.
    if (!std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long> ParseLong(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    // Base 10 only: "0x10" reads 0, and its "x10" rest then fails the blank test.
    const long value = strtol_l(copy.c_str(), &end, 10, CLocale());
    if (end == copy.c_str() || errno == ERANGE || !RestIsBlank(copy, end)) {
        return std::nullopt;
    }
    return value;
}

// Without an end pointer the leading number is taken as far as it goes; text with no number gives
// 0.
double ParseLeadingDouble(std::string_view text) {
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

int ParseLeadingInt(std::string_view text) {
    const std::string copy(text);
    const long value = strtol_l(copy.c_str(), nullptr, 10, CLocale());
    // strtol already saturates at the long range; this narrows further to int. Example: with
    // 64-bit long, "3000000000" gives INT_MAX.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // ASCII only, whatever the locale: a Turkish 'I' still matches 'i'.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because this std::equal reads b for the full length of a.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace plat
