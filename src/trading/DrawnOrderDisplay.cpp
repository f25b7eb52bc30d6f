/*
 * Loads, saves and compares a DrawnOrderDisplay through one field list that pairs each member with
 * its settings key and storage kind. A read over a missing key leaves the field as it was, so the
 * store is read twice over two sets of starting values that differ in every field, and only fields
 * that agree both times are applied. Those two reads are cached process-wide with the settings
 * file path and a snapshot of the file, and are redone only when the path changes or the snapshot
 * says the file changed. Saving writes every field, and equality compares them with per-type
 * rules.
 */
#include "trading/DrawnOrderDisplay.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <type_traits>

#include "foundation/Setting.h"
#include "platform/AtomicFile.h"
#include "platform/GdiObjects.h"

namespace TRAPI {

namespace {

// How a field is stored; the text-item words and the colours share one C++
// type, so the kind tells them apart.
enum class FieldKind { Items, Font, Pen, Color, Bool };

// Calls visit(key, member, kind) for every field in the stored order.
template <typename Visit>
void VisitFields(Visit&& visit) {
    using D = DrawnOrderDisplay;
    // These calls cover each of the 28 fields exactly once, and their order is the order in which
    // fields are read, written and compared.
    visit("VAL_DRAWNORDER_SHOW_TEXT", &D::showText, FieldKind::Items);
    visit("VAL_DRAWNORDER_SHOW_TEXT2", &D::showText2, FieldKind::Items);
    visit("VAL_DRAWNORDER_FONT", &D::font, FieldKind::Font);
    visit("VAL_DRAWNORDER_FONT2", &D::font2, FieldKind::Font);
    visit("VAL_DRAWNORDER_WORK_L_OUTLINE", &D::workLongOutline, FieldKind::Pen);
    visit("VAL_DRAWNORDER_WORK_S_OUTLINE", &D::workShortOutline, FieldKind::Pen);
    visit("VAL_DRAWNORDER_FILL_L_OUTLINE", &D::fillLongOutline, FieldKind::Pen);
    visit("VAL_DRAWNORDER_FILL_S_OUTLINE", &D::fillShortOutline, FieldKind::Pen);
    visit("VAL_DRAWNORDER_FONT_COLOR", &D::fontColor, FieldKind::Color);
    visit("VAL_DRAWNORDER_FONT2_COLOR", &D::font2Color, FieldKind::Color);
    visit("VAL_DRAWNORDER_FILLED_L_COLOR", &D::filledLongColor, FieldKind::Color);
    visit("VAL_DRAWNORDER_FILLED_S_COLOR", &D::filledShortColor, FieldKind::Color);
    visit("VAL_DRAWNORDER_PHANTOM_COLOR", &D::phantomColor, FieldKind::Color);
    visit("VAL_DRAWNORDER_SHOW_POSITION", &D::showPosition, FieldKind::Bool);
    visit("VAL_DRAWNORDER_SHOW_PLACEMENT", &D::showPlacement, FieldKind::Bool);
    visit("VAL_DRAWNORDER_SHOW_TEXT_LEFT", &D::showTextLeft, FieldKind::Bool);
    visit("VAL_DRAWNORDER_SHOW_LINE_TEXT_LEFT", &D::showLineTextLeft, FieldKind::Bool);
    visit("VAL_DRAWNORDER_SHOW_ORDER_ARROW", &D::showOrderArrow, FieldKind::Bool);
    visit("VAL_DRAWNORDER_LONG_POSITION_PEN", &D::longPositionPen, FieldKind::Pen);
    visit("VAL_DRAWNORDER_SHORT_POSITION_PEN", &D::shortPositionPen, FieldKind::Pen);
    visit("VAL_DRAWNORDER_SHOW_OCO_CONNECTIONS", &D::showOcoConnections, FieldKind::Bool);
    visit("VAL_DRAWNORDER_SHOW_OCO_POSITIONLINES", &D::showOcoPositionLines, FieldKind::Bool);
    visit("VAL_DRAWNORDER_SHOW_OCO_ORDER_ARROWS", &D::showOcoOrderArrows, FieldKind::Bool);
    visit("VAL_DRAWNORDER_OCO_CONNECTIONS_PEN", &D::ocoConnectionsPen, FieldKind::Pen);
    visit("VAL_DRAWNORDER_OCO_STP_LINE", &D::ocoStopLine, FieldKind::Pen);
    visit("VAL_DRAWNORDER_OCO_LMT_LINE", &D::ocoLimitLine, FieldKind::Pen);
    visit("VAL_DRAWNORDER_OCO_STP_OUTLINE", &D::ocoStopOutline, FieldKind::Pen);
    visit("VAL_DRAWNORDER_OCO_LMT_OUTLINE", &D::ocoLimitOutline, FieldKind::Pen);
}

bool Same(std::uint32_t a, std::uint32_t b) {
    return a == b;
}
bool Same(bool a, bool b) {
    return a == b;
}
bool Same(const LOGPEN& a, const LOGPEN& b) {
    // Pens compare member by member rather than as raw bytes, so padding can never make two equal
    // pens differ.
    return a.lopnStyle == b.lopnStyle && a.lopnWidth.x == b.lopnWidth.x && a.lopnWidth.y == b.lopnWidth.y &&
           a.lopnColor == b.lopnColor;
}
bool Same(const LOGFONT& a, const LOGFONT& b) {
    return plat::SameFont(a, b);
}

// A value that differs from the given one however the store round-trips it
// (colours keep only their low three bytes).
std::uint32_t Altered(std::uint32_t value, FieldKind kind) {
    // Item words flip every bit, so 0x3FF becomes 0xFFFFFC00. Colours flip only bit 0, so the
    // change stays inside the three bytes kept: 0xFFFFFF becomes 0xFFFFFE.
    return kind == FieldKind::Color ? value ^ 1u : ~value;
}
bool Altered(bool value, FieldKind /*kind*/) {
    return !value;
}
LOGPEN Altered(LOGPEN pen, FieldKind /*kind*/) {
    pen.lopnColor ^= 1u;
    return pen;
}
LOGFONT Altered(LOGFONT font, FieldKind /*kind*/) {
    // A height of 100 becomes 101; the rest of the font is unchanged.
    font.lfHeight += 1;
    return font;
}

// The text-item words are INTS entries; every other type keeps its own.
template <typename T>
void ReadField(const char* key, T& value, FieldKind kind) {
    // Item words and colours are both std::uint32_t, so the kind, not the type, sends item words
    // to the INTS entry; the if constexpr keeps this branch out of every other instantiation.
    if constexpr (std::is_same_v<T, std::uint32_t>) {
        if (kind == FieldKind::Items) {
            foundation::Setting<T, SettingType::Ints>(key, value).ReadOver(value);
            return;
        }
    }
    foundation::Setting<T>(key, value).ReadOver(value);
}

template <typename T>
bool WriteField(const char* key, const T& value, FieldKind kind) {
    if constexpr (std::is_same_v<T, std::uint32_t>) {
        if (kind == FieldKind::Items) {
            return foundation::Setting<T, SettingType::Ints>(key, value).Write(value);
        }
    }
    return foundation::Setting<T>(key, value).Write(value);
}

LOGPEN Pen(UINT style, COLORREF color) {
    LOGPEN pen{};
    pen.lopnStyle = style;
    // Every default pen is one unit wide; only its style and colour vary.
    pen.lopnWidth = POINT{1, 1};
    pen.lopnColor = color;
    return pen;
}

LOGFONT BoldArial() {
    LOGFONT font{};
    font.lfHeight = 100;  // tenths of a point
    font.lfWeight = 700;
    font.lfCharSet = 1;
    // At most LF_FACESIZE - 1 characters go into the zeroed struct, so the face name always ends
    // with a zero byte.
    std::strncpy(font.lfFaceName, "Arial", LF_FACESIZE - 1);
    return font;
}

// The store read twice, each time over defaults that differ in every field:
// a field that reads alike both times is stored, any other is missing.
struct StoredReads {
    // first starts from the factory values and second from those values altered field by field, so
    // no field begins alike in the two.
    DrawnOrderDisplay first = DrawnOrderDisplay::Factory();
    DrawnOrderDisplay second;

    StoredReads() {
        VisitFields([this](const char*, auto member, FieldKind kind) {
            second.*member = Altered(first.*member, kind);
        });
        // The reads start only after all of second has been altered; each key is read into both
        // copies.
        VisitFields([this](const char* key, auto member, FieldKind kind) {
            ReadField(key, first.*member, kind);
            ReadField(key, second.*member, kind);
        });
    }

    void ApplyTo(DrawnOrderDisplay& display) const {
        VisitFields([&](const char*, auto member, FieldKind) {
            // For example, a missing showPosition leaves first true and second false, so the
            // display keeps its own value; a stored false makes both false, and it is applied.
            if (Same(first.*member, second.*member)) {
                display.*member = first.*member;
            }
        });
    }
};

// The last reads, kept with the settings file they were made from; the
// snapshot, taken before the reads, tells when the file has changed since.
struct StoredCache {
    std::mutex mutex;
    std::filesystem::path file;
    std::optional<plat::FileSnapshot> snapshot;
    std::optional<StoredReads> reads;
};

StoredCache& Cache() {
    // A function-local static is built once, on the first call, even when several threads call at
    // once.
    static StoredCache cache;
    return cache;
}

}  // namespace

DrawnOrderDisplay DrawnOrderDisplay::Factory() {
    DrawnOrderDisplay display;
    display.showText = 0x3FF;   // every item through the profit in dollars
    display.showText2 = 0x2FE;  // all but Show Text and the profit: no line texts
    display.font = BoldArial();
    display.font2 = BoldArial();
    display.workLongOutline = Pen(PS_SOLID, RGB(0, 255, 0));
    display.workShortOutline = Pen(PS_SOLID, RGB(255, 0, 0));
    display.fillLongOutline = Pen(PS_SOLID, RGB(255, 255, 255));
    display.fillShortOutline = Pen(PS_SOLID, RGB(255, 255, 255));
    display.fontColor = RGB(255, 255, 255);
    display.font2Color = RGB(255, 255, 255);
    display.filledLongColor = RGB(0, 255, 0);
    display.filledShortColor = RGB(255, 0, 0);
    display.phantomColor = RGB(60, 0, 0);
    display.showPosition = true;
    display.showPlacement = true;
    display.showTextLeft = false;
    display.showLineTextLeft = false;
    display.showOrderArrow = true;
    display.longPositionPen = Pen(PS_SOLID, RGB(3, 255, 20));
    display.shortPositionPen = Pen(PS_SOLID, RGB(255, 20, 3));
    display.showOcoConnections = true;
    display.showOcoPositionLines = true;
    display.showOcoOrderArrows = true;
    display.ocoConnectionsPen = Pen(PS_DOT, RGB(255, 255, 255));
    display.ocoStopLine = Pen(PS_DOT, RGB(255, 165, 0));
    display.ocoLimitLine = Pen(PS_DOT, RGB(65, 105, 225));
    display.ocoStopOutline = Pen(PS_SOLID, RGB(255, 165, 0));
    display.ocoLimitOutline = Pen(PS_SOLID, RGB(65, 105, 225));
    return display;
}

void DrawnOrderDisplay::LoadStored() {
    StoredCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    const std::filesystem::path file = GetSettingsFilePath();
    // The reads are rebuilt when nothing is cached, when the path differs from the cached one, or
    // when the snapshot reports a change since it was taken.
    if (!cache.reads || !cache.snapshot || cache.file != file || !cache.snapshot->IsCurrent()) {
        // Both are cleared first, so a failed rebuild leaves nothing stale for the next call.
        cache.reads.reset();
        cache.snapshot.reset();
        try {
            // The snapshot is taken before the reads, so a change made while they run marks the
            // cache stale and the next call reads again.
            cache.snapshot.emplace(plat::FileSnapshot::Read(file));
        } catch (const std::system_error&) {
            // Unreadable now: read through the store and cache nothing.
            StoredReads{}.ApplyTo(*this);
            // The cache stays empty, so the next call tries the file again.
            return;
        }
        cache.file = file;
        cache.reads.emplace();
    }
    // The mutex is still held, so no other call can replace these reads while they are applied.
    cache.reads->ApplyTo(*this);
}

bool DrawnOrderDisplay::Save() const {
    bool saved = true;
    VisitFields([&](const char* key, auto member, FieldKind kind) {
        // WriteField comes first in the &&, so a failed write does not skip the remaining fields;
        // saved ends false if any write failed.
        saved = WriteField(key, this->*member, kind) && saved;
    });
    return saved;
}

bool DrawnOrderDisplay::operator==(const DrawnOrderDisplay& other) const {
    bool same = true;
    // same && ... stops comparing after the first differing field, though every visit call still
    // runs.
    VisitFields(
        [&](const char*, auto member, FieldKind) { same = same && Same(this->*member, other.*member); });
    return same;
}

}  // namespace TRAPI
