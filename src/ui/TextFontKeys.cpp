/*
 * Builds the OpenGL text routines' default font from the desktop's title font. InitDefaultTextFont
 * copies the Qt font into a LOGFONT with a negative pixel height. TextFontFromCaption then
 * converts that height at the screen's resolution before the font is stored.
 */
#include "ui/TextFontKeys.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gl/FontCache.h"

namespace {

constexpr int kStandardPixelsPerInch = 96;

}  // namespace

LOGFONT TextFontFromCaption(const LOGFONT& captionFont, int pixelsPerInch) {
    if (pixelsPerInch <= 0) {
        pixelsPerInch = kStandardPixelsPerInch;
    }
    LOGFONT font = captionFont;
    font.lfHeight = -GL::PixelsToPoints(captionFont.lfHeight, pixelsPerInch);
    return font;
}

void InitDefaultTextFont() {
    const QFont caption = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int pixelsPerInch =
        screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : kStandardPixelsPerInch;

    LOGFONT captionFont{};
    // A pixel-sized font keeps its size. A point size is converted at the screen's resolution, so
    // 9 points at 96 gives -12.
    captionFont.lfHeight = caption.pixelSize() > 0
                               ? -caption.pixelSize()
                               : static_cast<LONG>(-std::lround(caption.pointSizeF() * pixelsPerInch / 72.0));
    captionFont.lfWeight = caption.weight();
    captionFont.lfItalic = caption.italic() ? 1 : 0;
    captionFont.lfUnderline = caption.underline() ? 1 : 0;
    captionFont.lfStrikeOut = caption.strikeOut() ? 1 : 0;
    // Cut to the field at a character boundary.
    const QByteArray face = caption.family().toUtf8();
    // One byte is held back for the terminating zero, which the zero-initialised struct already
    // holds.
    qsizetype length = std::min<qsizetype>(face.size(), LF_FACESIZE - 1);
    // A cut inside a multi-byte character backs up to that character's first byte. For a
    // three-byte character at bytes 30 to 32, a cut at 31 becomes 30.
    while (length > 0 && length < face.size() && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(captionFont.lfFaceName, face.constData(), static_cast<std::size_t>(length));
    GL::FontCache::DefaultFont = TextFontFromCaption(captionFont, pixelsPerInch);
}
