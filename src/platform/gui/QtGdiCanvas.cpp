/*
 * Carries out GDI-style drawing calls (pens, brushes, regions, text, bitmaps and layers) with a
 * QPainter. The painter is either owned, over a device or over a GdiBitmap's own pixels, or
 * borrowed, in which case its state is saved on construction and restored on destruction. Before
 * it draws, each call brings the painter up to the GDI state it reads: ApplyClip sets the clip
 * when the clip version has changed, and the Prepare methods set pen, brush, background mode and
 * composition mode, taking pens, brushes and fonts from small caches of recent objects. When the
 * target is a 32-bit image with no transform, one-pixel lines, solid fills, wide strokes measured
 * once and kept per thread, glyph coverage and layers are written straight into its pixels.
 * One-pixel lines are walked in integer steps, and the line style carries on across joined
 * segments.
 */
#include "platform/gui/QtGdiCanvas.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/gui/QtFonts.h"

namespace plat {
namespace {

// Only the red, green and blue bytes are read, so any other bits of the COLORREF have no effect.
QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QRgb ToQRgb(COLORREF color) {
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

// RECT's right and bottom are exclusive, so {0, 0, 10, 10} gives a 10 by 10 QRect; an inverted
// RECT gives a negative size, which QRect treats as empty.
QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

// The dashes of a line style: on, off, on, off... in pixels for cosmetic
// pens and in pen widths for geometric ones.
struct QtGdiCanvas::LinePattern {
    // Only the first count lengths are used, even indices being dashes and odd ones gaps; period
    // is their sum, the distance after which the pattern repeats (kCosmeticDash: 18 + 6 = 24).
    std::array<int, 6> lengths;
    int count;
    int period;
};

namespace {

using LinePattern = QtGdiCanvas::LinePattern;

constexpr LinePattern kCosmeticDash{{18, 6}, 2, 24};
constexpr LinePattern kCosmeticDot{{3, 3}, 2, 6};
constexpr LinePattern kCosmeticDashDot{{9, 6, 3, 6}, 4, 24};
constexpr LinePattern kCosmeticDashDotDot{{9, 3, 3, 3, 3, 3}, 6, 24};
// QPen reads dash lengths in units of its width, so the geometric patterns hold small multiples
// that scale with the pen.
constexpr LinePattern kGeometricDash{{3, 1}, 2, 4};
constexpr LinePattern kGeometricDot{{1, 1}, 2, 2};
constexpr LinePattern kGeometricDashDot{{3, 1, 1, 1}, 4, 6};
constexpr LinePattern kGeometricDashDotDot{{3, 1, 1, 1, 1, 1}, 6, 8};

// The pen is cosmetic unless its type bits say geometric. Solid, null, inside-frame and any other
// style give nullptr, which callers treat as an unbroken line.
const LinePattern* PatternOf(UINT penStyle) {
    const bool cosmetic = (penStyle & PS_TYPE_MASK) != PS_GEOMETRIC;
    switch (penStyle & PS_STYLE_MASK) {
        case PS_DASH:
            return cosmetic ? &kCosmeticDash : &kGeometricDash;
        case PS_DOT:
            return cosmetic ? &kCosmeticDot : &kGeometricDot;
        case PS_DASHDOT:
            return cosmetic ? &kCosmeticDashDot : &kGeometricDashDot;
        case PS_DASHDOTDOT:
            return cosmetic ? &kCosmeticDashDotDot : &kGeometricDashDotDot;
        default:
            return nullptr;
    }
}

// Copies just the used lengths, as the qreal list QPen takes.
QList<qreal> ToDashes(const LinePattern& pattern) {
    return QList<qreal>(pattern.lengths.begin(), pattern.lengths.begin() + pattern.count);
}

// A hatch is any pattern other than solid or none; those are the brushes whose gaps let the
// background show.
bool IsHatch(const QBrush& brush) {
    return brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush;
}

// Nearest integer to numerator / denominator (denominator > 0), halves
// rounded up.
std::int64_t NearestDivision(std::int64_t numerator, std::int64_t denominator) {
    // Working in twice the units turns "round half up" into one floor division: 7 / 2 gives (14 +
    // 2) / 4 = 4. C++ division truncates toward zero, so the negative branch takes the floor by
    // hand: -7 / 2 gives twice -12 and -((12 + 3) / 4) = -3, that is -3.5 rounded up.
    const std::int64_t twice = 2 * numerator + denominator;
    const std::int64_t divisor = 2 * denominator;
    return twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor);
}

QPen MakeQPen(const GdiPen& pen) {
    const UINT lineStyle = pen.style & PS_STYLE_MASK;
    if (lineStyle == PS_NULL) {
        return QPen(Qt::NoPen);
    }
    const bool geometric = (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC;
    QPen qpen(ToQColor(pen.color));
    // A width of 0 or 1 is one pixel whatever the transform; setCosmetic keeps Qt from scaling it
    // with the painter's transform.
    if (pen.width <= 1) {
        // One-pixel lines are drawn pixel by pixel; this pen outlines curves,
        // whose every pixel it must reach.
        qpen.setWidth(1);
        qpen.setCosmetic(true);
        qpen.setCapStyle(Qt::SquareCap);
        qpen.setJoinStyle(Qt::MiterJoin);
        if (const LinePattern* pattern = PatternOf(pen.style)) {
            qpen.setDashPattern(ToDashes(*pattern));
        }
        return qpen;
    }
    qpen.setWidth(pen.width);
    // A wide pen that is not geometric draws solid with round ends and joins; its style's dash,
    // end and join bits are not read.
    if (!geometric) {
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
        return qpen;
    }
    switch (pen.style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE:
            qpen.setCapStyle(Qt::SquareCap);
            break;
        case PS_ENDCAP_FLAT:
            qpen.setCapStyle(Qt::FlatCap);
            break;
        default:
            qpen.setCapStyle(Qt::RoundCap);
            break;
    }
    switch (pen.style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL:
            qpen.setJoinStyle(Qt::BevelJoin);
            break;
        case PS_JOIN_MITER:
            qpen.setJoinStyle(Qt::MiterJoin);
            qpen.setMiterLimit(10);
            break;
        default:
            qpen.setJoinStyle(Qt::RoundJoin);
            break;
    }
    if (const LinePattern* pattern = PatternOf(pen.style)) {
        QList<qreal> dashes = ToDashes(*pattern);
        if (qpen.capStyle() != Qt::FlatCap) {
            // Qt adds the caps to every dash: take them off the dash and give
            // them to the gap. A dot keeps a sliver so that its caps draw.
            constexpr qreal kSliver = 0.01;
            for (qsizetype i = 0; i + 1 < dashes.size(); i += 2) {
                // Round and square caps each add half a width at both ends of every dash, one
                // width in all. Geometric dash {3, 1} thus becomes {2, 2}, and dot {1, 1} becomes
                // {0.01, 2}.
                dashes[i] = std::max(dashes[i] - 1, kSliver);
                dashes[i + 1] += 1;
            }
        }
        qpen.setDashPattern(dashes);
    }
    return qpen;
}

// Only solid brushes and the six known hatches paint; every other style and any unknown hatch
// index give no brush.
QBrush MakeQBrush(const GdiBrush& brush) {
    if (brush.style == BS_SOLID) {
        return QBrush(ToQColor(brush.color));
    }
    if (brush.style != BS_HATCHED) {
        return QBrush(Qt::NoBrush);
    }
    switch (brush.hatch) {
        case HS_HORIZONTAL:
            return QBrush(ToQColor(brush.color), Qt::HorPattern);
        case HS_VERTICAL:
            return QBrush(ToQColor(brush.color), Qt::VerPattern);
        case HS_FDIAGONAL:
            return QBrush(ToQColor(brush.color), Qt::FDiagPattern);
        case HS_BDIAGONAL:
            return QBrush(ToQColor(brush.color), Qt::BDiagPattern);
        case HS_CROSS:
            return QBrush(ToQColor(brush.color), Qt::CrossPattern);
        case HS_DIAGCROSS:
            return QBrush(ToQColor(brush.color), Qt::DiagCrossPattern);
        default:
            return QBrush(Qt::NoBrush);
    }
}

// Only XOR, NOT-XOR and NOT get raster operations; every other mode draws the source over the
// destination.
QPainter::CompositionMode Rop2Mode(int rop2) {
    switch (rop2) {
        case R2_XORPEN:
            return QPainter::RasterOp_SourceXorDestination;
        case R2_NOTXORPEN:
            return QPainter::RasterOp_NotSourceXorDestination;
        case R2_NOT:
            return QPainter::RasterOp_NotDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

// The region's polygon becomes a closed path. A WINDING region fills with Qt's winding rule, and
// any other mode fills odd-even.
QPainterPath PolygonPath(const GdiRegion& region) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(region.Polygon().size()));
    for (const POINT& point : region.Polygon()) {
        polygon.append(QPointF(point.x, point.y));
    }
    QPainterPath path;
    path.setFillRule(region.FillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// The parametric angle Qt's arcs take for the point of an ellipse on the
// radial at the given angle (degrees, counter-clockwise, y up).
qreal ParametricAngle(qreal radialDegrees, qreal radiusX, qreal radiusY) {
    // A flat or empty ellipse has nothing to correct for, so the radial angle is used as it is.
    if (radiusX <= 0 || radiusY <= 0) {
        return radialDegrees;
    }
    const qreal radians = radialDegrees * std::numbers::pi / 180;
    // The point at parameter t is (rx cos t, ry sin t); putting it on the radial at θ gives t =
    // atan2(rx sin θ, ry cos θ). On a circle t equals θ. With rx = 2 and ry = 1, θ = 45° gives t ≈
    // 63.4°.
    return std::atan2(radiusX * std::sin(radians), radiusY * std::cos(radians)) * 180 / std::numbers::pi;
}

// Whether the transform turns by a multiple of a quarter turn and moves by
// whole pixels.
bool TurnsByQuarters(const QTransform& transform) {
    const qreal cosine = transform.m11();
    const qreal sine = transform.m12();
    const bool quarter =
        (cosine == 0 && (sine == 1 || sine == -1)) || (sine == 0 && (cosine == 1 || cosine == -1));
    // TxRotate or below rules out shearing and projection, the m21 and m22 checks rule out scaling
    // and mirroring, and the floor checks demand whole-pixel translation.
    return transform.type() <= QTransform::TxRotate && quarter && transform.m21() == -sine &&
           transform.m22() == cosine && transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy());
}

// The arc of the ellipse in the normalized rectangle counter-clockwise from
// the radial through start to the one through end.
QPainterPath ArcPath(const RECT& normal, POINT start, POINT end) {
    // The box is one pixel smaller each way, the same rule FigureRect follows, so an arc meets the
    // outline of an ellipse drawn in the same rectangle.
    const QRectF box(normal.left, normal.top, normal.right - normal.left - 1, normal.bottom - normal.top - 1);
    const QPointF centre = box.center();
    // Radial angles with y up, so counter-clockwise is positive as in Qt.
    const qreal startRadial = std::atan2(centre.y() - start.y, start.x - centre.x()) * 180 / std::numbers::pi;
    const qreal endRadial = std::atan2(centre.y() - end.y, end.x - centre.x()) * 180 / std::numbers::pi;
    const qreal startAngle = ParametricAngle(startRadial, box.width() / 2, box.height() / 2);
    qreal sweep = ParametricAngle(endRadial, box.width() / 2, box.height() / 2) - startAngle;
    // Example: start at 90° and end at 0° give a sweep of -90, which becomes 270, the long way
    // round counter-clockwise.
    while (sweep <= 0) {
        sweep += 360;  // equal radials: the whole ellipse
    }
    QPainterPath path;
    // arcTo joins the current point to the arc's start with a line; moving there first keeps that
    // line out.
    path.arcMoveTo(box, startAngle);
    path.arcTo(box, startAngle, sweep);
    return path;
}

}  // namespace

// The entry hit last is checked first, then the rest in order. A miss makes the value and stores
// it, appending until kSize entries are held, then overwriting slots in turn.
template <typename Key, typename Value>
template <typename Equal, typename Make>
const Value& QtGdiCanvas::RecentObjects<Key, Value>::Get(const Key& key, Equal equal, Make make) {
    if (m_last < m_entries.size() && equal(m_entries[m_last].first, key)) {
        return m_entries[m_last].second;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (equal(m_entries[i].first, key)) {
            m_last = i;
            return m_entries[i].second;
        }
    }
    if (m_entries.size() < kSize) {
        m_entries.emplace_back(key, make(key));
        m_last = m_entries.size() - 1;
    } else {
        // m_next moves only on inserts, so slots are overwritten in the order they were filled,
        // however often an entry has been hit since.
        m_entries[m_next] = std::pair<Key, Value>(key, make(key));
        m_last = m_next;
        m_next = (m_next + 1) % kSize;
    }
    return m_entries[m_last].second;
}

// Each thread has its own stroke cache, shared by every canvas on that thread without locking;
// DrawStoredStroke empties it whole once it reaches kKeptStrokes.
thread_local std::unordered_map<QtGdiCanvas::StrokeKey, std::vector<QtGdiCanvas::StrokeRow>,
                                QtGdiCanvas::StrokeKeyHash>
    QtGdiCanvas::s_strokes;

// The clip and device size are not hashed, so keys that differ only in them fall into the same
// bucket. The arc box is hashed only when the key has one.
std::size_t QtGdiCanvas::StrokeKeyHash::operator()(const StrokeKey& key) const {
    std::size_t hash = 0;
    const auto add = [&hash](long long value) { hash = hash * 1000003 ^ std::hash<long long>{}(value); };
    for (const long long value : {static_cast<long long>(key.style), static_cast<long long>(key.width),
                                  static_cast<long long>(key.gaps), static_cast<long long>(key.from.x()),
                                  static_cast<long long>(key.from.y()), static_cast<long long>(key.to.x()),
                                  static_cast<long long>(key.to.y())}) {
        add(value);
    }
    if (key.arcBox) {
        for (const LONG side : *key.arcBox) {
            add(side);
        }
    }
    return hash;
}

// The painter is owned and is ended in the destructor; a device that cannot be painted on throws
// rather than leaving a canvas that cannot draw.
QtGdiCanvas::QtGdiCanvas(QPaintDevice& device) : m_ownPainter(std::make_unique<QPainter>()) {
    if (!m_ownPainter->begin(&device)) {
        throw std::runtime_error("QtGdiCanvas: cannot paint on the device");
    }
    m_painter = m_ownPainter.get();
    Begin();
}

// The QImage wraps the bitmap's bits in place, four bytes a pixel with no padding, so painting
// changes the bitmap itself; the bitmap must outlive the canvas. The image is a member because it
// is the painter's device.
QtGdiCanvas::QtGdiCanvas(GdiBitmap& bitmap) : m_ownPainter(std::make_unique<QPainter>()) {
    if (bitmap.IsEmpty()) {
        throw std::invalid_argument("QtGdiCanvas: empty bitmap");
    }
    m_bitmapImage.emplace(reinterpret_cast<uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                          static_cast<qsizetype>(bitmap.Width()) * 4, QImage::Format_RGB32);
    if (!m_ownPainter->begin(&*m_bitmapImage)) {
        throw std::runtime_error("QtGdiCanvas: cannot paint on the bitmap");
    }
    m_painter = m_ownPainter.get();
    Begin();
}

// save here pairs with restore in the destructor, so the caller gets its painter back as it was.
// An existing clip becomes the base that every GDI clip is intersected with.
QtGdiCanvas::QtGdiCanvas(QPainter& painter) : m_painter(&painter), m_borrowed(true) {
    if (!painter.isActive()) {
        throw std::runtime_error("QtGdiCanvas: the painter is not active");
    }
    m_painter->save();
    if (m_painter->hasClipping()) {
        m_baseClip = m_painter->clipPath();
    }
    Begin();
}

QtGdiCanvas::~QtGdiCanvas() {
    if (m_borrowed) {
        m_painter->restore();
    } else {
        m_painter->end();
    }
}

void QtGdiCanvas::Begin() {
    // Copied colours, one-pixel lines and upright texts' glyphs go straight
    // into the pixels of a 32-bit image painted without a transform: the
    // painter would put the same colours into the same pixels, at a far
    // higher cost per call. The
    // painter has made the image's pixels its own by now.
    QPaintDevice* device = m_painter->device();
    // Only an owned painter gets direct pixels. A pixel ratio of 1 and an identity device
    // transform make logical coordinates the pixel indices.
    if (!m_borrowed && device->devType() == QInternal::Image) {
        QImage& image = *static_cast<QImage*>(device);
        const QImage::Format format = image.format();
        if ((format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
             format == QImage::Format_ARGB32_Premultiplied) &&
            image.devicePixelRatio() == 1 && m_painter->deviceTransform().isIdentity()) {
            m_pixels = image.bits();
            // The stride in QRgb units, which can exceed the width when lines are padded.
            m_pixelsPerLine = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
            m_pixelArea = image.rect();
        }
    }
    // Kept glyphs are used only on the raster engine; see GlyphsToDraw.
    m_rasterText = m_painter->paintEngine()->type() == QPaintEngine::Raster;
    // With antialiasing off, edges fall on whole pixels as GDI's do; text stays antialiased.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setBrushOrigin(0, 0);
    m_points.reserve(64);
}

void QtGdiCanvas::SetDpi(int dpi) {
    // A non-positive dpi is ignored. Cached fonts are dropped because their pixel sizes depend on
    // the dpi.
    if (dpi > 0 && dpi != m_dpi) {
        m_dpi = dpi;
        m_fonts.Clear();
    }
}

// A new QPen is made only when the GDI pen differs from every cached one.
const QPen& QtGdiCanvas::CurrentPen() {
    return m_pens.Get(State().pen, std::equal_to<GdiPen>(), MakeQPen);
}

const QBrush& QtGdiCanvas::BrushOf(const GdiBrush& brush) {
    return m_brushes.Get(brush, std::equal_to<GdiBrush>(), MakeQBrush);
}

const QtGdiCanvas::Font& QtGdiCanvas::CurrentFont() {
    // Built once per cached font. Example: pixel size 13, ascent 12 and descent 3 give tmHeight 15
    // and tmInternalLeading 2. Negative values are clamped to 0.
    return m_fonts.Get(State().font, SameFont, [this](const LOGFONT& pointFont) {
        QFont font = MakeQFont(pointFont, m_dpi);
        QFontMetrics metrics(font);
        const int height = metrics.ascent() + metrics.descent();
        const TEXTMETRIC textMetric{height,
                                    metrics.ascent(),
                                    metrics.descent(),
                                    std::max(0, height - font.pixelSize()),
                                    std::max(0, metrics.leading()),
                                    metrics.averageCharWidth(),
                                    metrics.maxWidth(),
                                    font.weight()};
        CanvasTexts* texts = &CanvasTexts::Of(font);
        return Font{std::move(font), std::move(metrics), textMetric, texts};
    });
}

const QPen& QtGdiCanvas::TextPen() {
    // The text pen is rebuilt only when the text colour changes.
    if (State().textColor != m_textPenColor) {
        m_textPenColor = State().textColor;
        m_textPen = QPen(ToQColor(m_textPenColor));
    }
    return m_textPen;
}

void QtGdiCanvas::ApplyClip() {
    // Skipped while the clip version has not changed since it was last applied.
    if (m_appliedClipVersion == ClipVersion()) {
        return;
    }
    m_appliedClipVersion = ClipVersion();
    const std::optional<GdiRegion>& clip = State().clip;
    Qt::ClipOperation operation = Qt::ReplaceClip;
    // With a base clip, the painter goes back to it and the GDI clip is intersected with it.
    // Without one, a GDI clip replaces whatever was set before, and no clip at all turns clipping
    // off.
    if (m_baseClip) {
        m_painter->setClipPath(*m_baseClip);
        operation = Qt::IntersectClip;
    } else if (!clip) {
        m_painter->setClipping(false);
    }
    if (!clip) {
        return;
    }
    // A rectangular clip goes in as a rectangle rather than a path.
    if (clip->IsRect()) {
        m_painter->setClipRect(ToQRect(clip->Bounds()), operation);
        return;
    }
    m_painter->setClipPath(PolygonPath(*clip), operation);
}

void QtGdiCanvas::PrepareBackground(bool patterned) {
    // GDI fills the gaps of styled pens and of hatches with the background
    // colour in OPAQUE mode. Qt's opaque mode also changes how solid figures
    // come out, so it is on only for patterns.
    if (!patterned || State().bkMode != OPAQUE) {
        m_painter->setBackgroundMode(Qt::TransparentMode);
        return;
    }
    // The background brush is rebuilt only when the background colour changes.
    if (State().bkColor != m_backgroundColor) {
        m_backgroundColor = State().bkColor;
        m_background = QBrush(ToQColor(m_backgroundColor));
    }
    m_painter->setBackgroundMode(Qt::OpaqueMode);
    m_painter->setBackground(m_background);
}

void QtGdiCanvas::PrepareFigure(bool filled) {
    // Shared by every canvas for unfilled figures, so a reference to it stays valid after the
    // call.
    static const QBrush kNoBrush(Qt::NoBrush);
    ApplyClip();
    const QPen& pen = CurrentPen();
    const QBrush& brush = filled ? BrushOf(State().brush) : kNoBrush;
    // Opaque mode is wanted only for patterned pens (a dash pattern makes the style
    // CustomDashLine) and for hatched brushes.
    PrepareBackground(pen.style() == Qt::CustomDashLine || IsHatch(brush));
    m_painter->setPen(pen);
    m_painter->setBrush(brush);
    m_painter->setCompositionMode(Rop2Mode(State().rop2));
}

// Fills draw no outline and always draw the source over, whatever the raster operation.
void QtGdiCanvas::PrepareFill(const QBrush& brush) {
    ApplyClip();
    PrepareBackground(IsHatch(brush));
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(brush);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QRectF QtGdiCanvas::FigureRect(const RECT& rect) const {
    RECT normal = rect;
    NormalizeRect(&normal);
    // Qt's outline of a rectangle w wide covers w + 1 pixels, GDI's w.
    QRectF figure(normal.left, normal.top, normal.right - normal.left - 1, normal.bottom - normal.top - 1);
    const GdiPen& pen = State().pen;
    if ((pen.style & PS_STYLE_MASK) == PS_INSIDEFRAME && pen.width > 1) {
        // A pen w wide on a line covers w / 2 pixels before it and the rest after.
        const qreal before = pen.width / 2;
        const qreal after = (pen.width - 1) / 2;
        figure.adjust(before, before, -after, -after);
    }
    return figure;
}

// The buffer is reused, so the returned vector holds only until the next call.
const std::vector<QPoint>& QtGdiCanvas::ToQPoints(std::span<const POINT> points) {
    m_points.clear();
    for (const POINT& point : points) {
        m_points.emplace_back(point.x, point.y);
    }
    return m_points;
}

// Pens of width 0 or 1 that draw at all go to the canvas's own line walker rather than to the
// painter.
bool QtGdiCanvas::ThinPen() const {
    const GdiPen& pen = State().pen;
    return pen.width <= 1 && (pen.style & PS_STYLE_MASK) != PS_NULL;
}

std::optional<QRect> QtGdiCanvas::WritablePixels() const {
    const std::optional<GdiRegion>& clip = State().clip;
    // No direct pixels while the clip is a polygon. A base clip plays no part here: only borrowed
    // painters have one, and they never get direct pixels.
    if (m_pixels == nullptr || (clip && !clip->IsRect())) {
        return std::nullopt;
    }
    return clip ? m_pixelArea & ToQRect(clip->Bounds()) : m_pixelArea;
}

void QtGdiCanvas::FillPixels(const QRect& area, const QRect& writable, QRgb color) {
    // Coordinates are inclusive; area and writable are intersected first, so nothing is written
    // outside either.
    const int left = std::max(area.left(), writable.left());
    const int right = std::min(area.right(), writable.right());
    const int top = std::max(area.top(), writable.top());
    const int bottom = std::min(area.bottom(), writable.bottom());
    if (left > right || top > bottom) {
        return;
    }
    const int width = right - left + 1;
    QRgb* line = reinterpret_cast<QRgb*>(m_pixels) + top * m_pixelsPerLine + left;
    // Narrow runs pixel by pixel; wide rows by copies, which move many pixels
    // a step: the first row doubling what it has, the others copying it.
    constexpr int kCopiedWidth = 32;
    if (width < kCopiedWidth) {
        for (int y = top; y <= bottom; ++y, line += m_pixelsPerLine) {
            std::fill(line, line + width, color);
        }
        return;
    }
    const QRgb* first = line;
    line[0] = color;
    // Each copy doubles the filled part of the row. A row 100 wide takes copies of 1, 2, 4, 8, 16,
    // 32 and finally the 36 still left, seven in all.
    for (int done = 1; done < width; done *= 2) {
        std::memcpy(line + done, line, static_cast<std::size_t>(std::min(done, width - done)) * sizeof(QRgb));
    }
    // Each later row is copied whole from the first.
    for (int y = top + 1; y <= bottom; ++y) {
        line += m_pixelsPerLine;
        std::memcpy(line, first, static_cast<std::size_t>(width) * sizeof(QRgb));
    }
}

void QtGdiCanvas::PrepareThinLines() {
    // Lines written straight need nothing new while the state they read is
    // the same; the painter's state is set again for every line.
    const ThinLineState state{State().pen, State().bkColor, State().bkMode, State().rop2, ClipVersion()};
    if (m_thinDirect && state == m_thinState) {
        return;
    }
    m_thinState = state;
    const GdiPen& pen = State().pen;
    m_thinPattern = PatternOf(pen.style);
    m_thinColor = ToQRgb(pen.color);
    m_thinGapColor = ToQRgb(State().bkColor);
    m_thinGaps = m_thinPattern && State().bkMode == OPAQUE;
    // Pixels are written straight only for R2_COPYPEN; every other raster operation goes through
    // the painter's composition mode.
    const std::optional<QRect> writable = State().rop2 == R2_COPYPEN ? WritablePixels() : std::nullopt;
    m_thinDirect = writable.has_value();
    if (m_thinDirect) {
        m_thinBounds = *writable;
        return;
    }
    ApplyClip();
    m_painter->setCompositionMode(Rop2Mode(State().rop2));
    // Where pixels can show, so that a line reaching far outside (a level
    // miles off the pane) is walked only where it is seen.
    const QPaintDevice* device = m_painter->device();
    // The device's pixel area mapped back through the inverse transform into logical coordinates,
    // where the segments' points are.
    m_thinBounds = m_painter->transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (State().clip) {
        m_thinBounds &= ToQRect(State().clip->Bounds());
    }
    if (m_baseClip) {
        m_thinBounds &= m_baseClip->boundingRect().toAlignedRect();
    }
}

void QtGdiCanvas::ThinSegment(POINT from, POINT to) {
    // GDI's coordinate space is 27 bits; within it the products below fit.
    constexpr LONG kLimit = 1 << 27;
    // A segment with any end beyond ±2^27 is left out whole.
    for (LONG coordinate : {from.x, from.y, to.x, to.y}) {
        if (coordinate < -kLimit || coordinate > kLimit) {
            return;
        }
    }
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    // Steps run from 0 to steps - 1, so the end point is left out. A line from (0, 0) to (5, 2)
    // lights x = 0 to 4, and the next segment's start supplies the joint.
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) {
        return;
    }
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t majorStart = xMajor ? from.x : from.y;
    const std::int64_t minorStart = xMajor ? from.y : from.x;
    const std::int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t stylePosition = m_stylePosition;
    if (m_thinPattern) {
        // The style position moves on by the whole segment before any clipping, so a segment drawn
        // partly or not at all still leaves the pattern where the next segment expects it.
        m_stylePosition = static_cast<int>((stylePosition + steps) % m_thinPattern->period);
    }

    if (m_thinBounds.isEmpty()) {
        return;
    }
    // The steps whose pixels fall inside the bounds (with a pixel to spare):
    // all of them for a line with both ends inside.
    double first = 0;
    double last = static_cast<double>(steps - 1);
    const auto inside = [this](POINT point) {
        return point.x >= m_thinBounds.left() && point.x <= m_thinBounds.right() &&
               point.y >= m_thinBounds.top() && point.y <= m_thinBounds.bottom();
    };
    if (!inside(from) || !inside(to)) {
        constexpr int kSpare = 2;
        const double majorLow = (xMajor ? m_thinBounds.left() : m_thinBounds.top()) - kSpare;
        const double majorHigh = (xMajor ? m_thinBounds.right() : m_thinBounds.bottom()) + kSpare;
        const double minorLow = (xMajor ? m_thinBounds.top() : m_thinBounds.left()) - kSpare;
        const double minorHigh = (xMajor ? m_thinBounds.bottom() : m_thinBounds.right()) + kSpare;
        // Narrows [first, last] to the steps i at which start + slope × i lies in [low, high]. A
        // zero slope keeps every step or none (last = -1).
        const auto keep = [&first, &last](double start, double slope, double low, double high) {
            if (slope == 0) {
                if (start < low || start > high) {
                    last = -1;
                }
                return;
            }
            const double a = (low - start) / slope;
            const double b = (high - start) / slope;
            first = std::max(first, std::floor(std::min(a, b)));
            last = std::min(last, std::ceil(std::max(a, b)));
        };
        // Example: x-major from x = -100 to 50, bounds 0 to 99: a = 98, b = 201, so steps 98 to
        // 149 are kept, x = -2 to 49.
        keep(static_cast<double>(majorStart), static_cast<double>(majorStep), majorLow, majorHigh);
        keep(static_cast<double>(minorStart), static_cast<double>(minorDelta) / static_cast<double>(steps),
             minorLow, minorHigh);
        if (first > last) {
            return;
        }
    }

    // Runs of pixels in one row (x-major) or column (y-major) with one colour
    // become one fill.
    int runMinor = 0;
    int runFirst = 0;
    int runLast = 0;
    bool runOn = false;
    bool inRun = false;
    const auto flush = [&] {
        // Gap runs are drawn only when the background is opaque; otherwise they leave the pixels
        // as they are.
        if (!inRun || (!runOn && !m_thinGaps)) {
            return;
        }
        const int low = std::min(runFirst, runLast);
        const int length = std::abs(runLast - runFirst) + 1;
        const QRect run = xMajor ? QRect(low, runMinor, length, 1) : QRect(runMinor, low, 1, length);
        const QRgb color = runOn ? m_thinColor : m_thinGapColor;
        if (m_thinDirect) {
            FillPixels(run, m_thinBounds, color);
        } else {
            m_painter->fillRect(run, QColor(color));
        }
    };
    const auto firstStep = static_cast<std::int64_t>(first);
    const auto lastStep = static_cast<std::int64_t>(last);
    // The dash of the pattern the step is in, and the steps it has left.
    const LinePattern pattern = m_thinPattern ? *m_thinPattern : LinePattern{{1}, 1, 1};
    int dash = 0;
    int dashLeft = 0;
    {
        // Finds the dash holding the first drawn step. Example: dash {18, 6} at style position 20
        // lands in the gap (dash 1) with 4 steps of it left.
        int position = static_cast<int>((stylePosition + firstStep) % pattern.period);
        while (position >= pattern.lengths[dash]) {
            position -= pattern.lengths[dash];
            ++dash;
        }
        dashLeft = pattern.lengths[dash] - position;
    }
    if (minorDelta == 0) {
        // A row or column: a run a dash, the whole of it when solid.
        inRun = true;
        runMinor = static_cast<int>(minorStart);
        for (std::int64_t i = firstStep; i <= lastStep;
             i += dashLeft, dash = (dash + 1) % pattern.count, dashLeft = pattern.lengths[dash]) {
            // Each run ends at the dash's last step or at the last drawn step; a solid line is one
            // run.
            const std::int64_t end = m_thinPattern ? std::min(lastStep, i + dashLeft - 1) : lastStep;
            runOn = dash % 2 == 0;
            runFirst = static_cast<int>(majorStart + majorStep * i);
            runLast = static_cast<int>(majorStart + majorStep * end);
            flush();
            if (!m_thinPattern) {
                break;
            }
        }
        return;
    }
    // Step i's minor coordinate is minorStart + NearestDivision(i x
    // minorDelta, steps): a quotient and a remainder of 2 x steps that each
    // step moves on by 2 x minorDelta (at most 2 x steps) without dividing.
    const std::int64_t twiceSteps = 2 * steps;
    const std::int64_t twiceDelta = 2 * minorDelta;
    std::int64_t quotient = NearestDivision(firstStep * minorDelta, steps);
    // The remainder is 2 × i × minorDelta + steps − 2 × steps × quotient, kept in [0, 2 × steps).
    // Example: steps 5, minorDelta 2, start 0: quotient 0, remainder 5; after step 0 it is 9,
    // after step 1 it is 13, so quotient becomes 1 with remainder 3, and step 2 lands one row
    // over.
    std::int64_t remainder = firstStep * twiceDelta + steps - quotient * twiceSteps;
    for (std::int64_t i = firstStep; i <= lastStep; ++i) {
        // Within the bounds both fit an int.
        const int major = static_cast<int>(majorStart + majorStep * i);
        const int minor = static_cast<int>(minorStart + quotient);
        // Updated after step i's minor is read, so the quotient is ready for step i + 1; one step
        // moves it by at most one.
        remainder += twiceDelta;
        if (remainder >= twiceSteps) {
            remainder -= twiceSteps;
            ++quotient;
        } else if (remainder < 0) {
            remainder += twiceSteps;
            --quotient;
        }
        // The colour is taken before the dash counter moves on, so it belongs to this step.
        const bool on = dash % 2 == 0;
        // A solid pen's single dash ends at every step: no division there.
        if (--dashLeft == 0) {
            dash = dash + 1 == pattern.count ? 0 : dash + 1;
            dashLeft = pattern.lengths[dash];
        }
        // A pixel in the same row and colour as the run only lengthens it; anything else draws the
        // run and starts a new one.
        if (inRun && minor == runMinor && on == runOn) {
            runLast = major;
            continue;
        }
        flush();
        inRun = true;
        runMinor = minor;
        runFirst = major;
        runLast = major;
        runOn = on;
    }
    flush();
}

void QtGdiCanvas::ThinOutline(std::span<const POINT> points, bool closed) {
    PrepareThinLines();
    // Each outline starts its pattern afresh and carries it round every edge, the closing edge
    // included.
    m_stylePosition = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        ThinSegment(points[i - 1], points[i]);
    }
    if (closed) {
        ThinSegment(points.back(), points.front());
    }
}

bool QtGdiCanvas::DrawStoredStroke(std::optional<std::array<LONG, 4>> arcBox, POINT from, POINT to) {
    const GdiState& state = State();
    // Stored strokes go only to direct pixels with R2_COPYPEN; false sends the caller to the
    // painter.
    const std::optional<QRect> writable = state.rop2 == R2_COPYPEN ? WritablePixels() : std::nullopt;
    if (!writable) {
        return false;
    }
    const QPen& pen = CurrentPen();
    // The key leaves out colours, which are chosen only as the rows are filled, so one measurement
    // serves a stroke in any colours.
    StrokeKey key{
        state.pen.style, state.pen.width,        pen.style() == Qt::CustomDashLine && state.bkMode == OPAQUE,
        arcBox,          QPoint(from.x, from.y), QPoint(to.x, to.y),
        std::nullopt,    m_pixelArea.size()};
    if (state.clip) {
        key.clip = ToQRect(state.clip->Bounds());
    }
    auto found = s_strokes.find(key);
    if (found == s_strokes.end()) {
        // A full cache is emptied whole rather than trimmed.
        if (s_strokes.size() >= kKeptStrokes) {
            s_strokes.clear();
        }
        std::vector<StrokeRow> rows = MeasureStroke(key, pen);
        found = s_strokes.emplace(std::move(key), std::move(rows)).first;
    }
    const QRgb color = ToQRgb(state.pen.color);
    const QRgb background = ToQRgb(state.bkColor);
    for (const StrokeRow& row : found->second) {
        FillPixels(row.pixels, *writable, row.gap ? background : color);
    }
    return true;
}

// Draws the stroke once on a greyscale scratch image, pen at one level and opaque gaps at another,
// then reads it back as runs of equal level, each one pixel high.
std::vector<QtGdiCanvas::StrokeRow> QtGdiCanvas::MeasureStroke(const StrokeKey& key, const QPen& pen) {
    // Grey levels tell the pen's pixels from the gaps' and from none.
    constexpr int kPenLevel = 255;
    constexpr int kGapLevel = 128;
    // Blank but where the last stroke was measured, which is wiped after.
    static thread_local QImage scratch;
    if (scratch.size() != key.device) {
        scratch = QImage(key.device, QImage::Format_Grayscale8);
        scratch.fill(0);
    }
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (key.clip) {
            painter.setClipRect(*key.clip);
        }
        if (key.gaps) {
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(QColor(kGapLevel, kGapLevel, kGapLevel));
        }
        QPen levelled = pen;
        levelled.setColor(QColor(kPenLevel, kPenLevel, kPenLevel));
        painter.setPen(levelled);
        if (key.arcBox) {
            const auto [left, top, right, bottom] = *key.arcBox;
            painter.drawPath(ArcPath(RECT{left, top, right, bottom}, POINT{key.from.x(), key.from.y()},
                                     POINT{key.to.x(), key.to.y()}));
        } else {
            painter.drawLine(QLine(key.from, key.to));
        }
    }
    // The stroke stays within its width of the line's ends or the arc's box,
    // which may lie anywhere an int reaches.
    const long long reach = key.width + 2;
    // Bounds the search to the stroke's reach, clamped to the image; the long long sums keep ends
    // near the int limits from overflowing.
    const auto within = [reach](long long a, long long b, int size) {
        return std::pair<int, int>(static_cast<int>(std::max<long long>(std::min(a, b) - reach, 0)),
                                   static_cast<int>(std::min<long long>(std::max(a, b) + reach, size - 1)));
    };
    const auto [left, right] = key.arcBox ? within((*key.arcBox)[0], (*key.arcBox)[2], scratch.width())
                                          : within(key.from.x(), key.to.x(), scratch.width());
    const auto [top, bottom] = key.arcBox ? within((*key.arcBox)[1], (*key.arcBox)[3], scratch.height())
                                          : within(key.from.y(), key.to.y(), scratch.height());
    std::vector<StrokeRow> rows;
    for (int y = top; y <= bottom; ++y) {
        uchar* line = scratch.scanLine(y);
        for (int x = left; x <= right; ++x) {
            const uchar level = line[x];
            if (level == 0) {
                continue;
            }
            const int start = x;
            // Extends the run while the level stays the same, so pen and gap pixels make separate
            // rows.
            while (x + 1 <= right && line[x + 1] == level) {
                ++x;
            }
            rows.push_back({QRect(start, y, x - start + 1, 1), level == kGapLevel});
        }
        if (left <= right) {
            // Wipes the searched area so the scratch image is blank for the next stroke.
            std::fill(line + left, line + right + 1, uchar{0});
        }
    }
    return rows;
}

void QtGdiCanvas::DoLineTo(POINT from, POINT to) {
    if (!ThinPen()) {
        if (!DrawStoredStroke(std::nullopt, from, to)) {
            PrepareFigure(false);
            m_painter->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
        }
        return;
    }
    // The pattern carries on along lines joined end to start with one pen.
    if (from.x != m_styleEnd.x || from.y != m_styleEnd.y || State().pen != m_stylePen) {
        m_stylePosition = 0;
    }
    PrepareThinLines();
    ThinSegment(from, to);
    m_styleEnd = to;
    m_stylePen = State().pen;
}

void QtGdiCanvas::Polyline(std::span<const POINT> points) {
    // Fewer than two points make no segment, so nothing is drawn.
    if (points.size() < 2) {
        return;
    }
    if (ThinPen()) {
        ThinOutline(points, false);
        return;
    }
    PrepareFigure(false);
    const std::vector<QPoint>& qpoints = ToQPoints(points);
    m_painter->drawPolyline(qpoints.data(), static_cast<int>(qpoints.size()));
}

void QtGdiCanvas::Polygon(std::span<const POINT> points) {
    if (points.size() < 2) {
        return;
    }
    const bool thin = ThinPen();
    // With a thin pen the painter fills without an outline, and the line walker then draws the
    // edges over the fill.
    PrepareFigure(true);
    if (thin) {
        m_painter->setPen(Qt::NoPen);
    }
    const std::vector<QPoint>& qpoints = ToQPoints(points);
    m_painter->drawPolygon(qpoints.data(), static_cast<int>(qpoints.size()), Qt::OddEvenFill);
    if (thin) {
        ThinOutline(points, true);
    }
}

void QtGdiCanvas::Rectangle(const RECT& rect) {
    RECT normal = rect;
    NormalizeRect(&normal);
    const LONG width = normal.right - normal.left;
    const LONG height = normal.bottom - normal.top;
    if (!ThinPen()) {
        PrepareFigure(true);
        // A null pen leaves the brush to cover the rectangle minus its last column and row: {0, 0,
        // 10, 10} fills 0 to 9.
        if ((State().pen.style & PS_STYLE_MASK) == PS_NULL) {
            // No outline: the brush covers one pixel less to the right and bottom.
            m_painter->drawRect(QRect(normal.left, normal.top, width - 1, height - 1));
        } else {
            m_painter->drawRect(FigureRect(rect));
        }
        return;
    }
    // The brush fills the inside only, so an inverting pen and brush meet no
    // pixel twice.
    if (width > 2 && height > 2) {
        const QRect inside(normal.left + 1, normal.top + 1, width - 2, height - 2);
        const GdiBrush& brush = State().brush;
        const std::optional<QRect> writable =
            brush.style == BS_SOLID && State().rop2 == R2_COPYPEN ? WritablePixels() : std::nullopt;
        if (writable) {
            FillPixels(inside, *writable, ToQRgb(brush.color));
        } else {
            PrepareFigure(true);
            m_painter->setPen(Qt::NoPen);
            m_painter->drawRect(inside);
        }
    }
    // Corners on the last pixel column and row inside the rectangle. Each edge leaves out its end
    // point, which is the start of the next edge, so every corner is drawn once.
    const POINT corners[] = {{normal.left, normal.top},
                             {normal.right - 1, normal.top},
                             {normal.right - 1, normal.bottom - 1},
                             {normal.left, normal.bottom - 1}};
    ThinOutline(corners, true);
}

void QtGdiCanvas::RoundRect(const RECT& rect, int cornerWidth, int cornerHeight) {
    PrepareFigure(true);
    // GDI's corner sizes are whole ellipse widths and heights; Qt takes radii, so they are halved.
    m_painter->drawRoundedRect(FigureRect(rect), std::abs(cornerWidth) / 2.0, std::abs(cornerHeight) / 2.0);
}

void QtGdiCanvas::Ellipse(const RECT& rect) {
    PrepareFigure(true);
    m_painter->drawEllipse(FigureRect(rect));
}

void QtGdiCanvas::Arc(const RECT& rect, POINT start, POINT end) {
    RECT normal = rect;
    NormalizeRect(&normal);
    // The normalized box goes into the stroke key, so a rectangle given the other way round finds
    // the same stored arc.
    if (!DrawStoredStroke(std::array<LONG, 4>{normal.left, normal.top, normal.right, normal.bottom}, start,
                          end)) {
        PrepareFigure(false);
        m_painter->drawPath(ArcPath(normal, start, end));
    }
}

void QtGdiCanvas::FillRect(const RECT& rect, const GdiBrush& brush) {
    // Not normalized: an inverted rectangle is empty and fills nothing.
    const QRect area = ToQRect(rect);
    if (area.isEmpty()) {
        return;
    }
    PrepareFill(BrushOf(brush));
    m_painter->drawRect(area);
}

void QtGdiCanvas::DoFillSolidRect(const RECT& rect, COLORREF color) {
    RECT normal = rect;
    NormalizeRect(&normal);
    // The fill copies whatever the raster operation.
    if (const std::optional<QRect> writable = WritablePixels()) {
        FillPixels(ToQRect(normal), *writable, ToQRgb(color));
        return;
    }
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(ToQRect(normal), ToQColor(color));
}

void QtGdiCanvas::FrameRect(const RECT& rect, const GdiBrush& brush) {
    const QRect area = ToQRect(rect);
    if (area.isEmpty()) {
        return;
    }
    PrepareFill(BrushOf(brush));
    // The four strips never overlap, so a hatch or a partly clear brush paints each border pixel
    // once.
    const int left = area.left();
    const int top = area.top();
    const int right = area.right();  // the last column inside
    const int bottom = area.bottom();
    m_painter->drawRect(QRect(left, top, area.width(), 1));
    if (bottom > top) {
        m_painter->drawRect(QRect(left, bottom, area.width(), 1));
    }
    if (bottom - top > 1) {
        m_painter->drawRect(QRect(left, top + 1, 1, bottom - top - 1));
        if (right > left) {
            m_painter->drawRect(QRect(right, top + 1, 1, bottom - top - 1));
        }
    }
}

void QtGdiCanvas::FillSides(const RECT& rect, UINT sides, COLORREF topLeft, COLORREF bottomRight) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // As Draw3dRect: top and left stop one pixel short, so the bottom-right
    // colour owns the two far corners.
    if (sides & BF_TOP) {
        // Example: {0, 0, 4, 3} puts the top-left colour on (0, 0, 3, 1) and (0, 0, 1, 2), and the
        // bottom-right one on (3, 0, 1, 3) and (0, 2, 4, 1).
        m_painter->fillRect(QRect(rect.left, rect.top, width - 1, 1), ToQColor(topLeft));
    }
    if (sides & BF_LEFT) {
        m_painter->fillRect(QRect(rect.left, rect.top, 1, height - 1), ToQColor(topLeft));
    }
    if (sides & BF_RIGHT) {
        m_painter->fillRect(QRect(rect.right - 1, rect.top, 1, height), ToQColor(bottomRight));
    }
    if (sides & BF_BOTTOM) {
        m_painter->fillRect(QRect(rect.left, rect.bottom - 1, width, 1), ToQColor(bottomRight));
    }
}

void QtGdiCanvas::DoDraw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    RECT normal = rect;
    NormalizeRect(&normal);
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FillSides(normal, BF_RECT, topLeft, bottomRight);
}

void QtGdiCanvas::DrawEdge(const RECT& rect, UINT edge, UINT sides) {
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    RECT ring = rect;
    // Only the sides being drawn move in by a pixel, so the inner ring sits inside the outer one.
    const auto inset = [&ring, sides] {
        ring.left += (sides & BF_LEFT) ? 1 : 0;
        ring.top += (sides & BF_TOP) ? 1 : 0;
        ring.right -= (sides & BF_RIGHT) ? 1 : 0;
        ring.bottom -= (sides & BF_BOTTOM) ? 1 : 0;
    };
    // A raised outer edge wins when both outer bits are set, and the same holds for the inner
    // ones.
    if (edge & BDR_RAISEDOUTER) {
        FillSides(ring, sides, m_edgeColors.light, m_edgeColors.darkShadow);
        inset();
    } else if (edge & BDR_SUNKENOUTER) {
        FillSides(ring, sides, m_edgeColors.shadow, m_edgeColors.highlight);
        inset();
    }
    if (edge & BDR_RAISEDINNER) {
        FillSides(ring, sides, m_edgeColors.highlight, m_edgeColors.shadow);
    } else if (edge & BDR_SUNKENINNER) {
        FillSides(ring, sides, m_edgeColors.darkShadow, m_edgeColors.light);
    }
}

void QtGdiCanvas::DrawFocusRect(const RECT& rect) {
    const QRect area = ToQRect(rect);
    if (area.isEmpty()) {
        return;
    }
    ApplyClip();
    m_painter->setPen(Qt::NoPen);
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setBrush(QBrush(Qt::white, Qt::Dense4Pattern));
    m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Each pixel once, so that a second call puts everything back.
    const int top = area.top();
    const int bottom = area.bottom();
    m_painter->drawRect(QRect(area.left(), top, area.width(), 1));
    if (bottom > top) {
        m_painter->drawRect(QRect(area.left(), bottom, area.width(), 1));
    }
    if (bottom - top > 1) {
        // When the area is one pixel wide, the right strip would be the left one again, so it is
        // left out.
        m_painter->drawRect(QRect(area.left(), top + 1, 1, bottom - top - 1));
        if (area.width() > 1) {
            m_painter->drawRect(QRect(area.right(), top + 1, 1, bottom - top - 1));
        }
    }
}

void QtGdiCanvas::FillRgn(const GdiRegion& region, const GdiBrush& brush) {
    if (region.IsEmpty()) {
        return;
    }
    PrepareFill(BrushOf(brush));
    if (region.IsRect()) {
        m_painter->drawRect(ToQRect(region.Bounds()));
        return;
    }
    m_painter->drawPath(PolygonPath(region));
}

std::optional<QRect> QtGdiCanvas::TextPixels() const {
    // Text goes straight into the pixels only in transparent mode; an opaque background is filled
    // through the painter.
    return State().bkMode == TRANSPARENT ? WritablePixels() : std::nullopt;
}

bool QtGdiCanvas::BlendsText(const Font& font, std::string_view text) {
    const KeptGlyphs* glyphs = GlyphsToDraw(font, text);
    return glyphs && glyphs->coverage;
}

void QtGdiCanvas::DrawTextCell(int x, int y, std::string_view text, const Font& font,
                               const std::optional<QRect>& pixels) {
    // Direct blending needs both writable pixels and kept coverage for the text; anything else
    // falls back to the painter.
    if (pixels && BlendsText(font, text)) {
        BlendGlyphs(*GlyphsToDraw(font, text)->coverage, QPoint(x, y), ToQRgb(State().textColor),
                    reinterpret_cast<QRgb*>(m_pixels), m_pixelsPerLine, *pixels);
        return;
    }
    const TEXTMETRIC& metric = font.textMetric;
    if (State().bkMode == OPAQUE) {
        // The opaque background is the text's width by the font's cell height.
        m_painter->fillRect(QRect(x, y, font.texts->Width(text), metric.tmHeight), ToQColor(State().bkColor));
    }
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setPen(TextPen());
    // GDI places text by the top of its cell, Qt by the baseline, so y moves down by the ascent.
    const QPointF baseline(x, y + metric.tmAscent);
    if (const KeptGlyphs* glyphs = GlyphsToDraw(font, text)) {
        for (const QGlyphRun& run : glyphs->runs) {
            m_painter->drawGlyphRun(baseline, run);
        }
        return;
    }
    m_painter->setFont(font.font);
    m_painter->drawText(baseline, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

const KeptGlyphs* QtGdiCanvas::GlyphsToDraw(const Font& font, std::string_view text) {
    // Kept glyphs land on the pixels the raster engine gives the text where
    // every position comes out exact whichever way it is worked out: upright
    // or turned by quarter turns, whole pixels apart; elsewhere the painter
    // lays the text out.
    return m_rasterText && TurnsByQuarters(m_painter->deviceTransform()) ? font.texts->Glyphs(text) : nullptr;
}

bool QtGdiCanvas::PaintsWithin(const DrawTextLine& line, const Font& font, const QRect& box) {
    const auto within = [&box](const QRect& area) { return area.isEmpty() || box.contains(area); };
    // A mnemonic adds an underline and an opaque background adds a box, both outside the measured
    // ink, so either can rule out skipping the clip.
    if (line.mnemonic != std::string::npos ||
        (State().bkMode == OPAQUE &&
         !within(QRect(line.x, line.y, font.texts->Width(line.text), font.textMetric.tmHeight)))) {
        return false;
    }
    // The ink was measured upright: it tells nothing of turned glyphs.
    const bool upright = m_painter->deviceTransform().type() <= QTransform::TxTranslate;
    const KeptGlyphs* glyphs = upright ? GlyphsToDraw(font, line.text) : nullptr;
    // Without kept ink bounds nothing is known of where the text paints, so the line counts as
    // needing the clip.
    return glyphs && glyphs->ink && within(glyphs->ink->translated(line.x, line.y));
}

void QtGdiCanvas::TextOut(int x, int y, std::string_view text) {
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const Font& font = CurrentFont();
    const LONG escapement = State().font.lfEscapement;
    // Upright text is drawn in place, blended straight when it can be.
    if (escapement == 0) {
        DrawTextCell(x, y, text, font, TextPixels());
        return;
    }
    // Turned by quarter turns, the glyphs' coverage is kept turned as well.
    const std::optional<QRect> pixels = TextPixels();
    const GlyphCoverage* turned =
        pixels && GlyphsToDraw(font, text) ? font.texts->TurnedCoverage(text, escapement) : nullptr;
    if (turned) {
        BlendGlyphs(*turned, QPoint(x, y), ToQRgb(State().textColor), reinterpret_cast<QRgb*>(m_pixels),
                    m_pixelsPerLine, *pixels);
        return;
    }
    m_painter->save();
    m_painter->translate(x, y);
    // Escapement is in tenths of a degree counter-clockwise, so 900 turns by -90 in Qt.
    m_painter->rotate(-escapement / 10.0);  // Qt turns clockwise, y being down
    DrawTextCell(0, 0, text, font, std::nullopt);
    m_painter->restore();
}

void QtGdiCanvas::DoDrawText(std::string_view, const RECT& rect, UINT format, const DrawTextLayout& layout) {
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const Font& font = CurrentFont();
    RECT normal = rect;
    NormalizeRect(&normal);
    const QRect box = ToQRect(normal);
    // The rectangle clips nothing away from lines that paint within it, as
    // most labels do: their draws skip the painter's costly clip.
    const bool clipped =
        (format & DT_NOCLIP) == 0 && !std::ranges::all_of(layout.lines, [&](const DrawTextLine& line) {
            return PaintsWithin(line, font, box);
        });
    // Lines blended straight into the pixels clip themselves; the painter's
    // clip is set where any line goes through the painter.
    const std::optional<QRect> pixels = TextPixels();
    // The painter's clip is set only when some line needs it and some line goes through the
    // painter.
    const bool painterClip =
        clipped && !(pixels && std::ranges::all_of(layout.lines, [&](const DrawTextLine& line) {
                         return line.mnemonic == std::string::npos && BlendsText(font, line.text);
                     }));
    if (painterClip) {
        m_painter->save();
        m_painter->setClipRect(box, Qt::IntersectClip);
    }
    const std::optional<QRect> linePixels =
        painterClip || !pixels ? std::nullopt : std::optional<QRect>(clipped ? *pixels & box : *pixels);
    for (const DrawTextLine& line : layout.lines) {
        DrawTextCell(line.x, line.y, line.text, font, linePixels);
        if (line.mnemonic != std::string::npos) {
            const QString before = QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.mnemonic));
            const QString mnemonic = QString::fromUtf8(line.text.data() + line.mnemonic,
                                                       static_cast<qsizetype>(line.mnemonicLength));
            // The mnemonic's underline is one pixel below the baseline, starting at the advance of
            // the text before it and as wide as the mnemonic.
            const int underlineY = line.y + font.textMetric.tmAscent + 1;
            m_painter->fillRect(QRect(line.x + font.metrics.horizontalAdvance(before), underlineY,
                                      font.metrics.horizontalAdvance(mnemonic), 1),
                                ToQColor(State().textColor));
        }
    }
    if (painterClip) {
        m_painter->restore();
    }
}

SIZE QtGdiCanvas::GetTextExtent(std::string_view text) {
    const Font& font = CurrentFont();
    // Width comes from the font's text measure, height from the cell height, whatever the text.
    return SIZE{font.texts->Width(text), font.textMetric.tmHeight};
}

TEXTMETRIC QtGdiCanvas::GetTextMetrics() {
    return CurrentFont().textMetric;
}

namespace {

// Wraps the bitmap's bits without copying them; built from const data, the image is read-only.
QImage WrapBitmap(const GdiBitmap& bitmap) {
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  static_cast<qsizetype>(bitmap.Width()) * 4, QImage::Format_RGB32);
}

}  // namespace

BOOL QtGdiCanvas::BitBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                         int sourceY, DWORD rop) {
    // A blit is a stretch with equal source and destination sizes.
    return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL QtGdiCanvas::StretchBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                             int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    // FALSE when CanBlt refuses the sizes or raster operation; nothing is drawn then.
    if (!CanBlt(source, width, height, sourceWidth, sourceHeight, rop)) {
        return FALSE;
    }
    ApplyClip();
    // SRCAND ands the source into the destination; any other operation CanBlt accepts draws the
    // source over it.
    m_painter->setCompositionMode(rop == SRCAND ? QPainter::RasterOp_SourceAndDestination
                                                : QPainter::CompositionMode_SourceOver);
    m_painter->drawImage(QRect(x, y, width, height), WrapBitmap(source),
                         QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    return TRUE;
}

BOOL QtGdiCanvas::TransparentBlt(int x, int y, int width, int height, const GdiBitmap& source, int sourceX,
                                 int sourceY, int sourceWidth, int sourceHeight, COLORREF key) {
    if (!CanBlt(source, width, height, sourceWidth, sourceHeight, SRCCOPY)) {
        return FALSE;
    }
    // The part is copied out so that keyed pixels can be cleared without touching the source
    // bitmap.
    QImage part = WrapBitmap(source)
                      .copy(QRect(sourceX, sourceY, sourceWidth, sourceHeight))
                      .convertToFormat(QImage::Format_ARGB32);
    const QRgb keyWord = GdiBitmap::ToWord(key);
    for (int row = 0; row < part.height(); ++row) {
        QRgb* pixels = reinterpret_cast<QRgb*>(part.scanLine(row));
        for (int column = 0; column < part.width(); ++column) {
            if (pixels[column] == keyWord) {
                // Pixels matching the key in the bitmap's word form become fully clear, so drawing
                // the image leaves the destination showing there.
                pixels[column] = 0;
            }
        }
    }
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->drawImage(QRect(x, y, width, height), part);
    return TRUE;
}

void QtGdiCanvas::PaintLayer(CanvasLayer& layer, bool redraw, const std::function<void(GdiCanvas&)>& draw) {
    // With no direct pixels the layer is not kept: draw runs on this canvas between SaveDC and
    // RestoreDC, so it cannot change this canvas's state.
    if (m_pixels == nullptr) {
        layer.Release();
        const int saved = SaveDC();
        draw(*this);
        RestoreDC(saved);
        return;
    }
    const int width = m_pixelArea.width();
    const int height = m_pixelArea.height();
    // The layer is redrawn when asked or when its size no longer matches the pixel area; otherwise
    // the stored pixels are blended again as they are.
    if (redraw || !layer.Fits(width, height)) {
        layer.Clear(width, height);
        QImage pixels(reinterpret_cast<uchar*>(layer.Pixels()), width, height,
                      static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32_Premultiplied);
        {
            // The nested canvas gets this one's dpi and edge colours, and is destroyed, ending its
            // painter, before FindDrawn reads the layer.
            QtGdiCanvas canvas(pixels);
            canvas.SetDpi(m_dpi);
            canvas.SetEdgeColors(m_edgeColors);
            draw(canvas);
        }
        layer.FindDrawn();
    }
    const QRect drawn = ToQRect(layer.Drawn());
    if (drawn.isEmpty()) {
        return;
    }
    // Blended straight where the words mean what the layer's mean, run by
    // run: the painter would read every pixel of the bounds, which on a
    // layer of lines across the chart costs far more than the few that hold
    // anything.
    const QImage::Format format = static_cast<const QImage*>(m_painter->device())->format();
    const std::optional<QRect> writable = WritablePixels();
    // Blending straight needs RGB32 or premultiplied words in the target, the form the layer's
    // premultiplied pixels take.
    if (writable && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)) {
        const QRect area = drawn & *writable;
        for (const CanvasLayer::Run& run : layer.Runs()) {
            const int from = std::max(run.x, area.left());
            // Each run is cut to the drawn area and the writable pixels, and skipped when nothing
            // of it is left.
            const int to = std::min(run.x + run.length - 1, area.right());
            if (run.y >= area.top() && run.y <= area.bottom() && from <= to) {
                BlendPixels(layer.Pixels() + static_cast<qsizetype>(run.y) * width + from,
                            reinterpret_cast<QRgb*>(m_pixels) + run.y * m_pixelsPerLine + from, to - from + 1);
            }
        }
        return;
    }
    const QImage pixels(reinterpret_cast<const uchar*>(layer.Pixels()), width, height,
                        static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32_Premultiplied);
    ApplyClip();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Otherwise the painter draws just the drawn part, at the same place.
    m_painter->drawImage(drawn.topLeft(), pixels, drawn);
}

// Copies any image into a new bitmap through RGB32, row by row, because a QImage line may be
// padded while the bitmap's rows are exactly width pixels.
GdiBitmap ToGdiBitmap(const QImage& image) {
    GdiBitmap bitmap(image.width(), image.height());
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < rgb.height(); ++row) {
        const QRgb* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(row));
        std::copy(pixels, pixels + rgb.width(), bitmap.Bits() + static_cast<std::size_t>(row) * rgb.width());
    }
    return bitmap;
}

}  // namespace plat
