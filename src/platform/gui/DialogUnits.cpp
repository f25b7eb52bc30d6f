/*
 * Converts dialog units to pixels for a template's font. BaseUnitsOf measures the font once, and
 * every conversion then scales one coordinate on its own, by the width base over 4 or the height
 * base over 8.
 */
#include "platform/gui/DialogUnits.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstring>

#include "platform/gui/QtFonts.h"
#include "platform/gui/QtServices.h"

namespace plat {

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // For an alphabet 312 pixels wide this gives (312 / 26 + 1) / 2 = (12 + 1) / 2 = 6 pixels,
    // each division truncating.
    return DialogBaseUnits{(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

QFont DialogFontOf(const DialogFont& font) {
    LOGFONT logFont{};
    logFont.lfHeight = font.pointSize * 10;
    logFont.lfWeight = FW_NORMAL;
    // The zero-initialised face buffer keeps its last byte, so a face cut to LF_FACESIZE - 1 bytes
    // still ends in a null.
    const size_t length = std::min(font.face.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::memcpy(logFont.lfFaceName, font.face.data(), length);
    return MakeQFont(logFont, QtServices::kLogicalDpi);
}

int DialogUnitsToPixelsX(int units, DialogBaseUnits base) {
    // With a base width of 6, 10 units give 10 * 6 / 4 = 15 pixels.
    return MulDiv(units, base.cx, 4);
}

int DialogUnitsToPixelsY(int units, DialogBaseUnits base) {
    return MulDiv(units, base.cy, 8);
}

QRect DialogRectToPixels(const DlgRect& rect, DialogBaseUnits base) {
    return QRect(DialogUnitsToPixelsX(rect.x, base), DialogUnitsToPixelsY(rect.y, base),
                 DialogUnitsToPixelsX(rect.cx, base), DialogUnitsToPixelsY(rect.cy, base));
}

QSize DialogSizeToPixels(DlgSize size, DialogBaseUnits base) {
    return QSize(DialogUnitsToPixelsX(size.cx, base), DialogUnitsToPixelsY(size.cy, base));
}

// Right and bottom are edges, not sizes as in DialogRectToPixels, so each is scaled as a
// coordinate of its own.
RECT MapDialogRect(const RECT& rect, DialogBaseUnits base) {
    return RECT{DialogUnitsToPixelsX(rect.left, base), DialogUnitsToPixelsY(rect.top, base),
                DialogUnitsToPixelsX(rect.right, base), DialogUnitsToPixelsY(rect.bottom, base)};
}

}  // namespace plat
