#pragma once

#include <string>

#include "gl/BitmapFont.h"
#include "platform/WinTypes.h"

namespace GL {

class RenderContext;

// The bitmap fonts of every rendering context, one per key text, made on
// first selection and kept until their context goes. Fields that are not in
// the key (width, orientation, character set, precisions, quality, pitch and
// family, and the escapement beyond its nearest quarter turn) do not
// distinguish fonts: the first font made for a key serves every description
// with it. GUI thread only.
class FontCache {
public:
    // The cached font of lf for rc, or a new one. A font no installed face
    // serves is not kept, and the next selection tries again.
    static BitmapFont Select(const LOGFONT& lf, const RenderContext* rc);
    static BitmapFont SelectDefault(const RenderContext* rc) { return Select(DefaultFont, rc); }
    // The stored font of a key for rc, or null.
    static const BitmapFont* Find(const std::string& key, const RenderContext* rc);

    // Face name, decimal height (tenths of a point) and weight, then italic,
    // underline and strike-out as 0 or 1: "Arial120400000"; a turned font
    // adds "@" and its quarter turns in tenths of a degree: "Arial120400000@900".
    static std::string MakeKey(const LOGFONT& lf);

    // rc has gone: its fonts are dropped and their display lists forgotten.
    static void ForgetContext(const RenderContext& rc);

    // The default description, lfHeight in tenths of a point; set once at
    // start-up from the desktop's caption font.
    static inline LOGFONT DefaultFont{};
};

}  // namespace GL
