#pragma once

// The font keys of the OpenGL text routines, which cache one bitmap font per
// distinct logical font, and the font they use when a caller gives none.

#include <string>

#include "platform/WinTypes.h"

// The face name followed by the decimal height and weight and the italic,
// underline and strike-out flags as 0 or 1, with no separators: a 13-pixel
// normal Arial gives "Arial-13400000".
std::string FontKeyText(const LOGFONT& font);

// The text routines' default: the system's window-caption font with lfHeight
// in tenths of a point. Filled by InitDefaultTextFont; all zero before.
extern LOGFONT DefaultTextFont;

// The caption font (lfHeight in pixels, negative for the character height)
// at the screen's pixels per inch, its height turned into tenths of a point
// rounded to the nearest. A resolution below 1 counts as 96.
LOGFONT TextFontFromCaption(const LOGFONT& captionFont, int pixelsPerInch);

// Fills DefaultTextFont from the desktop's title-bar font and the primary
// screen's vertical resolution. Once, on the GUI thread, after the
// application object exists.
void InitDefaultTextFont();
