/*
 * Turns a font description into 1-bit glyph bitmaps and draws them with glBitmap. Each code point
 * is rasterised once by FreeType in monochrome, widened with underline and strike-out strokes,
 * turned by the font's quarter turns and cached. Draw compiles a glyph into a display list the
 * first time its owning context is current and no list is being compiled, then calls the lists in
 * batches. After ForgetLists, the set only draws bitmaps directly.
 */
#include "gl/GlyphSet.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

#include FT_TRUETYPE_TABLES_H

#include "gl/FaceLibrary.h"
#include "gl/RenderContext.h"

namespace GL {
namespace {

// Rows of the line drawn through every glyph of an underlined or struck-out
// font, from bottom (inclusive) to top (exclusive), in pixels above the
// baseline.
struct Stroke {
    int bottom;
    int top;
};

int ToPixels(FT_Pos value26dot6) {
    return static_cast<int>(std::lround(static_cast<double>(value26dot6) / 64.0));
}

std::vector<Stroke> StrokesOf(const LOGFONT& lf, FT_Face face) {
    std::vector<Stroke> strokes;
    if (!(lf.lfUnderline || lf.lfStrikeOut) || !FT_IS_SCALABLE(face)) {
        return strokes;
    }
    // y_scale belongs to the face's current size, so RasteriseLevel sets the pixel size before
    // calling this.
    const FT_Fixed scale = face->size->metrics.y_scale;
    const int thickness = std::max(1, ToPixels(FT_MulFix(face->underline_thickness, scale)));
    if (lf.lfUnderline) {
        // underline_position is the bar's centre. A position of -2 with thickness 2 gives top -1
        // and bottom -3, covering rows -3 and -2.
        const int top = ToPixels(FT_MulFix(face->underline_position, scale)) + thickness / 2;
        strokes.push_back({top - thickness, top});
    }
    if (lf.lfStrikeOut) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const int top = os2 != nullptr ? ToPixels(FT_MulFix(os2->yStrikeoutPosition, scale))
                                       : ToPixels(face->size->metrics.ascender) / 3;
        strokes.push_back({top - thickness, top});
    }
    return strokes;
}

bool IsControl(char32_t codePoint) {
    return codePoint < 0x20 || codePoint == 0x7F;
}

bool BitSet(const std::vector<GLubyte>& bits, int rowBytes, int column, int row) {
    // Rows are rowBytes bytes long, with the leftmost column in the most significant bit: column
    // 10 is byte 1, mask 0x20.
    return (bits[static_cast<std::size_t>(row) * rowBytes + column / 8] & (0x80 >> (column % 8))) != 0;
}

void SetBit(std::vector<GLubyte>& bits, int rowBytes, int column, int row) {
    bits[static_cast<std::size_t>(row) * rowBytes + column / 8] |= static_cast<GLubyte>(0x80 >> (column % 8));
}

}  // namespace

std::shared_ptr<GlyphSet> GlyphSet::Create(const LOGFONT& lf, int pixelHeight, const RenderContext* owner) {
    const FT_Face face = FaceLibrary::Instance().Match(lf);
    if (!face) {
        return nullptr;
    }
    return std::make_shared<GlyphSet>(lf, pixelHeight, owner, face);
}

GlyphSet::GlyphSet(const LOGFONT& lf, int pixelHeight, const RenderContext* owner, FT_Face face)
    : m_description(lf),
      m_quarterTurns(QuarterTurns(lf.lfEscapement)),
      m_pixelHeight(pixelHeight),
      m_owner(owner),
      m_face(face) {}

int GlyphSet::Width(std::u32string_view text) {
    int width = 0;
    for (const char32_t codePoint : text) {
        // Glyphs not yet cached are rasterised on the way. A turned glyph still adds its level
        // advance.
        width += static_cast<int>(GlyphFor(codePoint).advance);
    }
    return width;
}

void GlyphSet::Draw(std::u32string_view text) {
    // Lists are made and called only while the owner is set, is the current context and is live.
    // GL_LIST_INDEX is non-zero while a list is being compiled, for instance inside a
    // ListCompileScope.
    const bool ownContext = m_owner != nullptr && CurrentContext() == m_owner && m_owner->IsCurrent();
    GLint compiling = 0;
    if (ownContext) {
        glGetIntegerv(GL_LIST_INDEX, &compiling);
    }
    std::vector<GLuint> lists;
    const auto callLists = [&lists] {
        if (lists.empty()) {
            return;
        }
        // The list ids are absolute, so the base is set to 0 here, and the caller's base is
        // restored afterwards.
        glPushAttrib(GL_LIST_BIT);
        glListBase(0);
        glCallLists(static_cast<GLsizei>(lists.size()), GL_UNSIGNED_INT, lists.data());
        glPopAttrib();
        lists.clear();
    };
    for (const char32_t codePoint : text) {
        Glyph& glyph = GlyphFor(codePoint);
        // A list cannot be made while another one is being compiled.
        if (ownContext && glyph.list == 0 && compiling == 0) {
            glyph.list = glGenLists(1);
            glNewList(glyph.list, GL_COMPILE);
            DrawBitmap(glyph);
            glEndList();
        }
        // Pending lists are flushed before a glyph without a list is drawn directly, so glyphs
        // reach the raster in text order. While an outer list is compiling, these calls are
        // recorded into it.
        if (ownContext && glyph.list != 0) {
            lists.push_back(glyph.list);
        } else {
            callLists();
            DrawBitmap(glyph);
        }
    }
    callLists();
}

void GlyphSet::ForgetLists() {
    // No list is deleted here; the ids are only dropped, and later glyphs are drawn as bitmaps.
    m_owner = nullptr;
    for (auto& [codePoint, glyph] : m_glyphs) {
        glyph.list = 0;
    }
}

GlyphSet::Glyph& GlyphSet::GlyphFor(char32_t codePoint) {
    if (const auto found = m_glyphs.find(codePoint); found != m_glyphs.end()) {
        return found->second;
    }
    return m_glyphs.emplace(codePoint, Rasterise(codePoint)).first->second;
}

GlyphSet::Glyph GlyphSet::Rasterise(char32_t codePoint) {
    Glyph glyph = RasteriseLevel(codePoint);
    for (int turn = 0; turn < m_quarterTurns; ++turn) {
        glyph = TurnedQuarter(glyph);
    }
    return glyph;
}

GlyphSet::Glyph GlyphSet::TurnedQuarter(const Glyph& level) {
    // About the origin: a point (x, y) from it goes to (-y, x), so the
    // bitmap's column c of row r becomes row c of column rows - 1 - r.
    Glyph turned;
    turned.width = level.rows;
    turned.rows = level.width;
    // A level glyph 3 wide and 5 rows high with origin (1, 2) becomes 5 wide and 3 rows high with
    // origin (3, 1). The advance stays the same, so Width still measures along the run, while the
    // move (advance, 0) becomes (0, advance).
    turned.xOrigin = static_cast<GLfloat>(level.rows) - level.yOrigin;
    turned.yOrigin = level.xOrigin;
    turned.advance = level.advance;
    turned.moveX = -level.moveY;
    turned.moveY = level.moveX;
    const int levelBytes = (level.width + 7) / 8;
    const int turnedBytes = (turned.width + 7) / 8;
    turned.bits.assign(static_cast<std::size_t>(turnedBytes) * turned.rows, 0);
    for (int r = 0; r < level.rows; ++r) {
        for (int c = 0; c < level.width; ++c) {
            if (BitSet(level.bits, levelBytes, c, r)) {
                SetBit(turned.bits, turnedBytes, level.rows - 1 - r, c);
            }
        }
    }
    return turned;
}

GlyphSet::Glyph GlyphSet::RasteriseLevel(char32_t codePoint) {
    Glyph glyph;
    if (IsControl(codePoint)) {
        return glyph;
    }
    // Faces are shared between sizes.
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(m_pixelHeight));
    const std::vector<Stroke> strokes = StrokesOf(m_description, m_face);
    FT_Face face = m_face;
    if (FT_Get_Char_Index(face, codePoint) == 0) {
        // Without any face that has it, the face's own missing-glyph box.
        if (const FT_Face covering = FaceLibrary::Instance().MatchCovering(m_description, codePoint)) {
            face = covering;
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_pixelHeight));
        }
    }
    // A failed load gives an empty glyph that does not move the raster position.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codePoint), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        return glyph;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int advance = ToPixels(slot->advance.x);
    const int left = slot->bitmap_left;
    const int top = slot->bitmap_top;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);

    // The box of the ink and the strokes, x to the right and y up from the
    // origin on the baseline.
    int x0 = width > 0 ? left : 0;
    int x1 = width > 0 ? left + width : 0;
    int y0 = rows > 0 ? top - rows : 0;
    int y1 = rows > 0 ? top : 0;
    // Strokes run from x 0 to the advance, so those of neighbouring glyphs join. For example, ink
    // from x 1 to 7 and y 0 to 9, an underline at rows -3 to -1 and an advance of 8 give a box 8
    // wide and 12 rows high with origin (0, 3).
    for (const Stroke& stroke : strokes) {
        x0 = std::min(x0, 0);
        x1 = std::max(x1, advance);
        y0 = std::min(y0, stroke.bottom);
        y1 = std::max(y1, stroke.top);
    }
    glyph.width = x1 - x0;
    glyph.rows = y1 - y0;
    glyph.xOrigin = static_cast<GLfloat>(-x0);
    glyph.yOrigin = static_cast<GLfloat>(-y0);
    glyph.advance = static_cast<GLfloat>(advance);
    glyph.moveX = glyph.advance;
    const int rowBytes = (glyph.width + 7) / 8;
    glyph.bits.assign(static_cast<std::size_t>(rowBytes) * glyph.rows, 0);
    const auto set = [&](int x, int y) { SetBit(glyph.bits, rowBytes, x - x0, y - y0); };
    // Only monochrome bitmaps are copied; any other pixel mode leaves the ink empty. FreeType's
    // rows run top down and glBitmap's bottom up, so source row r lands at height top - 1 - r.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (int r = 0; r < rows; ++r) {
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
            for (int c = 0; c < width; ++c) {
                if (source[c / 8] & (0x80 >> (c % 8))) {
                    set(left + c, top - 1 - r);
                }
            }
        }
    }
    for (const Stroke& stroke : strokes) {
        for (int y = stroke.bottom; y < stroke.top; ++y) {
            for (int x = 0; x < advance; ++x) {
                set(x, y);
            }
        }
    }
    return glyph;
}

void GlyphSet::DrawBitmap(const Glyph& glyph) {
    // Unpacking is set to tightly packed rows, most significant bit first, to match the layout
    // built above; the caller's pixel-store state is restored afterwards.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    if (glyph.bits.empty()) {
        MoveRasterPos(glyph.moveX, glyph.moveY);
    } else {
        glBitmap(glyph.width, glyph.rows, glyph.xOrigin, glyph.yOrigin, glyph.moveX, glyph.moveY,
                 glyph.bits.data());
    }
    glPopClientAttrib();
}

int QuarterTurns(LONG escapement) {
    // Escapement is in tenths of a degree. It is rounded to the nearest quarter turn and brought
    // into the range 0 to 3: 450 gives 1, -900 gives 3 and 3600 gives 0.
    const long turns = std::lround(static_cast<double>(escapement) / 900.0) % 4;
    return static_cast<int>(turns < 0 ? turns + 4 : turns);
}

void MoveRasterPos(GLfloat dx, GLfloat dy) {
    // An empty bitmap with a null pointer is refused while a display list
    // is compiled (Mesa records it as out of memory and drops the move).
    static const GLubyte kNoBits = 0;
    glBitmap(0, 0, 0, 0, dx, dy, &kNoBits);
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string codePoints;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // U8_NEXT moves past one sequence and gives a negative value for an ill-formed one, which
        // becomes U+FFFD.
        U8_NEXT(bytes, i, length, c);
        codePoints.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return codePoints;
}

}  // namespace GL
