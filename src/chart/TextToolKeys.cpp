/*
 * Turns a virtual key and the keyboard state into the text the text tool types: letters by Shift
 * and Caps Lock together, digits and the punctuation table by Shift alone, then Tab, Return and
 * Space, and last the numeric keypad, which types only while Shift is up. Keys in none of these
 * give an empty string.
 */
#include "chart/TextToolKeys.h"

#include <array>

namespace {

struct PunctuationKey {
    int key;
    const char* plain;
    const char* shifted;
};

constexpr std::array<PunctuationKey, 13> kPunctuation{{
    {0xBA, ";", ":"},
    {0xBB, "=", "+"},
    {0xBC, ",", "<"},
    {0xBD, "-", "_"},
    {0xBE, ".", ">"},
    {0xBF, "/", "?"},
    {0xC0, "`", "~"},
    {0xDB, "[", "{"},
    {0xDC, "\\", "|"},
    {0xDD, "]", "}"},
    {0xDE, "'", "\""},
    {0xDF, "?", "?"},
    {0xE2, "\\", "|"},
}};

constexpr const char* kShiftedDigits = ")!@#$%^&*(";

constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kSpace = 0x20;
constexpr int kNumpad0 = 0x60;
constexpr int kNumpad9 = 0x69;

std::string KeypadText(int key) {
    if (key >= kNumpad0 && key <= kNumpad9) {
        return std::string(1, static_cast<char>('0' + key - kNumpad0));
    }
    switch (key) {
        case 0x6A:
            return "*";
        case 0x6B:
            return "+";
        case 0x6D:
            return "-";
        case 0x6E:
            return ".";
        case 0x6F:
            return "/";
        default:
            return {};
    }
}

}  // namespace

std::string TextOfKey(int key, const TextKeyState& state) {
    if (key >= 'A' && key <= 'Z') {
        // Shift and Caps Lock cancel each other: both on types lowercase.
        const bool capital = state.shift != state.capsLock;
        return std::string(1, static_cast<char>(capital ? key : key - 'A' + 'a'));
    }
    if (key >= '0' && key <= '9') {
        // The digit indexes kShiftedDigits, so '0' gives ')' and '1' gives '!'.
        return std::string(1, state.shift ? kShiftedDigits[key - '0'] : static_cast<char>(key));
    }
    for (const PunctuationKey& punctuation : kPunctuation) {
        if (punctuation.key == key) {
            return state.shift ? punctuation.shifted : punctuation.plain;
        }
    }
    switch (key) {
        case kTab:
            return "    ";
        case kReturn:
            return "\r";
        case kSpace:
            return " ";
        default:
            return state.shift ? std::string{} : KeypadText(key);
    }
}
