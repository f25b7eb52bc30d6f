#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plat {

// Where a text's glyphs paint upright, about the top left corner of its
// cell: the runs of pixels each covers along a row, glyph after glyph in
// drawing order, read in that order and so kept in one block: a run's x, y
// and length (16 bits each), then the coverage of each of its pixels.
struct GlyphCoverage {
    struct Run {
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::int16_t length = 0;
    };
    std::vector<uchar> runs;
};

// A text's glyphs laid out once: the runs placed from the origin of the
// text's baseline, and the pixels they paint about the top left corner of
// the text's cell (none where they reach too far to be measured). Where
// the raster engine blends each glyph into the pixels by its coverage, as
// BlendGlyphs does, also the glyphs' coverage.
struct KeptGlyphs {
    QList<QGlyphRun> runs;
    std::optional<QRect> ink;
    std::optional<GlyphCoverage> coverage;
    // The coverage turned by one, two and three quarter turns about the
    // cell's corner, measured when first asked for.
    struct Turned {
        bool measured = false;
        std::optional<GlyphCoverage> coverage;
    };
    std::array<Turned, 3> turned;
};

// The coverage blended into 32-bit pixels (perLine of them a row) in the
// colour, as the raster engine draws an upright text in a solid colour,
// with the text's cell at `cell`; only pixels within `writable` change.
void BlendGlyphs(const GlyphCoverage& coverage, QPoint cell, QRgb color, QRgb* pixels, qsizetype perLine,
                 const QRect& writable);

// Pixels with premultiplied alpha laid over others, source over, as the
// raster engine blends them.
void BlendPixels(const QRgb* source, QRgb* target, int count);

// What the canvases of a thread measured and drew in one font, kept for the
// next draws: a label is shaped for its width, and laid out into glyphs,
// once rather than at every draw and measure. Kept within bounds by starting
// afresh.
class CanvasTexts {
public:
    // The store of the font's key on this thread.
    static CanvasTexts& Of(const QFont& font);

    explicit CanvasTexts(const QFont& font);
    CanvasTexts(const CanvasTexts&) = delete;
    CanvasTexts& operator=(const CanvasTexts&) = delete;

    // The text's advance as one line.
    int Width(std::string_view text);
    // The text's glyphs as the painter draws the text from a point on its
    // baseline; none where the painter lays the text out itself: control
    // characters and right-to-left scripts, which it orders and breaks its
    // own way, and fonts drawing lines along the text.
    const KeptGlyphs* Glyphs(std::string_view text);
    // The coverage of the text's glyphs turned counterclockwise by the
    // escapement (tenths of a degree) as a canvas turns a text about its
    // cell's corner, for quarter turns; none for other turns and where the
    // glyphs do not blend as BlendGlyphs does.
    const GlyphCoverage* TurnedCoverage(std::string_view text, int escapement);
    static constexpr std::array<int, 3> kQuarterTurns = {900, 1800, 2700};

    static constexpr std::size_t kKept = 4096;

private:
    struct Entry {
        std::optional<int> width;
        bool laidOut = false;  // whether glyphs was worked out
        std::optional<KeptGlyphs> glyphs;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    Entry& EntryOf(std::string_view text);

    QFont m_font;
    QFontMetrics m_metrics;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> m_entries;
    std::pair<const std::string, Entry>* m_last = nullptr;  // the entry last asked for
};

}  // namespace plat
