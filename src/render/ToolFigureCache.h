#pragma once

// The drawing tools' figures kept from draw to draw: a tool's figure is
// built again only when what it is built from changes (the tool moved or
// edited, the chart scrolled, zoomed or given a new bar, the market values
// a calculator shows), not on every draw such as a mouse move.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "chart/tools/DrawingTool.h"
#include "platform/CanvasLayer.h"
#include "platform/WinTypes.h"
#include "render/ToolFigure.h"
#include "render/ToolGeometry.h"

class CChart;

namespace render {

class ToolFigureCache {
public:
    using Builder = std::function<std::optional<ToolFigure>(const DrawingTool&, const ToolPlace&,
                                                            std::span<const POINT>, const ToolScene&)>;

    explicit ToolFigureCache(Builder build);

    // The tool's figure as the builder makes it (null for none): the one
    // kept when it was built from the same tool (its drawn version and
    // settings), place, screen points and scene, else built now and kept.
    // It holds until the tool is asked for again or the pass ends.
    const ToolFigure* Figure(const DrawingTool& tool, const ToolPlace& place, std::span<const POINT> points,
                             const ToolScene& scene);

    // Whether the figures asked for in this pass may draw otherwise than
    // those of the pass before: a figure built anew (the tool or the scene
    // changed) where the tool draws anything, a tool added, dropped or asked
    // for in another order.
    bool PassChanged() const;

    // Ends the pass: drops the figures of the tools not asked for in it
    // (tools deleted or no longer drawn), and keeps the order they were
    // asked for in to compare the next pass with.
    void EndPass();

private:
    // The scene's values a figure was built in.
    struct SceneKey {
        ToolView view = ToolView::Gdi;
        RECT priceArea{0, 0, 0, 0};
        COLORREF background = 0;
        int timeAxisTop = 0;
        int timeFrameMode = 0;
        int frameMinutes = 0;
        std::uint64_t chartState = 0;
        bool operator==(const SceneKey& other) const;
    };
    struct Entry {
        const DrawingTool* tool = nullptr;
        // The scene the figure was built in, counted by m_scenes.
        std::uint64_t scene = 0;
        // The tool's drawn version and settings record the figure was built
        // from.
        std::uint64_t toolVersion = 0;
        DrawingToolSettings settings;
        ToolPlace place;
        std::vector<POINT> points;
        std::uint64_t marketState = 0;
        // Apart, so that it stays where it is while entries are added.
        std::unique_ptr<const ToolFigure> figure;
        // The last pass the tool was asked for in, counted by m_passes.
        std::uint64_t pass = 0;
    };

    Builder m_build;
    // The scene of the last call and how many different ones came before:
    // a new scene makes every figure stale, each built again where it lies
    // as its tool is asked for.
    SceneKey m_scene;
    std::uint64_t m_scenes = 0;
    // In the order the tools were last asked for, which a pass keeps from
    // draw to draw, so the next one asked for is looked for where the last
    // one lay. Known by the tool's address: a new tool where a deleted one
    // lay has a drawn version of its own.
    std::vector<Entry> m_entries;
    std::unordered_map<const DrawingTool*, std::size_t> m_where;
    std::size_t m_next = 0;
    // The passes ended by EndPass, and the tools asked for in this one.
    std::uint64_t m_passes = 0;
    std::size_t m_asked = 0;
    // The tools in the order asked for, in this pass and the one before,
    // and whether a figure was built in this one where there was or is one.
    std::vector<const DrawingTool*> m_order;
    std::vector<const DrawingTool*> m_lastOrder;
    bool m_built = false;
};

// The caches of a view's two tool passes, and the GDI view's passes as last
// drawn from them.
struct ToolFigureCaches {
    ToolFigureCache background{ToolBackgroundFigure};
    ToolFigureCache line{ToolLineFigure};
    plat::CanvasLayer backgroundLayer;
    plat::CanvasLayer lineLayer;
};

// The chart's caches for the view, kept while the chart lives. GUI thread
// only.
ToolFigureCaches& ChartToolFigures(const std::shared_ptr<CChart>& chart, ToolView view);

}  // namespace render
