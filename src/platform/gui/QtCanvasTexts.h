#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QRect>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace plat {

// A text's glyphs laid out once: the runs placed from the origin of the
// text's baseline, and the pixels they paint about the top left corner of
// the text's cell (none where they reach too far to be measured).
struct KeptGlyphs {
    QList<QGlyphRun> runs;
    std::optional<QRect> ink;
};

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
