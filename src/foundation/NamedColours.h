#pragma once

#include <array>
#include <string>

#include "platform/WinTypes.h"

// One entry of the colour pickers' list of named colours.
struct NamedColor {
    COLORREF color = 0;
    std::string name;  // shown as stored: mixed case, no blanks
};

// The named colours the colour pickers offer after their "Custom..." entry:
// 142 fixed web colours in alphabetical order, then the system's button face
// and button text colours as the program found them at start-up. The program
// keeps one in ProgramObjects. Immutable once built, so any thread may read it.
class NamedColorTable {
public:
    static constexpr int kCount = 144;

    // The program passes the desktop's button colours; a later change of the
    // desktop's colours is not reflected.
    NamedColorTable(COLORREF buttonFace, COLORREF buttonText);

    // Throws std::out_of_range outside 0 .. kCount - 1.
    const NamedColor& At(int index) const;
    const std::array<NamedColor, kCount>& Entries() const { return m_entries; }

    // Index of the first entry of that colour, -1 when none has it; FF00FF
    // finds Fuchsia, which comes before Magenta.
    int IndexOfColor(COLORREF color) const;

private:
    std::array<NamedColor, kCount> m_entries;
};
