#include "platform/gui/QtCanvasTexts.h"

#include <QChar>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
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

// The pixels the runs paint drawn from the baseline's origin at (0,
// ascent), about (0, 0): measured white on black around the cell of the
// given size; none when they reach the measure's border.
std::optional<QRect> MeasureInk(const QList<QGlyphRun>& runs, int width, int height, int ascent) {
    const int margin = height;
    const QSize size(width + 2 * margin, height + 2 * margin);
    static thread_local QImage scratch;
    if (scratch.size() != size) {
        scratch = QImage(size, QImage::Format_RGB32);
    }
    scratch.fill(Qt::black);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(Qt::white);
        for (const QGlyphRun& run : runs) {
            painter.drawGlyphRun(QPointF(margin, margin + ascent), run);
        }
    }
    int left = size.width();
    int top = size.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return QRect();
    }
    if (left == 0 || top == 0 || right == size.width() - 1 || bottom == size.height() - 1) {
        return std::nullopt;
    }
    return QRect(QPoint(left - margin, top - margin), QPoint(right - margin, bottom - margin));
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
            KeptGlyphs glyphs{LayOut(m_font, qtext), std::nullopt};
            glyphs.ink = MeasureInk(glyphs.runs, m_metrics.horizontalAdvance(qtext),
                                    m_metrics.ascent() + m_metrics.descent(), m_metrics.ascent());
            entry.glyphs = std::move(glyphs);
        }
    }
    return entry.glyphs ? &*entry.glyphs : nullptr;
}

}  // namespace plat
