#include "platform/gui/QtFonts.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/GdiObjects.h"

namespace plat {
namespace {

// Windows faces and the installed faces with the same metrics (or, where
// none is installed, the closest in shape).
struct FaceMapping {
    std::string_view windowsFace;
    const char* installedFace;
};

constexpr FaceMapping kFaces[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

constexpr const char* kDefaultFace = "Liberation Sans";
constexpr const char* kFallbackFace = "DejaVu Sans";

bool SameFaceName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

QString MappedFaceName(const char* windowsFace) {
    const std::string_view face(windowsFace, windowsFace ? strnlen(windowsFace, LF_FACESIZE) : 0);
    if (face.empty()) {
        return QString::fromLatin1(kDefaultFace);
    }
    for (const FaceMapping& mapping : kFaces) {
        if (SameFaceName(face, mapping.windowsFace)) {
            return QString::fromLatin1(mapping.installedFace);
        }
    }
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
}

QFont MakeQFont(const LOGFONT& pointFont, int dpi) {
    QFont font;
    font.setFamilies({MappedFaceName(pointFont.lfFaceName), QString::fromLatin1(kDefaultFace),
                      QString::fromLatin1(kFallbackFace)});
    font.setPixelSize(PointFontPixelHeight(pointFont.lfHeight, dpi));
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
