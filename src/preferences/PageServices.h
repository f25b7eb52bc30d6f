#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gl/ChartLayerCaches.h"
#include "preferences/PageDefinition.h"
#include "preferences/PageStore.h"

namespace plat {
class Prompter;
}

namespace prefs {

// The world around a page: the document with its charts, the Auto Pilot
// window and the user. DocumentPageServices binds it to the active document;
// tests bind a fake.
class PageServices {
public:
    virtual ~PageServices() = default;

    // Whether there is an active document; without one a write is made but
    // nothing is redrawn and no results step runs.
    virtual bool HasDocument() const = 0;
    // The target of the kind as the page finds it now; null when it has gone.
    virtual std::unique_ptr<PageStore> Open(TargetKind kind, const PageTarget& target) = 0;
    // Apply To All: every target of the same kind and type on the document's
    // charts other than the source's chart, in chart order.
    virtual std::vector<PageTarget> OtherTargets(TargetKind kind, const PageTarget& source) = 0;
    // Every chart id of the document, in order.
    virtual std::vector<std::uint32_t> ChartIds() const = 0;
    // Whether the document shows all its charts side by side.
    virtual bool ShowsAllCharts() const = 0;
    virtual void InvalidateLists(std::uint32_t chartId, std::span<const ChartLayer> layers) = 0;
    virtual void Redraw(std::uint32_t chartId) = 0;
    // RWM_REFRESH_AP to the main window: wParam 1 when the series is not
    // auto-traded, 0 when it is.
    virtual void PostRefreshAutoPilot(bool notAutoTraded) = 0;
    virtual plat::Prompter& Prompter() = 0;
};

}  // namespace prefs
