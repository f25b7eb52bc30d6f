#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include <map>
#include <string>
#include <utility>

#include "platform/WinTypes.h"

namespace GL {

// The FreeType faces of the installed fonts, found through fontconfig by a
// font description (Windows face names map to metric-compatible faces).
// Process-wide; faces stay open until the process ends.
class FaceLibrary {
public:
    static FaceLibrary& Instance();

    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;

    // The best installed face for the description's face name, weight and
    // slant; null when none can be opened.
    FT_Face Match(const LOGFONT& lf);
    // A face of the same style that has a glyph for the code point; null
    // when no installed font has one.
    FT_Face MatchCovering(const LOGFONT& lf, char32_t codePoint);

private:
    FaceLibrary();
    ~FaceLibrary();

    FT_Face Find(FcPattern* pattern);

    FT_Library m_library = nullptr;
    FcConfig* m_config = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> m_faces;
};

}  // namespace GL
