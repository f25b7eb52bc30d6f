#pragma once

// The font the OpenGL text routines use when a caller gives none
// (GL::FontCache::DefaultFont), taken from the desktop.

#include "platform/WinTypes.h"

// The caption font (lfHeight in pixels, negative for the character height)
// at the screen's pixels per inch, its height turned into tenths of a point
// rounded to the nearest. A resolution below 1 counts as 96.
LOGFONT TextFontFromCaption(const LOGFONT& captionFont, int pixelsPerInch);

// Fills GL::FontCache::DefaultFont from the desktop's title-bar font and
// the primary screen's vertical resolution. Once, on the GUI thread, after
// the application object exists.
void InitDefaultTextFont();
