#pragma once

#include <Qt>

class QKeyEvent;

namespace chart_views {

// The virtual keys the views and the charts' tools read.
inline constexpr int kVkBack = 0x08;
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkSpace = 0x20;
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkDelete = 0x2E;

// Bits of the key-state word of a mouse message.
inline constexpr int kMkLButton = 0x0001;
inline constexpr int kMkRButton = 0x0002;
inline constexpr int kMkShift = 0x0004;
inline constexpr int kMkControl = 0x0008;
inline constexpr int kMkMButton = 0x0010;

// The flags word the views hand with a key: Ctrl held.
inline constexpr int kKeyCtrlHeld = 0x0001;

// The key-state word of a mouse event's buttons and modifiers.
int MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The virtual key of a Qt key on the United States layout (shifted
// punctuation gives its key's code); 0 for a key without one.
int VirtualKeyOf(int qtKey);

}  // namespace chart_views
