/*
 * Implements DrawContext's text calls by passing its own BitmapFont copy, resolved through
 * FontCache, to the shared text routines.
 */
#include "gl/DrawContext.h"
#include "gl/FontCache.h"

namespace GL {

LOGFONT DrawContext::SelectFont(const LOGFONT& lf) {
    const LOGFONT previous = m_fontDescription;
    m_fontDescription = lf;
    m_font = FontCache::Select(lf, m_target);
    return previous;
}

// These setters change only this context's copy, and the cached font keeps its own values; that is
// why SelectFont brings the font's colours and mode back.
COLORREF DrawContext::SetTextAttrA(COLORREF c) {
    const COLORREF previous = m_font.textColor;
    m_font.textColor = c;
    return previous;
}

int DrawContext::SetTextAttrB(int mode) {
    const int previous = m_font.backgroundMode;
    m_font.backgroundMode = mode;
    return previous;
}

void DrawContext::TextOut(int x, int y, std::string_view text) {
    TextOutAt(m_font, x, y, text);
}

SIZE DrawContext::GetTextExtent(std::string_view text) const {
    return GL::GetTextExtent(m_font, text, false);
}

void DrawContext::DrawText(std::string_view text, RECT r, unsigned format) {
    DrawTextInRect(m_font, text, r, format, this);
}

}  // namespace GL
