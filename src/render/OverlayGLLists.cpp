/*
 * Gives the OpenGL overlays one slot shape over two kinds of storage, builds the key a list is
 * compiled for, and runs one overlay draw through its display list. LayerSlot and SideSlot wrap a
 * slot in four closures, and DrawThroughList uses those closures without knowing where the list
 * lives. The side slots are kept in the chart's side data, so the stop marks and the ribbon each
 * keep a list of their own.
 */
#include "render/OverlayGLLists.h"

#include <GL/gl.h>

#include <utility>

#include "chart/CChart.h"
#include "gl/DisplayList.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "marketdata/DrawnData.h"
#include "render/ChartSideData.h"

namespace render {

ListSlot LayerSlot(ChartLayerCaches& caches, ChartLayer layer) {
    // Each closure captures the caches by reference, so the returned ListSlot must not outlive
    // them.
    return ListSlot{
        [&caches, layer] { return caches.GetList(layer); },
        [&caches, layer](std::shared_ptr<GL::DisplayList> list) { caches.SetList(layer, std::move(list)); },
        [&caches, layer] { return caches.IsValid(layer); }, [&caches, layer] { caches.Validate(layer); }};
}

SideListSlot& StopMarkListSlot(const std::shared_ptr<CChart>& chart) {
    return ChartSideData<SideListSlot>(chart);
}

namespace {
// A type of its own, so the ribbon's SideListSlot is a second one and not the slot
// StopMarkListSlot returns.
struct RibbonOverlayList {
    SideListSlot slot;
};
}  // namespace

SideListSlot& RibbonOverlayListSlot(const std::shared_ptr<CChart>& chart) {
    return ChartSideData<RibbonOverlayList>(chart).slot;
}

ListSlot SideSlot(SideListSlot& slot) {
    return ListSlot{[&slot] { return slot.list; },
                    [&slot](std::shared_ptr<GL::DisplayList> list) { slot.list = std::move(list); },
                    [&slot] { return slot.valid; }, [&slot] { slot.valid = true; }};
}

OverlayListKey OverlayListKeyOf(CChart& chart, const TRAPI::DrawnData& series, const OverlayScale& scale,
                                int lastBar, const SettingsFingerprint& settings) {
    OverlayListKey key;
    key.barCount = scale.barCount;
    key.lastBar = lastBar;
    // The caller's fingerprint is copied and left unchanged; the shown price row and Heikin-Ashi
    // bars are added because both change the values drawn.
    SettingsFingerprint all = settings;
    all.Add(chart.GetPreferences().VAL_CHART_FXDISP_AS);
    all.Add(series.IsHeikinAshi() ? 1 : 0);
    key.settings = all.Value();
    key.timeFrameMode = chart.GetTimeFrameMode();
    key.timeFrameMinutes = chart.GetTimeFrameMinutes();
    key.logScale = scale.logScale;
    return key;
}

bool DrawThroughList(GL::RenderContext& target, const RECT& priceArea, const ListedDraw& draw) {
    std::shared_ptr<GL::DisplayList> list = draw.slot.get();
    // The chart clears the valid flag on the changes it knows of; the key
    // catches the others.
    const bool stale = !list || !draw.slot.valid() || !IsOverlayListBuiltFor(list, draw.key);
    // The transform is asked for before any GL state or list is touched, so an overlay with
    // nothing to draw returns false without compiling or creating a list.
    const std::optional<ListTransform> transform = draw.transform(stale);
    if (!transform) {
        return false;
    }
    const GL::MatrixScope matrix;
    const GL::ScissorScope scissor(priceArea, target.GetViewport());
    glTranslated(transform->translateX, transform->translateY, 0.0);
    glScaled(transform->scaleX, transform->scaleY, 1.0);
    // The newest part is drawn at once under the transform and is never compiled, so it can change
    // every draw without making the list stale.
    if (draw.newest) {
        draw.newest();
    }
    if (!list) {
        list = GL::DisplayList::Create();
        draw.slot.set(list);
    }
    // The compile scope closes before compiled() and validate() run, so the list is complete when
    // the slot is marked valid and its key recorded; a later draw with the same key and a set flag
    // only replays it.
    if (stale) {
        {
            const GL::ListCompileScope compile(*list);
            draw.older();
        }
        if (draw.compiled) {
            draw.compiled();
        }
        draw.slot.validate();
        RecordOverlayListKey(list, draw.key);
        // A list that could not be made has shown its drawing already.
        if (!list->Live()) {
            return true;
        }
    }
    if (draw.slot.valid()) {
        list->Call();
    }
    // True only when the older part was recompiled during this draw.
    return stale;
}

}  // namespace render
