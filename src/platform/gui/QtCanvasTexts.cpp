#include "platform/gui/QtCanvasTexts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QChar>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

namespace plat {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool PrintableAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Whether a run of glyphs draws the text as the painter does from a point:
// characters laid out left to right in one line, nothing the painter would
// break, reorder or leave out its own way.
bool LaysOutLeftToRight(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Other_Surrogate:
            case QChar::Other_NotAssigned:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
                return false;
            default:
                break;
        }
        switch (QChar::direction(c)) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirES:
            case QChar::DirET:
            case QChar::DirCS:
            case QChar::DirWS:
            case QChar::DirON:
            case QChar::DirNSM:
                break;
            default:
                return false;
        }
    }
    return true;
}

// The glyph runs of the text on one line, placed from the origin of its
// baseline.
QList<QGlyphRun> LayOut(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return {};
    }
    QList<QGlyphRun> runs = line.glyphRuns();
    const QPointF baseline(line.x(), line.y() + line.ascent());
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions) {
            position -= baseline;
        }
        run.setPositions(positions);
    }
    return runs;
}

// x's channels times a / 255, rounded as the raster engine rounds them.
QRgb ByteMul(QRgb x, uint a) {
    uint low = (x & 0xFF00FF) * a;
    low = ((low + ((low >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    uint high = ((x >> 8) & 0xFF00FF) * a;
    high = (high + ((high >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return high | low;
}

// The run drawn as a canvas draws a text from its cell's top left corner
// at origin: upright without a transform, turned by angle degrees about
// the corner.
void DrawFromCell(QPainter& painter, const QGlyphRun& run, QPoint origin, qreal angle, int ascent) {
    if (angle == 0) {
        painter.drawGlyphRun(QPointF(origin.x(), origin.y() + ascent), run);
        return;
    }
    painter.save();
    painter.translate(origin);
    painter.rotate(angle);
    painter.drawGlyphRun(QPointF(0, ascent), run);
    painter.restore();
}

// One glyph of a run drawn from a cell at origin of a black scratch image,
// white: on the raster engine a pixel's grey level is the glyph's coverage.
// Its runs, about the origin, added to the coverage, and the pixels it
// paints; false when it reaches the image's border.
bool MeasureGlyph(const QGlyphRun& run, qsizetype glyph, QImage& scratch, QPoint origin, qreal angle,
                  int ascent, GlyphCoverage& coverage, QRect& ink, bool& grey) {
    QGlyphRun one = run;
    one.setGlyphIndexes({run.glyphIndexes()[glyph]});
    one.setPositions({run.positions()[glyph]});
    scratch.fill(Qt::black);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(Qt::white);
        DrawFromCell(painter, one, origin, angle, ascent);
    }
    const QSize size = scratch.size();
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < size.width();) {
            if ((line[x] & 0xFFFFFF) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            const std::size_t header = coverage.runs.size();
            coverage.runs.resize(header + sizeof(GlyphCoverage::Run));
            for (; x < size.width() && (line[x] & 0xFFFFFF) != 0; ++x) {
                grey = grey && qRed(line[x]) == qBlue(line[x]) && qGreen(line[x]) == qBlue(line[x]);
                coverage.runs.push_back(static_cast<uchar>(qBlue(line[x])));
            }
            if (start == 0 || y == 0 || x == size.width() || y == size.height() - 1) {
                return false;
            }
            const QRect run(start - origin.x(), y - origin.y(), x - start, 1);
            constexpr int kLimit = std::numeric_limits<std::int16_t>::max();
            // Texts too big for the runs' fields are left to the painter.
            grey = grey &&
                   std::max({std::abs(run.left()), std::abs(run.top()), run.right(), run.width()}) < kLimit;
            const GlyphCoverage::Run fields{static_cast<std::int16_t>(run.left()),
                                            static_cast<std::int16_t>(run.top()),
                                            static_cast<std::int16_t>(run.width())};
            std::memcpy(coverage.runs.data() + header, &fields, sizeof fields);
            ink |= run;
        }
    }
    return true;
}

// Whether the coverage blended gives what the painter draws from the runs:
// the engine could blend otherwise (corrected for gamma, coloured glyphs),
// so a colour is drawn both ways over another.
bool BlendsAsThePainter(const QList<QGlyphRun>& runs, const GlyphCoverage& coverage, QSize size,
                        QPoint origin, qreal angle, int ascent) {
    constexpr QRgb kBackground = 0xFF5A7896;
    constexpr QRgb kColor = 0xFFC04020;
    QImage painted(size, QImage::Format_RGB32);
    painted.fill(kBackground);
    QImage blended = painted.copy();
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(QColor::fromRgb(kColor));
        for (const QGlyphRun& run : runs) {
            DrawFromCell(painter, run, origin, angle, ascent);
        }
    }
    BlendGlyphs(coverage, origin, kColor, reinterpret_cast<QRgb*>(blended.bits()),
                blended.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)), blended.rect());
    return painted == blended;
}

// What the runs' glyphs paint drawn from a cell at origin of an image of
// the given size, turned by angle degrees, measured one by one: the pixels
// about the origin (none when a glyph reaches the image's border) and the
// coverage where the glyphs blend as BlendGlyphs does.
struct MeasuredGlyphs {
    std::optional<QRect> ink;
    std::optional<GlyphCoverage> coverage;
};
MeasuredGlyphs MeasureGlyphs(const QList<QGlyphRun>& runs, QSize size, QPoint origin, qreal angle,
                             int ascent) {
    static thread_local QImage scratch;
    if (scratch.size() != size) {
        scratch = QImage(size, QImage::Format_RGB32);
    }
    GlyphCoverage coverage;
    QRect ink;
    bool grey = true;
    for (const QGlyphRun& run : runs) {
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            if (!MeasureGlyph(run, i, scratch, origin, angle, ascent, coverage, ink, grey)) {
                return {};
            }
        }
    }
    MeasuredGlyphs measured{ink, std::nullopt};
    if (grey && BlendsAsThePainter(runs, coverage, size, origin, angle, ascent)) {
        measured.coverage = std::move(coverage);
    }
    return measured;
}

}  // namespace

CanvasTexts& CanvasTexts::Of(const QFont& font) {
    static thread_local std::map<QString, CanvasTexts> stores;
    return stores.try_emplace(font.key(), font).first->second;
}

CanvasTexts::CanvasTexts(const QFont& font) : m_font(font), m_metrics(font) {}

CanvasTexts::Entry& CanvasTexts::EntryOf(std::string_view text) {
    // A label is measured, laid out and drawn in a row: one search for all.
    if (m_last != nullptr && m_last->first == text) {
        return m_last->second;
    }
    auto found = m_entries.find(text);
    if (found == m_entries.end()) {
        if (m_entries.size() >= kKept) {
            m_entries.clear();
        }
        found = m_entries.try_emplace(std::string(text)).first;
    }
    m_last = &*found;
    return m_last->second;
}

int CanvasTexts::Width(std::string_view text) {
    Entry& entry = EntryOf(text);
    if (!entry.width) {
        entry.width = m_metrics.horizontalAdvance(ToQString(text));
    }
    return *entry.width;
}

const KeptGlyphs* CanvasTexts::Glyphs(std::string_view text) {
    Entry& entry = EntryOf(text);
    if (!entry.laidOut) {
        entry.laidOut = true;
        const QString qtext = ToQString(text);
        const bool decorated = m_font.underline() || m_font.overline() || m_font.strikeOut();
        if (!decorated && (PrintableAscii(text) || LaysOutLeftToRight(qtext))) {
            KeptGlyphs glyphs{LayOut(m_font, qtext), std::nullopt, std::nullopt, {}};
            // Around the cell by its height on every side.
            const int width = m_metrics.horizontalAdvance(qtext);
            const int height = m_metrics.ascent() + m_metrics.descent();
            MeasuredGlyphs measured = MeasureGlyphs(glyphs.runs, QSize(width + 2 * height, 3 * height),
                                                    QPoint(height, height), 0, m_metrics.ascent());
            glyphs.ink = measured.ink;
            glyphs.coverage = std::move(measured.coverage);
            entry.glyphs = std::move(glyphs);
        }
    }
    return entry.glyphs ? &*entry.glyphs : nullptr;
}

const GlyphCoverage* CanvasTexts::TurnedCoverage(std::string_view text, int escapement) {
    const auto quarter = std::ranges::find(kQuarterTurns, escapement);
    if (quarter == kQuarterTurns.end() || !Glyphs(text)) {
        return nullptr;
    }
    KeptGlyphs& glyphs = *EntryOf(text).glyphs;
    KeptGlyphs::Turned& turned = glyphs.turned[static_cast<std::size_t>(quarter - kQuarterTurns.begin())];
    if (!turned.measured) {
        turned.measured = true;
        // Turned about the cell's corner, it reaches as far as its diagonal
        // and the glyphs' overhang in any direction.
        const int reach =
            m_metrics.horizontalAdvance(ToQString(text)) + 2 * (m_metrics.ascent() + m_metrics.descent());
        turned.coverage = MeasureGlyphs(glyphs.runs, QSize(2 * reach, 2 * reach), QPoint(reach, reach),
                                        -escapement / 10.0, m_metrics.ascent())
                              .coverage;
    }
    return turned.coverage ? &*turned.coverage : nullptr;
}

void BlendGlyphs(const GlyphCoverage& coverage, QPoint cell, QRgb color, QRgb* pixels, qsizetype perLine,
                 const QRect& writable) {
    const uchar* const end = coverage.runs.data() + coverage.runs.size();
    for (const uchar* at = coverage.runs.data(); at < end;) {
        GlyphCoverage::Run run;
        std::memcpy(&run, at, sizeof run);
        const uchar* const levels = at + sizeof run;
        at = levels + run.length;
        const int y = cell.y() + run.y;
        const int start = cell.x() + run.x;
        const int left = std::max(start, writable.left());
        const int right = std::min(start + run.length - 1, writable.right());
        if (y < writable.top() || y > writable.bottom() || left > right) {
            continue;
        }
        const uchar* level = levels + (left - start);
        QRgb* pixel = pixels + static_cast<qsizetype>(y) * perLine + left;
        for (int x = left; x <= right; ++x, ++level, ++pixel) {
            const QRgb source = *level == 255 ? color : ByteMul(color, *level);
            *pixel = source >= 0xFF000000 ? source : source + ByteMul(*pixel, qAlpha(~source));
        }
    }
}

void BlendPixels(const QRgb* source, QRgb* target, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Four at a time with the engine's arithmetic: four transparent pixels
    // leave theirs, four opaque ones are copied, others blended each.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i half = _mm_set1_epi16(0x80);
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(pixels, zero)) == 0xFFFF) {
            continue;
        }
        const __m128i alpha = _mm_srli_epi32(pixels, 24);
        __m128i* under = reinterpret_cast<__m128i*>(target + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
            _mm_storeu_si128(under, pixels);
            continue;
        }
        __m128i rest = _mm_sub_epi32(opaque, alpha);
        rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
        const __m128i below = _mm_loadu_si128(under);
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(below, redBlue), rest);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(below, 8), rest);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_andnot_si128(redBlue, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
        _mm_storeu_si128(under, _mm_add_epi8(pixels, _mm_or_si128(ag, rb)));
    }
#endif
    for (; i < count; ++i) {
        const QRgb pixel = source[i];
        if (pixel >= 0xFF000000) {
            target[i] = pixel;
        } else if (pixel != 0) {
            target[i] = pixel + ByteMul(target[i], qAlpha(~pixel));
        }
    }
}

}  // namespace plat
