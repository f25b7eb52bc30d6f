/*
 * Keeps a process-wide registry of string, menu and image tables that modules register at
 * start-up, and builds Qt objects from it on each load. Each Add call stores entries by id,
 * keeping the first, and throws when a later entry with that id differs. Loads look up the
 * registry; icons and cursors not registered fall back to the style's or Qt's standard ones, and
 * images without a file are drawn as placeholders.
 */
#include "platform/gui/Resources.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/gui/Utf8Text.h"

namespace plat {
namespace {

// The maps hold views into the callers' tables, not copies; images are keyed by kind and id so one
// number may name an icon and a cursor.
struct Registry {
    std::map<int, std::string_view> strings;
    std::map<int, std::span<const MenuItem>> menus;
    std::map<std::pair<ImageKind, int>, ImageResource> images;
};

// Built on first use, so registration from start-up code does not depend on static initialisation
// order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

const char* KindName(ImageKind kind) {
    switch (kind) {
        case ImageKind::Bitmap:
            return "bitmap";
        case ImageKind::Icon:
            return "icon";
        case ImageKind::Cursor:
            return "cursor";
    }
    return "image";
}

[[noreturn]] void ThrowClash(const char* kind, int id) {
    throw std::logic_error(std::string(kind) + " resource " + std::to_string(id) +
                           " is already registered with other content");
}

// Compares by content, string views included; kind and id are the map key and already equal.
bool SameImage(const ImageResource& a, const ImageResource& b) {
    return a.name == b.name && a.path == b.path && a.width == b.width && a.height == b.height &&
           a.hotSpot.x == b.hotSpot.x && a.hotSpot.y == b.hotSpot.y;
}

// Art the program lacks: a framed tile with the resource's name on it.
QPixmap Placeholder(const ImageResource& image) {
    // A bitmap with no size gives 64 x 32, an icon or cursor 32 x 32; a given width with height 0
    // keeps that width and takes height 32.
    const int width = image.width > 0 ? image.width : (image.kind == ImageKind::Bitmap ? 64 : 32);
    const int height = image.height > 0 ? image.height : 32;
    QImage tile(width, height, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(224, 224, 224));
    QPainter painter(&tile);
    painter.setPen(QColor(96, 96, 96));
    // Width minus one keeps the one-pixel frame inside the tile.
    painter.drawRect(0, 0, width - 1, height - 1);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A third of the height, clamped to 6..11 pixels: height 32 gives 10, 48 gives 11, 12 gives 6.
    font.setPixelSize(std::max(6, std::min(height / 3, 11)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(1, 1, width - 2, height - 2), Qt::AlignCenter | Qt::TextWrapAnywhere,
                     FromUtf8(image.name));
    painter.end();
    return QPixmap::fromImage(tile);
}

QPixmap PixmapOf(const ImageResource& image) {
    // A registered path is read at each load, so the pixmap is null if the file has gone since
    // registration.
    return image.path.empty() ? Placeholder(image) : QPixmap(FromUtf8(image.path));
}

const ImageResource* FindImage(ImageKind kind, int id) {
    const auto& images = TheRegistry().images;
    const auto found = images.find({kind, id});
    return found == images.end() ? nullptr : &found->second;
}

// Consulted only after the registry, so a registered icon with one of these ids replaces the
// standard one.
std::optional<QStyle::StandardPixmap> SystemIcon(int id) {
    switch (id) {
        case IDI_APPLICATION:
            return QStyle::SP_ComputerIcon;
        case IDI_ERROR:
            return QStyle::SP_MessageBoxCritical;
        case IDI_QUESTION:
            return QStyle::SP_MessageBoxQuestion;
        case IDI_WARNING:
            return QStyle::SP_MessageBoxWarning;
        case IDI_INFORMATION:
            return QStyle::SP_MessageBoxInformation;
        default:
            return std::nullopt;
    }
}

std::optional<Qt::CursorShape> SystemCursor(int id) {
    switch (id) {
        case IDC_ARROW:
            return Qt::ArrowCursor;
        case IDC_IBEAM:
            return Qt::IBeamCursor;
        case IDC_WAIT:
            return Qt::WaitCursor;
        case IDC_CROSS:
            return Qt::CrossCursor;
        case IDC_UPARROW:
            return Qt::UpArrowCursor;
        case IDC_SIZENWSE:
            return Qt::SizeFDiagCursor;
        case IDC_SIZENESW:
            return Qt::SizeBDiagCursor;
        case IDC_SIZEWE:
            return Qt::SizeHorCursor;
        case IDC_SIZENS:
            return Qt::SizeVerCursor;
        case IDC_SIZEALL:
            return Qt::SizeAllCursor;
        case IDC_NO:
            return Qt::ForbiddenCursor;
        case IDC_HAND:
            return Qt::PointingHandCursor;
        case IDC_APPSTARTING:
            return Qt::BusyCursor;
        default:
            return std::nullopt;
    }
}

}  // namespace

void Resources::AddStrings(std::span<const StringResource> strings) {
    auto& table = TheRegistry().strings;
    for (const StringResource& string : strings) {
        const auto [place, added] = table.emplace(string.id, string.text);
        // A string view compares by text, so the same words from another table count as the same;
        // entries before a clash stay registered.
        if (!added && place->second != string.text) {
            ThrowClash("string", string.id);
        }
    }
}

void Resources::AddMenus(std::span<const MenuResource> menus) {
    auto& table = TheRegistry().menus;
    for (const MenuResource& menu : menus) {
        BuildMenu(menu.items);  // a malformed table fails here, not when shown
        const auto [place, added] = table.emplace(menu.id, menu.items);
        // Menus match only when they are the very same table, same address and length; an equal
        // copy elsewhere clashes.
        if (!added &&
            (place->second.data() != menu.items.data() || place->second.size() != menu.items.size())) {
            ThrowClash("menu", menu.id);
        }
    }
}

void Resources::AddImages(std::span<const ImageResource> images) {
    auto& table = TheRegistry().images;
    for (const ImageResource& image : images) {
        // An empty path skips the check and later draws a placeholder.
        if (!image.path.empty() && !QImageReader(FromUtf8(image.path)).canRead()) {
            throw std::invalid_argument(std::string(KindName(image.kind)) + " resource " +
                                        std::to_string(image.id) + ": cannot read " +
                                        std::string(image.path));
        }
        const auto [place, added] = table.emplace(std::pair{image.kind, image.id}, image);
        if (!added && !SameImage(place->second, image)) {
            ThrowClash(KindName(image.kind), image.id);
        }
    }
}

std::string Resources::LoadString(int id) {
    const auto& table = TheRegistry().strings;
    const auto found = table.find(id);
    // Copies the text out, since the registry holds only a view.
    return found == table.end() ? std::string() : std::string(found->second);
}

std::unique_ptr<QMenu> Resources::LoadMenu(int id) {
    const auto& table = TheRegistry().menus;
    const auto found = table.find(id);
    return found == table.end() ? nullptr : BuildMenu(found->second);
}

QPixmap Resources::LoadBitmap(int id) {
    const ImageResource* image = FindImage(ImageKind::Bitmap, id);
    return image ? PixmapOf(*image) : QPixmap();
}

QIcon Resources::LoadIcon(int id) {
    if (const ImageResource* image = FindImage(ImageKind::Icon, id)) {
        return image->path.empty() ? QIcon(Placeholder(*image)) : QIcon(FromUtf8(image->path));
    }
    if (const auto standard = SystemIcon(id)) {
        // Needs a QApplication for its style.
        return QApplication::style()->standardIcon(*standard);
    }
    return QIcon();
}

std::optional<QCursor> Resources::LoadCursor(int id) {
    if (const ImageResource* image = FindImage(ImageKind::Cursor, id)) {
        // The default hot spot (-1, -1) is negative, which QCursor takes as the image's centre.
        return QCursor(PixmapOf(*image), image->hotSpot.x, image->hotSpot.y);
    }
    if (const auto shape = SystemCursor(id)) {
        return QCursor(*shape);
    }
    return std::nullopt;
}

}  // namespace plat
