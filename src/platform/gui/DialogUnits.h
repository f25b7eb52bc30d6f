#pragma once

// Dialog units, as Windows converts them: a horizontal unit is a quarter of
// the dialog font's average character width, a vertical unit an eighth of its
// character height, each coordinate converted on its own and rounded as
// MulDiv rounds.

#include <QFont>
#include <QRect>
#include <QSize>

#include "platform/WinTypes.h"
#include "platform/gui/DialogTemplate.h"

namespace plat {

// The dialog base units of a font, in pixels.
struct DialogBaseUnits {
    int cx = 0;  // average character width
    int cy = 0;  // character height
};

// The average width is Windows' own measure: the width of
// "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" divided by 26,
// plus one, halved (integer steps); the height is the font's height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// The Qt font of a template's font at the program's logical 96 dots per inch,
// with Windows faces mapped to installed ones.
QFont DialogFontOf(const DialogFont& font);

int DialogUnitsToPixelsX(int units, DialogBaseUnits base);
int DialogUnitsToPixelsY(int units, DialogBaseUnits base);
QRect DialogRectToPixels(const DlgRect& rect, DialogBaseUnits base);
QSize DialogSizeToPixels(DlgSize size, DialogBaseUnits base);

// MapDialogRect: each edge of a rectangle in dialog units to pixels.
RECT MapDialogRect(const RECT& rect, DialogBaseUnits base);

}  // namespace plat
