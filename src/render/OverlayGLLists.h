#pragma once

// The display-list protocol of the OpenGL overlays: a list slot holds the
// older part of an overlay in list units; a draw compiles it when there is
// none, when the chart cleared the slot's flag or when the list was built for
// another bar count, last drawn bar, set of settings, time frame or scale
// kind; then it draws the newest part at once and replays the list under the
// transform of the moment.

#include <functional>
#include <memory>
#include <optional>

#include "gl/ChartLayerCaches.h"
#include "platform/WinTypes.h"
#include "render/OverlayListKeys.h"
#include "render/OverlayScale.h"

class CChart;

namespace GL {
class DisplayList;
class RenderContext;
}  // namespace GL

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace render {

// A list slot: the chart's slot of a layer, or one kept beside the chart.
struct ListSlot {
    std::function<std::shared_ptr<GL::DisplayList>()> get;
    std::function<void(std::shared_ptr<GL::DisplayList>)> set;
    std::function<bool()> valid;
    std::function<void()> validate;
};
ListSlot LayerSlot(ChartLayerCaches& caches, ChartLayer layer);

// The slot of the red/green light's stop marks, apart from the parabolic
// stop-and-reverse's so that the two never replay each other's marks. One
// per chart, freed with it; the scale and spacing ratio it was compiled at
// beside it. GUI thread only.
struct SideListSlot {
    std::shared_ptr<GL::DisplayList> list;
    bool valid = false;
    double scale = 0.0;
    double ratio = 0.0;
};
SideListSlot& StopMarkListSlot(const std::shared_ptr<CChart>& chart);
// The slot of the ribbon overlay, apart from the ribbon pane's RBN list, so
// that neither replays the other's lines.
SideListSlot& RibbonOverlayListSlot(const std::shared_ptr<CChart>& chart);
ListSlot SideSlot(SideListSlot& slot);

// What a list is compiled for: the bar count, the last drawn bar, the
// settings (with the shown price row and Heikin-Ashi bars, which change the
// values), the time frame and the scale kind.
OverlayListKey OverlayListKeyOf(CChart& chart, const TRAPI::DrawnData& series, const OverlayScale& scale,
                                int lastBar, const SettingsFingerprint& settings);

struct ListedDraw {
    ListSlot slot;
    OverlayListKey key;
    // The transform to replay under; compiling: the list is about to be
    // compiled at the scale of the moment. Nothing: draw nothing.
    std::function<std::optional<ListTransform>(bool compiling)> transform;
    // The newest part, drawn at once under the transform (may be empty).
    std::function<void()> newest;
    // The older part, compiled into the list.
    std::function<void()> older;
    // Called after a compile, before the slot is validated, to note what
    // the list was compiled at.
    std::function<void()> compiled;
};
// Clipped to the price area, under the transform: newest part, then the
// list (compiled first when stale). Answers whether the list was compiled.
bool DrawThroughList(GL::RenderContext& target, const RECT& priceArea, const ListedDraw& draw);

}  // namespace render
