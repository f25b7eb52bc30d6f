/*
 * Draws UTF-8 text with a font's glyph set at window pixel positions, y counted downwards, and
 * measures it. Text is cut into lines by SplitLines, and each line is measured with LineWidth.
 * DrawTextInRect places those lines bottom-up inside a rectangle, with optional background,
 * alignment and clipping. Every drawing path sets the text colour before the raster position,
 * because glRasterPos takes the current colour as the raster colour.
 */
#include "gl/BitmapFont.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "gl/CurrentColor.h"
#include "gl/DrawContext.h"
#include "gl/GlyphSet.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"

namespace GL {

void BitmapFont::SetRasterPos(int x, int y) const {
    const RenderContext* context = CurrentContext();
    if (!context) {
        return;
    }
    const int b = context->GetViewport().bottom;
    // Start from a point that is surely inside the window and move there
    // with an empty bitmap: a move may leave the window, a position may not.
    glRasterPos2i(x + 50, b - 1);
    // If x + 50 lies inside the window, the start is valid: step back 50 columns. Otherwise start
    // at column 0 and move the whole x. With b = 400 and y = 100, the vertical move is 299.
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (valid) {
        MoveRasterPos(-50, static_cast<GLfloat>((b - 1) - y));
    } else {
        glRasterPos2i(0, b - 1);
        MoveRasterPos(static_cast<GLfloat>(x), static_cast<GLfloat>((b - 1) - y));
    }
}

void BitmapFont::DrawChars(int x, int y, std::string_view text) const {
    if (text.empty() || !glyphs) {
        return;
    }
    // Must come before SetRasterPos, which latches the current colour for the bitmaps.
    ColorOf(textColor);
    SetRasterPos(x, y);
    glyphs->Draw(DecodeUtf8(text));
}

int BitmapFont::LineWidth(std::string_view line) const {
    return glyphs ? glyphs->Width(DecodeUtf8(line)) : 0;
}

void TextOutAt(const BitmapFont& font, int x, int y, std::string_view text) {
    font.DrawChars(x, y, text);
}

std::vector<std::string> SplitLines(std::string_view text, char delimiter) {
    std::vector<std::string> lines;
    // Each pass takes the text up to the next delimiter and drops it along with that delimiter;
    // npos takes the rest. For example, "a\n\nb\n" gives "a", "", "b".
    while (!text.empty()) {
        const std::size_t end = text.find(delimiter);
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

SIZE GetTextExtent(const BitmapFont& font, std::string_view text, bool sum) {
    const std::vector<std::string> lines = SplitLines(text, '\n');
    LONG width = 0;
    for (const std::string& line : lines) {
        const LONG lineWidth = font.LineWidth(line);
        width = sum ? width + lineWidth : std::max(width, lineWidth);
    }
    const auto count = static_cast<LONG>(lines.size());
    // With height 12 and lineGap 2, three lines are 42 high and one line is 12 high.
    return SIZE{width, count > 1 ? (font.height + font.lineGap) * count : font.height};
}

void DrawTextInRect(const BitmapFont& font, std::string_view text, RECT r, unsigned format, DrawContext* dc) {
    const bool singleLine = (format & kDtSingleLine) != 0;
    std::vector<std::string> lines = SplitLines(text, '\n');
    if (singleLine && lines.size() > 1) {
        // One line: the parts follow each other rather than overprint.
        std::string joined;
        for (const std::string& line : lines) {
            joined += line;
        }
        lines.assign(1, joined);
    }
    // Measures the original text; with singleLine the widths are summed to match the joined line.
    const SIZE extent = GetTextExtent(font, text, singleLine);
    // The last line's baseline starts at the rectangle's lower edge, whichever of top or bottom is
    // larger.
    int y = std::max(r.top, r.bottom);
    if (format & kDtVCenter) {
        // With top 0, bottom 100 and cy 28, y is 64.
        y = (r.top + r.bottom) / 2 + extent.cy / 2;
    }
    // The scissor scope lives to the end of the function, so it clips every line drawn below.
    std::optional<ScissorScope> clip;
    if ((format & kDtEndEllipsis) && CurrentContext()) {
        clip.emplace(r, CurrentContext()->GetViewport());
    }
    if (font.backgroundMode != 1 && dc) {
        const RECT block{r.left, y, r.left + extent.cx, y - extent.cy};
        dc->FillRect(&block, Color::FromColorRef(font.backgroundColor));
        PushLayer();
    }
    ColorOf(font.textColor);
    PushLayer();
    // Lines are drawn from last to first, moving y up one pitch each time.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const int width = font.LineWidth(*line);
        int x = r.left;
        if (format & kDtRight) {
            x = r.right - width;
        } else if (format & kDtCenter) {
            // With left 0, right 100 and width 30, x is 35.
            x = (r.left + r.right) / 2 - width / 2;
        }
        if (font.glyphs && !line->empty()) {
            // The baseline sits lineGap above the bottom of its line pitch.
            font.SetRasterPos(x, y - font.lineGap);
            font.glyphs->Draw(DecodeUtf8(*line));
        }
        y -= font.height + font.lineGap;
    }
}

int PointsToPixels(int tenths, int dpi) {
    // 120 tenths at 96 dpi: MulDiv gives 160, and dividing by 10 gives 16 pixels.
    return MulDiv(tenths, dpi, 72) / 10;
}

int PixelsToPoints(int pixels, int dpi) {
    // 16 pixels at 96 dpi gives 16 × 72 / 96 × 10 = 120 tenths.
    return static_cast<int>(std::lround(pixels * 72.0 / dpi * 10.0));
}

}  // namespace GL
