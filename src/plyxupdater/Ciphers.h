#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plyx {

// Hexadecimal text to a number: any character that is not a hexadecimal
// digit counts as the digit 0; overflow wraps.
std::uint32_t HexToInt(std::string_view text);

struct RC4State {
    std::array<std::uint8_t, 256> permutation{};
    std::uint8_t i = 0;
    std::uint8_t j = 0;
};

// An empty key stands for the updater's default key.
RC4State RC4PrepareKey(std::string_view key);
void RC4Apply(void* buffer, std::size_t length, RC4State& state);
// Enciphers or deciphers in place.
void RC4Crypt(void* buffer, std::size_t length, std::string_view key);

// Decodes groups of four characters into three bytes each; a short last group
// is completed with "A", and characters outside the alphabet ("=" too) count
// as -1, as the stored registry data were made with. The output must hold
// 3 * ceil(length / 4) bytes; returns the number written.
std::size_t Base64Decode(const char* text, std::size_t length, std::uint8_t* output);
std::string Base64Decode(std::string_view text);

}  // namespace plyx
