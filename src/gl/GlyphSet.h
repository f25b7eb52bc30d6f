#pragma once

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace GL {

class RenderContext;

// The glyphs of one font at one pixel size, rasterised with FreeType for
// every code point the program draws or measures (a code point the face
// lacks comes from another installed face that has it). Each glyph becomes a
// glBitmap in a display list of the font's context when first drawn there;
// elsewhere, and while another list is being compiled, the bitmap is drawn
// directly. A string therefore never calls a list that is not its glyph.
// A font turned by its escapement draws its glyphs turned by the nearest
// quarter turn counter-clockwise, the text running along the turned
// baseline (upward for 900).
class GlyphSet {
public:
    // Null when no installed face serves the description.
    static std::shared_ptr<GlyphSet> Create(const LOGFONT& lf, int pixelHeight, const RenderContext* owner);

    GlyphSet(const LOGFONT& lf, int pixelHeight, const RenderContext* owner, FT_Face face);
    GlyphSet(const GlyphSet&) = delete;
    GlyphSet& operator=(const GlyphSet&) = delete;

    // The advance of the text in pixels along its baseline, as drawing moves
    // the raster position.
    int Width(std::u32string_view text);
    // Draws the text at the current raster position, advancing it.
    void Draw(std::u32string_view text);
    // The owner context has gone: its list ids mean nothing any more.
    void ForgetLists();

private:
    struct Glyph {
        GLsizei width = 0;
        GLsizei rows = 0;
        GLfloat xOrigin = 0;
        GLfloat yOrigin = 0;
        GLfloat advance = 0;  // along the baseline
        GLfloat moveX = 0;    // the raster move of the advance, turned
        GLfloat moveY = 0;
        std::vector<GLubyte> bits;  // rows bottom-up, each padded to whole bytes
        GLuint list = 0;
    };

    Glyph& GlyphFor(char32_t codePoint);
    // The glyph as drawn: level, then turned.
    Glyph Rasterise(char32_t codePoint);
    Glyph RasteriseLevel(char32_t codePoint);
    static Glyph TurnedQuarter(const Glyph& level);
    static void DrawBitmap(const Glyph& glyph);

    LOGFONT m_description;
    int m_quarterTurns;
    int m_pixelHeight;
    const RenderContext* m_owner;
    FT_Face m_face;
    std::map<char32_t, Glyph> m_glyphs;
};

// The quarter turns counter-clockwise (0 to 3) nearest to an escapement in
// tenths of a degree.
int QuarterTurns(LONG escapement);

// Moves the raster position by (dx, dy) window pixels without drawing.
void MoveRasterPos(GLfloat dx, GLfloat dy);

// The code points of UTF-8 text; each ill-formed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace GL
