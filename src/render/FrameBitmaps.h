#pragma once

// The program's own small pictures of the chart frame, made in code: the
// window-button glyphs, the corner mark sheet and the scroll-button strip.
// Each is black on white (or on the magenta key), as the frame layers
// recolour them when they draw.

#include "platform/GdiBitmap.h"

namespace render {

// Window-button bitmap ids.
inline constexpr int kCloseButtonBitmap = 1132;
inline constexpr int kMaximizeButtonBitmap = 1228;
inline constexpr int kMinimizeButtonBitmap = 1229;
inline constexpr int kRestoreButtonBitmap = 1230;

// A 16 x 16 black glyph on white for one of the four ids; an empty bitmap
// for any other id.
plat::GdiBitmap WindowButtonBitmap(int id);

// The corner mark's sheet: magenta (255, 0, 255) with the program's mark,
// 49 x 23 pixels, whose top-left corner is at (0, 24).
inline constexpr COLORREF kMarkKeyColor = RGB(255, 0, 255);
inline constexpr int kMarkLeft = 0;
inline constexpr int kMarkTop = 24;
inline constexpr int kMarkWidth = 49;
inline constexpr int kMarkHeight = 23;
plat::GdiBitmap CornerMarkSheet();

// The scroll buttons' strip: four 9 x 9 black chevrons on white, side by
// side: left, right, up, down.
inline constexpr int kScrollImageSide = 9;
plat::GdiBitmap ScrollButtonStrip();

}  // namespace render
