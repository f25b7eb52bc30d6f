/*
 * Finds and opens installed font faces. A description becomes a fontconfig pattern, fontconfig's
 * substitution and matching pick a font file and face index, and FreeType opens that face. Opened
 * faces are cached by file and index, so every later match to the same face returns the same
 * shared FT_Face.
 */
#include "gl/FaceLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/FontFaces.h"

namespace GL {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern PatternOf(const LOGFONT& lf) {
    Pattern pattern(FcPatternCreate());
    const std::string family =
        plat::InstalledFaceName(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
    // Families are listed in order of preference: the mapped face name first, then the default
    // installed face as a fallback.
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(plat::kDefaultInstalledFace));
    // A weight of 0 or below becomes FW_NORMAL, and anything above 1000 is capped. The result is
    // then converted from the OpenType scale, so 700 becomes fontconfig's bold.
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    return pattern;
}

}  // namespace

FaceLibrary& FaceLibrary::Instance() {
    static FaceLibrary library;
    return library;
}

FaceLibrary::FaceLibrary() {
    // Find returns null for every request while either member is null.
    FT_Init_FreeType(&m_library);
    m_config = FcInitLoadConfigAndFonts();
}

FaceLibrary::~FaceLibrary() {
    for (const auto& [file, face] : m_faces) {
        FT_Done_Face(face);
    }
    FT_Done_FreeType(m_library);
    FcConfigDestroy(m_config);
}

FT_Face FaceLibrary::Match(const LOGFONT& lf) {
    return Find(PatternOf(lf).get());
}

FT_Face FaceLibrary::MatchCovering(const LOGFONT& lf, char32_t codePoint) {
    const Pattern pattern = PatternOf(lf);
    // The pattern takes its own copy of the charset, so the set can be destroyed at once. The best
    // match may still lack the code point, hence the glyph-index check on the result.
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codePoint);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    const FT_Face face = Find(pattern.get());
    return face && FT_Get_Char_Index(face, codePoint) != 0 ? face : nullptr;
}

FT_Face FaceLibrary::Find(FcPattern* pattern) {
    if (!m_library || !m_config) {
        return nullptr;
    }
    // Both substitutions must run before FcFontMatch; they edit the caller's pattern in place.
    FcConfigSubstitute(m_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(m_config, pattern, &result));
    FcChar8* file = nullptr;
    int index = 0;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return nullptr;
    }
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // The file name is copied before match is destroyed on return. A face that fails to open is
    // not cached, so it is tried again next time.
    const auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
    if (const auto found = m_faces.find(key); found != m_faces.end()) {
        return found->second;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, key.first.c_str(), index, &face) != 0) {
        return nullptr;
    }
    m_faces.emplace(key, face);
    return face;
}

}  // namespace GL
