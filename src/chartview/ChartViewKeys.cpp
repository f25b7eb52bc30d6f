/*
 * Translates Qt input into the virtual-key codes and mouse key-state words that the chart views
 * pass to their charts. MouseKeyFlags builds the key-state word by setting one bit for each held
 * button and for Shift or Ctrl. VirtualKeyOf passes letters and digits through unchanged and looks
 * up every other key in a fixed table.
 */
#include "chartview/ChartViewKeys.h"

namespace chart_views {
namespace {

// One row of the lookup: a Qt key and the virtual key it is sent as.
struct KeyPair {
    int qtKey;
    int virtualKey;
};

// Keys outside the letters and digits, shifted punctuation on the key that
// types it.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, kVkBack},
    {Qt::Key_Tab, kVkTab},
    {Qt::Key_Return, kVkReturn},
    {Qt::Key_Enter, kVkReturn},
    {Qt::Key_Shift, kVkShift},
    {Qt::Key_Control, kVkControl},
    {Qt::Key_Alt, kVkMenu},
    {Qt::Key_Escape, kVkEscape},
    {Qt::Key_Space, kVkSpace},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, kVkEnd},
    {Qt::Key_Home, kVkHome},
    {Qt::Key_Left, kVkLeft},
    {Qt::Key_Up, kVkUp},
    {Qt::Key_Right, kVkRight},
    {Qt::Key_Down, kVkDown},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, kVkDelete},
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

}  // namespace

// Alt sets no bit here. For example, the left button with Ctrl gives kMkLButton | kMkControl =
// 0x0009.
int MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (buttons & Qt::LeftButton) {
        flags |= kMkLButton;
    }
    if (buttons & Qt::RightButton) {
        flags |= kMkRButton;
    }
    if (buttons & Qt::MiddleButton) {
        flags |= kMkMButton;
    }
    if (modifiers & Qt::ShiftModifier) {
        flags |= kMkShift;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= kMkControl;
    }
    return flags;
}

// Returns the first table match, so keys that share a physical key give one code. Key_Return and
// Key_Enter both give kVkReturn, and Key_Exclam gives '1'.
int VirtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // Qt's codes of letters and digits are their upper-case characters
    }
    for (const KeyPair& pair : kKeys) {
        if (pair.qtKey == qtKey) {
            return pair.virtualKey;
        }
    }
    // A key found in neither the ranges nor the table, such as any function key, returns 0.
    return 0;
}

}  // namespace chart_views
