/*
 * Measures text with QFontMetrics over a QFont that MakeQFont builds anew from the LOGFONT at the
 * stored resolution on every call.
 */
#include "platform/gui/QtTextMetrics.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

#include "platform/gui/QtFonts.h"

namespace plat {

QtTextMetrics::QtTextMetrics(int dpi) : m_dpi(dpi) {}

FontMetrics QtTextMetrics::Metrics(const LOGFONT& font) {
    const QFontMetrics metrics(MakeQFont(font, m_dpi));
    return FontMetrics{
        metrics.height(),
        metrics.ascent(),
        metrics.descent(),
        metrics.averageCharWidth(),
        std::max(metrics.leading(), 0),  // Qt may answer a negative leading; Windows never does
    };
}

SIZE QtTextMetrics::TextExtent(const LOGFONT& font, std::string_view text) {
    const QFontMetrics metrics(MakeQFont(font, m_dpi));
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Height is the font's line height whatever the text; empty text gives width 0.
    return SIZE{metrics.horizontalAdvance(line), metrics.height()};
}

}  // namespace plat
