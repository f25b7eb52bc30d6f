/*
 * Provides the updater's small decoding helpers: a lenient hexadecimal parser, RC4 split into key
 * setup (RC4PrepareKey) and keystream application (RC4Apply) with RC4Crypt joining both, and a
 * Base64 decoder that follows the stored registry data rather than standard padding. No state is
 * kept between calls except the RC4State a caller passes in.
 */
#include "plyxupdater/Ciphers.h"

#include <cctype>
#include <utility>

namespace plyx {

namespace {

constexpr std::string_view kDefaultKey = "quietfrost";
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns the index of c in kAlphabet (0 to 63), or -1 for any other character.
int Base64Value(char c) {
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::uint32_t HexToInt(std::string_view text) {
    std::uint32_t value = 0;
    for (const char raw : text) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        std::uint32_t digit = 0;
        if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        }
        // Worked: "1g" reads as 1 then 0, because g is not a hex digit, giving 16; "ff" gives 255.
        value = value * 16 + digit;
    }
    return value;
}

RC4State RC4PrepareKey(std::string_view key) {
    if (key.empty()) {
        key = kDefaultKey;
    }
    RC4State state;
    // Key scheduling starts from the identity permutation. It then swaps each position with one
    // chosen by a running sum of the permutation and the key bytes, with the key repeating
    // cyclically through n % key.size().
    for (int n = 0; n < 256; ++n) {
        state.permutation[n] = static_cast<std::uint8_t>(n);
    }
    std::uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        // j is a uint8_t, so the sum wraps modulo 256 and always indexes inside the 256 entries.
        j = static_cast<std::uint8_t>(j + state.permutation[n] +
                                      static_cast<std::uint8_t>(key[n % key.size()]));
        std::swap(state.permutation[n], state.permutation[j]);
    }
    return state;
}

// i and j live in the state, so two calls over the two halves of a buffer give the same bytes as
// one call over the whole buffer.
void RC4Apply(void* buffer, std::size_t length, RC4State& state) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    auto& s = state.permutation;
    for (std::size_t n = 0; n < length; ++n) {
        state.i = static_cast<std::uint8_t>(state.i + 1);
        state.j = static_cast<std::uint8_t>(state.j + s[state.i]);
        std::swap(s[state.i], s[state.j]);
        bytes[n] ^= s[static_cast<std::uint8_t>(s[state.i] + s[state.j])];
    }
}

// A fresh state is prepared on every call, so applying RC4Crypt twice with the same key restores
// the original bytes.
void RC4Crypt(void* buffer, std::size_t length, std::string_view key) {
    RC4State state = RC4PrepareKey(key);
    RC4Apply(buffer, length, state);
}

std::size_t Base64Decode(const char* text, std::size_t length, std::uint8_t* output) {
    std::size_t written = 0;
    // Each group writes three bytes even when short: "TQ" is read as T, Q, A, A and yields 77, 0,
    // 0.
    for (std::size_t at = 0; at < length; at += 4) {
        int v[4];
        for (std::size_t k = 0; k < 4; ++k) {
            v[k] = at + k < length ? Base64Value(text[at + k]) : 0;  // a short group is completed with "A"
        }
        // Shifts of -1 set every bit, as the stored data expect; done unsigned to stay defined.
        const auto u = [&](int k) { return static_cast<unsigned>(v[k]); };
        // Worked: "TWFu" gives values 19, 22, 5, 46, and these three lines produce 77, 97 and 110.
        // Bits above the low eight are dropped by the casts.
        output[written++] = static_cast<std::uint8_t>((u(0) << 2) | ((u(1) >> 4) & 15));
        output[written++] = static_cast<std::uint8_t>((u(1) << 4) | ((u(2) >> 2) & 63));
        output[written++] = static_cast<std::uint8_t>(u(3) | (u(2) << 6));
    }
    return written;
}

std::string Base64Decode(std::string_view text) {
    // Sized at three bytes per started group (for example, 6 characters give 6 bytes), as the
    // pointer overload requires.
    std::string out((text.size() + 3) / 4 * 3, '\0');
    const std::size_t n = Base64Decode(text.data(), text.size(), reinterpret_cast<std::uint8_t*>(out.data()));
    out.resize(n);
    return out;
}

}  // namespace plyx
