/*
 * Checks that TextOfKey turns a key code plus the Shift and Caps Lock state into the text the
 * United States layout types, one table row per key. Letters change case under either modifier and
 * go back to lower case under both. Digits and symbols change only with Shift. A keypad key held
 * with Shift, function keys, arrows, the keypad separator and Ctrl itself all give an empty
 * string.
 */
#include <string>

#include <gtest/gtest.h>

#include "chart/TextToolKeys.h"

namespace {

TEST(TextToolKeysTest, KeysTypeTheTextOfTheUnitedStatesLayout) {
    struct Case {
        int key;
        bool shift;
        bool capsLock;
        const char* text;
    };
    const Case cases[] = {
        {'A', false, false, "a"},  {'A', true, false, "A"},   {'A', false, true, "A"},
        {'A', true, true, "a"},    {'1', false, false, "1"},  {'1', true, false, "!"},
        {'1', false, true, "1"},  // Caps Lock shifts letters only
        {'7', true, false, "&"},  // one ampersand
        {'0', true, false, ")"},   {0xBA, false, false, ";"}, {0xBA, true, false, ":"},
        {0xDE, true, false, "\""}, {0xC0, true, false, "~"},  {0xE2, false, false, "\\"},
        {0xE2, true, false, "|"},  {0xDF, true, false, "?"},  {9, false, false, "    "},
        {13, true, false, "\r"},   {0x20, true, false, " "},  {0x61, false, false, "1"},
        {0x61, false, true, "1"},  {0x6A, false, false, "*"}, {0x6F, false, false, "/"},
        {0x61, true, false, ""},   // a keypad key while shifted types nothing
        {0x70, false, false, ""},  // F1
        {0x25, false, false, ""},  // the left arrow
        {0x6C, false, false, ""},  // the keypad separator
        {17, false, false, ""},    // Ctrl itself
    };
    for (const Case& c : cases) {
        // Designated initialisers leave any other member of TextKeyState at its default, so each
        // row varies only Shift and Caps Lock.
        const TextKeyState state{.shift = c.shift, .capsLock = c.capsLock};
        EXPECT_EQ(TextOfKey(c.key, state), c.text)
            << std::hex << c.key << " shift " << c.shift << " caps " << c.capsLock;
    }
}

}  // namespace
