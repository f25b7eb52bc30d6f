/*
 * Shared text and number helpers: ASCII case changes and trimming, URL coding, splitting of
 * separated and quoted fields, number parsing from reply text, float formatting, clock readings,
 * lookup in "~"-separated name=value text, and zlib decompression. The number readers remove
 * commas and outer blanks before parsing and give the caller's fallback when the rest does not
 * parse as a whole. Expand backs both InflateText and GunzipText, and gives an empty string rather
 * than partial output when decompression fails.
 */
#include "DRVTextHelpers.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
char HexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 0xF];
}
// Gives -1 for a non-hex character, which lets URLDecode leave a malformed escape as it stands.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Thousands separators are removed before trimming: " 1,234 " gives "1234".
std::string WithoutCommasTrimmed(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (char c : text) {
        if (c != ',') {
            plain += c;
        }
    }
    return TrimText(plain);
}

// Parses the whole text as a finite double; a leading "+" is allowed.
bool ParseDouble(const std::string& text, double& value) {
    std::string_view view(text);
    // A "+" may lead, but "+-5" is refused.
    if (!view.empty() && view.front() == '+') {
        view.remove_prefix(1);
        if (!view.empty() && view.front() == '-') {
            return false;
        }
    }
    if (view.empty()) {
        return false;
    }
    for (char c : view) {
        // from_chars also reads "inf", "nan" and hexadecimal forms: none is a reply number.
        if (!IsAsciiDigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != 'e' && c != 'E' &&
            c != '+') {
            return false;
        }
    }
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size() && std::isfinite(value);
}

// Inflates with the given window bits until the stream ends; empty on any fault.
std::string Expand(std::string_view bytes, int windowBits, bool gzipMembers) {
    if (bytes.empty()) {
        return {};
    }
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return {};
    }
    std::string out;
    std::array<unsigned char, 65536> chunk;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    // zlib counts input in uInt, so at most UINT_MAX bytes are handed over at a time; `fed` tracks
    // how many have been, and the refill below passes on the rest.
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), UINT_MAX));
    std::size_t fed = stream.avail_in;
    bool ok = false;
    for (;;) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
        // Output over kMaxInflatedSize stops the loop with ok still false, so the result is empty.
        if (out.size() > kMaxInflatedSize) {
            break;
        }
        if (result == Z_STREAM_END) {
            ok = true;
            // Another gzip member may follow; anything else after the end is ignored.
            const std::size_t used = fed - stream.avail_in;
            // A gzip member opens with bytes 1F 8B; only then is the stream reset to decode it,
            // and ok is cleared so that a member cut short empties the whole result.
            if (!gzipMembers || stream.avail_in < 2 || static_cast<unsigned char>(bytes[used]) != 0x1F ||
                static_cast<unsigned char>(bytes[used + 1]) != 0x8B) {
                break;
            }
            if (inflateReset(&stream) != Z_OK) {
                ok = false;
                break;
            }
            ok = false;
            continue;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && stream.avail_out != 0) {
            break;  // the data end before the stream does
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            break;
        }
        if (stream.avail_in == 0 && fed < bytes.size()) {
            const std::size_t rest = bytes.size() - fed;
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + fed));
            stream.avail_in = static_cast<uInt>(std::min<std::size_t>(rest, UINT_MAX));
            fed += stream.avail_in;
        }
    }
    inflateEnd(&stream);
    return ok ? out : std::string();
}

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string TrimText(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // Every byte up to and including the blank counts as white space, so control characters are
    // trimmed too.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') {
        ++first;
    }
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The next search starts after the inserted text, so that text is never searched again:
    // replacing "a" with "aa" in "ab" gives "aab" and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Positions are 1-based and 0 means not found: FindCharFrom("a,b", ',', 1) gives 2; a start below
// 1 counts as 1.
int FindCharFrom(std::string_view text, char c, int start) {
    if (start < 1) {
        start = 1;
    }
    for (std::size_t i = static_cast<std::size_t>(start) - 1; i < text.size(); ++i) {
        if (text[i] == c) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

std::string URLEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += '+';
        } else if (IsAsciiLetter(c) || IsAsciiDigit(c) || std::string_view("$-.:@^_").find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += HexDigit(c >> 4);
            out += HexDigit(c);
        }
    }
    return out;
}

std::string URLDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the "%"; otherwise the "%" is kept as it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Clears `list`, fills it with the fields of `text` and returns their count. Unquoted empty fields
// are dropped, so "a,,b" gives a and b. Inside quotes, separators are kept and a doubled quote
// gives one, so with a double quote as the quote character the text "x,""y" (quotes included)
// gives x,"y. A quoted empty field is kept.
int SplitFields(std::string_view text, std::vector<std::string>& list, std::string_view separators,
                std::string_view quotes) {
    constexpr std::size_t kMaxField = 10000;
    list.clear();
    char openQuote = 0;
    std::string field;
    bool hasContent = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool isQuote = quotes.find(c) != std::string_view::npos;
        if (isQuote && c != openQuote) {
            openQuote = c;
            hasContent = true;
        } else if (openQuote != 0 && c == openQuote) {
            if (i + 1 < text.size() && text[i + 1] == openQuote) {
                field += c;
                ++i;
            } else {
                openQuote = 0;
                list.push_back(field);
                field.clear();
                hasContent = false;
            }
        } else if (openQuote == 0 && separators.find(c) != std::string_view::npos) {
            if (hasContent) {
                list.push_back(field);
            }
            field.clear();
            hasContent = false;
        } else {
            field += c;
            hasContent = true;
        }
        // A field longer than 10000 characters stops the split: it is dropped, and only the fields
        // before it are returned.
        if (field.size() > kMaxField) {
            field.clear();
            hasContent = false;
            openQuote = 0;
            break;
        }
    }
    // A quote left open at the end still gives its field.
    if (openQuote != 0 || hasContent) {
        list.push_back(field);
    }
    return static_cast<int>(list.size());
}

int GetIntVal(std::string_view text, int fallback) {
    const std::string plain = WithoutCommasTrimmed(text);
    std::string_view view(plain);
    if (!view.empty() && view.front() == '+') {
        view.remove_prefix(1);
    }
    if (view.empty()) {
        return fallback;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // Anything after the digits, such as ".5" in "12.5", or a value outside the int range gives
    // the fallback.
    if (error != std::errc() || end != view.data() + view.size()) {
        return fallback;
    }
    return value;
}

double GetFloatVal(std::string_view text, double fallback) {
    double value = 0;
    if (!ParseDouble(WithoutCommasTrimmed(text), value)) {
        return fallback;
    }
    // A value the float cannot hold as a finite number gives the fallback. Traced: "1.1" becomes
    // about 1.10000002 as a float, and RoundByMagnitude brings it back to 1.1 with five decimals.
    const auto single = static_cast<float>(value);
    if (!std::isfinite(single)) {
        return fallback;
    }
    return RoundByMagnitude(single);
}

double GetDoubleVal(std::string_view text, double fallback) {
    double value = 0;
    return ParseDouble(WithoutCommasTrimmed(text), value) ? value : fallback;
}

double RoundByMagnitude(float value) {
    const double v = value;
    if (!std::isfinite(v)) {
        return v;
    }
    int decimals = 0;
    // Smaller values keep more decimals; every negative value falls in the first case and keeps
    // seven. From 100000 up none are kept, so 12345.678f gives 12345.7 and 123456.7f gives 123457.
    if (v < 0.1) {
        decimals = 7;
    } else if (v < 1) {
        decimals = 6;
    } else if (v < 10) {
        decimals = 5;
    } else if (v < 100) {
        decimals = 4;
    } else if (v < 1000) {
        decimals = 3;
    } else if (v < 10000) {
        decimals = 2;
    } else if (v < 100000) {
        decimals = 1;
    }
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale;
}

std::string FloatToText(double value) {
    if (!std::isfinite(value)) {
        return "*";
    }
    // The value is rounded to five decimals, printed with six and stripped of trailing zeros: 2.5
    // prints as 2.500000 and comes out as "2.5".
    double rounded = std::round(value * 100000.0) / 100000.0;
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e15) {
        return "*";
    }
    if (rounded == 0) {
        rounded = 0;  // no "-0"
    }
    std::array<char, 64> buffer;
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed, 6);
    if (error != std::errc()) {
        return "*";
    }
    std::string text(buffer.data(), end);
    // 15 significant digits: the decimals beyond them are not kept.
    const std::size_t point = text.find('.');
    // With 10 or more integer digits, decimals are cut so that at most 15 digits stay:
    // 1234567890.12345 keeps five decimals.
    const std::size_t intDigits = point - (text[0] == '-' ? 1 : 0);
    if (intDigits > 9) {
        text.resize(point + 1 + std::min<std::size_t>(6, 15 - intDigits));
    }
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

double NowUTC() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    // The result is a day count with a fraction: seconds since the Unix epoch divided by 86400,
    // plus 25569. At the epoch it is 25569.0, and 36 hours later it is 25570.5.
    return 25569.0 + seconds / 86400.0;
}

int SecondOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX form that writes into the caller's struct; 01:02:03 local time
    // gives 3723.
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

std::string DigitsOfDateTime(std::string_view text) {
    // Text without both a "-" and a ":" is returned unchanged; otherwise only its digits stay, so
    // "1-2 3:4" gives "1234".
    if (text.find('-') == std::string_view::npos || text.find(':') == std::string_view::npos) {
        return std::string(text);
    }
    std::string digits;
    for (char c : text) {
        if (IsAsciiDigit(static_cast<unsigned char>(c))) {
            digits += c;
        }
    }
    return digits;
}

// Fields are separated by "~", and a "~" is added after each ">" so that a name just after a tag
// is found too. Traced with name b: "a=1~b=2" gives "2", and "<x>b=7</x>" gives "7", the value
// ending at the next "~" or "<".
std::string GetTildeValue(std::string_view text, std::string_view name) {
    std::string fields = "~";
    for (char c : text) {
        fields += c;
        if (c == '>') {
            fields += '~';
        }
    }
    fields += '~';
    const std::string key = "~" + std::string(name) + "=";
    const std::size_t found = fields.find(key);
    if (found == std::string::npos) {
        return {};
    }
    // The end is looked for only within 100 characters from the name, so a longer value gives an
    // empty result.
    const std::string_view window = std::string_view(fields).substr(found + 1, 100);
    const std::size_t tilde = window.find('~');
    const std::size_t angle = window.find('<');
    const std::size_t end = std::min(tilde, angle);
    const std::size_t prefix = name.size() + 1;
    if (end == std::string_view::npos || end < prefix) {
        return {};
    }
    return std::string(window.substr(prefix, end - prefix));
}

// Bytes that are not letters, digits or kept marks are written as their hex value in braces: a
// blank gives "{20}", a line feed "{0A}".
std::string PrintableText(std::string_view bytes) {
    static constexpr std::string_view kKept = "|<>!@#$%^&*()_+=.,/?':;\"[]";
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAsciiLetter(c) || IsAsciiDigit(c) || kKept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '{';
            out += HexDigit(c >> 4);
            out += HexDigit(c);
            out += '}';
        }
    }
    return out;
}

void TextToBuffer(std::string_view text, char* buffer, std::size_t size) {
    if (buffer == nullptr) {
        return;
    }
    // The buffer must hold size + 1 bytes: all are zeroed and at most `size` are copied, so the
    // text always ends with a zero byte.
    std::memset(buffer, 0, size + 1);
    std::memcpy(buffer, text.data(), std::min(size, text.size()));
}

std::string InflateText(std::string_view bytes) {
    return Expand(bytes, 15, false);
}

std::string GunzipText(std::string_view bytes) {
    // Adding 16 to the window bits makes zlib read a gzip header and trailer; members that follow
    // are decoded too.
    return Expand(bytes, 15 + 16, true);
}

