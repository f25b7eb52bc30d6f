#pragma once

#include <QRect>
#include <array>
#include <cstdint>
#include <optional>

// Where the main window lies on the screen: the place it first opens at, a
// remembered place brought back within the screen it opens on, and the
// platform's window-placement record the place is remembered in.
namespace app {

// The first place on a screen's available area (the screen less its panels
// and docks): 0.9 of its width and 0.7 of its height, centred.
QRect InitialFramePlace(const QRect& available);

// A remembered place moved, and cut where it is larger, so that it lies whole
// within the available area: a window left on a larger or another screen
// opens within reach.
QRect FitFramePlace(const QRect& place, const QRect& available);

// The window-placement record: eleven little-endian 32-bit fields, its
// length (44), flags, show command, minimised x and y, maximised x and y,
// and the normal rectangle's left, top, right and bottom.
using PlacementRecord = std::array<std::uint8_t, 44>;

struct FramePlacement {
    QRect normal;  // the window's place when it is neither maximised nor minimised
    bool maximized = false;
};

PlacementRecord EncodePlacement(const FramePlacement& placement);
// Nothing for a record that is not one (another length, as an absent
// setting reads) or holds an empty rectangle.
std::optional<FramePlacement> DecodePlacement(const PlacementRecord& record);

}  // namespace app
