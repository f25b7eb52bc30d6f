#pragma once

#include <string>

// The virtual key of Ctrl, which the drawing tools follow while it is held.
inline constexpr int kCtrlKey = 0x11;

// The keyboard state a key press of the text tool is read with.
struct TextKeyState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool insert = false;  // the Insert toggle: typing overwrites
};

// The text a virtual key types on the United States layout: letters follow
// Shift and Caps Lock, digits and punctuation follow Shift alone, the keypad
// types only its unshifted text, Tab four spaces and Return "\r". Keys that
// type nothing (and keypad keys while shifted) give an empty text.
std::string TextOfKey(int virtualKey, const TextKeyState& state);
