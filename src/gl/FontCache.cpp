/*
 * Keeps, for each rendering context, a map from MakeKey's text to a BitmapFont. Select returns a
 * cached copy or builds a new font. The pixel height comes from tenths of a point and the
 * context's resolution, width and line gap are fixed fractions of it, and the glyphs come from
 * GlyphSet::Create. ForgetContext drops a context's whole map.
 */
#include "gl/FontCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "gl/GlyphSet.h"
#include "gl/RenderContext.h"
#include "foundation/DebugTrace.h"
#include "platform/GdiObjects.h"

namespace GL {
namespace {

// A height of 0 asks for the default size; a larger one than
// plat::kMaxPointFontTenths gets that one.
constexpr int kDefaultTenths = 120;

std::map<const RenderContext*, std::map<std::string, BitmapFont>>& Fonts() {
    static std::map<const RenderContext*, std::map<std::string, BitmapFont>> fonts;
    return fonts;
}

}  // namespace

BitmapFont FontCache::Select(const LOGFONT& lf, const RenderContext* rc) {
    const std::string key = MakeKey(lf);
    if (const BitmapFont* stored = Find(key, rc)) {
        return *stored;
    }
    BitmapFont font;
    font.description = lf;
    // Negative heights count by magnitude, taken in 64 bits so the most negative LONG cannot
    // overflow. A null context measures at 96 pixels per inch, and its fonts are stored under the
    // null key.
    const int tenths = lf.lfHeight == 0
                           ? kDefaultTenths
                           : static_cast<int>(std::min<std::int64_t>(std::abs(std::int64_t{lf.lfHeight}),
                                                                     plat::kMaxPointFontTenths));
    font.height = PointsToPixels(tenths, rc ? rc->PixelsPerInch() : 96);
    // A height of 16 gives an average width of 8 (8.8 truncated) and a line gap of 3 (3.2
    // truncated).
    font.averageWidth = static_cast<int>(font.height * 0.55);
    font.lineGap = static_cast<int>(font.height * 0.2);
    // A zero pixel height gets no glyphs, and such a font is returned but never stored.
    font.glyphs = font.height > 0 ? GlyphSet::Create(lf, font.height, rc) : nullptr;
    if (font.glyphs) {
        Fonts()[rc][key] = font;
        DebugTrace("Successfully created the font %s\n", key.c_str());
    }
    return font;
}

const BitmapFont* FontCache::Find(const std::string& key, const RenderContext* rc) {
    const auto context = Fonts().find(rc);
    if (context == Fonts().end()) {
        return nullptr;
    }
    const auto font = context->second.find(key);
    return font == context->second.end() ? nullptr : &font->second;
}

std::string FontCache::MakeKey(const LOGFONT& lf) {
    // The face may fill its field without a terminating NUL.
    std::string key(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    key += std::to_string(lf.lfHeight);
    key += std::to_string(lf.lfWeight);
    key += lf.lfItalic ? '1' : '0';
    key += lf.lfUnderline ? '1' : '0';
    key += lf.lfStrikeOut ? '1' : '0';
    // A turned font's glyphs are other bitmaps than a level one's.
    if (const int turns = QuarterTurns(lf.lfEscapement); turns != 0) {
        key += '@';
        key += std::to_string(turns * 900);
    }
    return key;
}

void FontCache::ForgetContext(const RenderContext& rc) {
    const auto context = Fonts().find(&rc);
    if (context == Fonts().end()) {
        return;
    }
    // Copies of these fonts may live on in drawing contexts.
    for (auto& [key, font] : context->second) {
        font.glyphs->ForgetLists();
    }
    Fonts().erase(context);
}

}  // namespace GL
