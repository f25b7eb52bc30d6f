#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

// A drawing tool's style record, as drawing tools keep it and hand it whole
// to the settings store (SettingType::Tools). The settings store keeps the
// pens, the font, the colour, the flags and the optional value; the two
// opaque blocks belong to the drawing tools and are neither written nor read
// there.
struct ToolStyle {
    LOGPEN foregroundPen;
    BYTE opaqueBlock[16];
    LOGPEN backgroundPen;
    LOGFONT font;
    COLORREF color;
    std::int32_t flags;
    std::uint32_t optionalValue;
    BYTE opaqueTail[12];
};

// The drawing tools' record is 132 bytes with these offsets.
static_assert(sizeof(ToolStyle) == 132);
static_assert(offsetof(ToolStyle, backgroundPen) == 32 && offsetof(ToolStyle, font) == 48);
static_assert(offsetof(ToolStyle, color) == 108 && offsetof(ToolStyle, opaqueTail) == 120);
