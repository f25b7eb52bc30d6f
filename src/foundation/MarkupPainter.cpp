#include "foundation/MarkupPainter.h"

#include "foundation/MarkupText.h"
#include "platform/TextMetrics.h"

namespace {

// Measures with the canvas's own fonts, so that the layout places pieces by
// the widths the canvas draws them with.
class CanvasTextMetrics final : public plat::TextMetrics {
public:
    explicit CanvasTextMetrics(plat::GdiCanvas& dc) : m_dc(dc) {}

    plat::FontMetrics Metrics(const LOGFONT& font) override {
        const LOGFONT previous = m_dc.SelectFont(font);
        const TEXTMETRIC metrics = m_dc.GetTextMetrics();
        m_dc.SelectFont(previous);
        return plat::FontMetrics{.height = metrics.tmHeight,
                                 .ascent = metrics.tmAscent,
                                 .descent = metrics.tmDescent,
                                 .averageCharWidth = metrics.tmAveCharWidth,
                                 .externalLeading = metrics.tmExternalLeading};
    }

    SIZE TextExtent(const LOGFONT& font, std::string_view text) override {
        const LOGFONT previous = m_dc.SelectFont(font);
        const SIZE extent = m_dc.GetTextExtent(text);
        m_dc.SelectFont(previous);
        return extent;
    }

private:
    plat::GdiCanvas& m_dc;
};

// Narrows the clip to the rectangle, as IntersectClipRect does. A polygon
// clip is kept as it is: every text is clipped to its own rectangle as well.
void IntersectClip(plat::GdiCanvas& dc, const RECT& rect) {
    const std::optional<plat::GdiRegion>& clip = dc.State().clip;
    if (!clip) {
        const plat::GdiRegion region(rect);
        dc.SelectClipRgn(&region);
    } else if (clip->IsRect()) {
        RECT common;
        IntersectRect(&common, &clip->Bounds(), &rect);
        const plat::GdiRegion region(common);
        dc.SelectClipRgn(&region);
    }
}

}  // namespace

void DrawMarkupText(plat::GdiCanvas& dc, RECT rect, std::string_view text, UINT alignment) {
    const int saved = dc.SaveDC();
    const plat::GdiState& state = dc.State();
    const int callerBkMode = state.bkMode;
    CanvasTextMetrics metrics(dc);
    const foundation::MarkupDrawing drawing = foundation::LayoutMarkupText(
        foundation::ParseMarkupText(text),
        foundation::MarkupCell{rect, alignment, state.font, state.textColor}, metrics);

    if (drawing.fill) {
        dc.FillSolidRect(drawing.fill->rect, drawing.fill->color);
    }
    for (const foundation::MarkupTextRun& run : drawing.texts) {
        const int runSaved = run.clip ? dc.SaveDC() : 0;
        if (run.clip) {
            IntersectClip(dc, *run.clip);
        }
        dc.SelectFont(run.font);
        dc.SetTextColor(run.color);
        // Set for every run: a transparent run must not leave the next one
        // without the caller's opaque cells.
        dc.SetBkMode(run.transparent ? TRANSPARENT : callerBkMode);
        RECT runRect = run.rect;
        // A cell's text is data: an "&" in a name shows as itself, never as
        // a mnemonic prefix.
        dc.DrawText(run.text, runRect, run.format | DT_NOPREFIX);
        if (run.clip) {
            dc.RestoreDC(runSaved);
        }
    }
    dc.RestoreDC(saved);
}
