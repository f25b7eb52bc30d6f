/*
 * Turns a point font in GDI's form into a QFont. The Windows face name becomes an installed
 * family, with the default and fallback installed faces queued behind it. The height becomes a
 * pixel size at the given dots per inch. Weight, italics, underline and strike-out carry over, and
 * non-antialiased quality turns antialiasing off.
 */
#include "platform/gui/QtFonts.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/FontFaces.h"
#include "platform/GdiObjects.h"

namespace plat {

QString MappedFaceName(const char* windowsFace) {
    // The face array is read up to LF_FACESIZE characters, so a name with no terminator still
    // stops at the end of the array; a null pointer gives an empty name.
    const std::string_view face(windowsFace, windowsFace ? strnlen(windowsFace, LF_FACESIZE) : 0);
    return QString::fromStdString(InstalledFaceName(face));
}

QFont MakeQFont(const LOGFONT& pointFont, int dpi) {
    QFont font;
    font.setFamilies({MappedFaceName(pointFont.lfFaceName), QString::fromLatin1(kDefaultInstalledFace),
                      QString::fromLatin1(kFallbackInstalledFace)});
    font.setPixelSize(PointFontPixelHeight(pointFont.lfHeight, dpi));
    // FW_DONTCARE asks for no particular weight and becomes FW_NORMAL; any other value is clamped
    // to 1..1000 before it is cast to QFont::Weight.
    const int weight =
        pointFont.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(pointFont.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(pointFont.lfItalic != 0);
    font.setUnderline(pointFont.lfUnderline != 0);
    font.setStrikeOut(pointFont.lfStrikeOut != 0);
    // GDI adds advance widths without kerning, so measures add up.
    font.setKerning(false);
    if (pointFont.lfQuality == NONANTIALIASED_QUALITY) {
        font.setStyleStrategy(QFont::NoAntialias);
    }
    return font;
}

}  // namespace plat
