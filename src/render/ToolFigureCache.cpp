/*
 * Keeps each tool's figure between draws and rebuilds it only when one of its inputs differs. A
 * pass calls Figure once per drawn tool, may ask PassChanged, and then calls EndPass. Figure finds
 * the tool's entry at the position the previous pass left it, or by address, and compares the
 * scene generation, drawn version, settings bytes, place, points and, for market-reading kinds,
 * market state. EndPass drops entries not asked for, rebuilds the address index, and keeps the
 * call order for the next comparison.
 */
#include "render/ToolFigureCache.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "render/ChartSideData.h"

namespace render {
namespace {

bool SamePoint(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

// The record holds no padding (it is written to files as it lies), so its
// bytes tell every member apart.
bool SameSettings(const DrawingToolSettings& a, const DrawingToolSettings& b) {
    // Compilation fails if the record gains padding, because memcmp would then compare undefined
    // bytes.
    static_assert(std::has_unique_object_representations_v<DrawingToolSettings>);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Only these place fields are compared; a difference in any of them rebuilds the figure.
bool SamePlace(const ToolPlace& a, const ToolPlace& b) {
    return a.inPane == b.inPane && EqualRect(&a.clip, &b.clip) && a.scale.top == b.scale.top &&
           a.scale.bottom == b.scale.bottom && a.scale.hasIndicator == b.scale.hasIndicator &&
           a.scale.topValue == b.scale.topValue && a.scale.bottomValue == b.scale.bottomValue;
}

}  // namespace

bool ToolFigureCache::SceneKey::operator==(const SceneKey& other) const {
    return view == other.view && EqualRect(&priceArea, &other.priceArea) && background == other.background &&
           timeAxisTop == other.timeAxisTop && timeFrameMode == other.timeFrameMode &&
           frameMinutes == other.frameMinutes && chartState == other.chartState;
}

ToolFigureCache::ToolFigureCache(Builder build) : m_build(std::move(build)) {}

const ToolFigure* ToolFigureCache::Figure(const DrawingTool& tool, const ToolPlace& place,
                                          std::span<const POINT> points, const ToolScene& scene) {
    const SceneKey key{scene.view,          scene.priceArea,    scene.background, scene.timeAxisTop,
                       scene.timeFrameMode, scene.frameMinutes, scene.chartState};
    // The m_scenes == 0 test makes the very first key count as a new scene. Every change of key
    // raises the generation, so each entry's stored scene stops matching.
    if (m_scenes == 0 || m_scene != key) {
        m_scene = key;
        ++m_scenes;
    }
    // Kinds that do not read the market always store 0 here, so changes in marketState never
    // rebuild them.
    const std::uint64_t market = ToolFigureReadsMarket(tool) ? scene.marketState : 0;
    bool added = false;
    // The fast path expects the entry right after the last one asked for. Otherwise the address
    // map is consulted, and an unknown tool is appended at the end.
    if (m_next >= m_entries.size() || m_entries[m_next].tool != &tool) {
        const auto [where, inserted] = m_where.try_emplace(&tool, m_entries.size());
        if (inserted) {
            m_entries.emplace_back().tool = &tool;
            added = true;
        }
        m_next = where->second;
    }
    Entry& entry = m_entries[m_next++];
    // m_asked counts each tool once per pass, even when it is asked for twice.
    if (added || entry.pass != m_passes) {
        entry.pass = m_passes;
        ++m_asked;
    }
    // Every call is recorded, duplicates included, so PassChanged also sees repeated requests.
    m_order.push_back(&tool);
    if (added || entry.scene != m_scenes || entry.toolVersion != tool.DrawnVersion() ||
        !SameSettings(entry.settings, tool.Settings()) || entry.marketState != market ||
        !SamePlace(entry.place, place) || !std::ranges::equal(entry.points, points, SamePoint)) {
        std::optional<ToolFigure> built = m_build(tool, place, points, scene);
        // A tool that draws nothing in the pass, before or now, changes
        // nothing drawn.
        m_built = m_built || entry.figure || built;
        // The previous figure is released here, so a pointer returned earlier for this tool
        // becomes invalid.
        entry.figure = built ? std::make_unique<const ToolFigure>(std::move(*built)) : nullptr;
        entry.scene = m_scenes;
        entry.toolVersion = tool.DrawnVersion();
        entry.settings = tool.Settings();
        entry.place = place;
        entry.points.assign(points.begin(), points.end());
        entry.marketState = market;
    }
    return entry.figure.get();
}

bool ToolFigureCache::PassChanged() const {
    return m_built || m_order != m_lastOrder;
}

void ToolFigureCache::EndPass() {
    // Every tool asked for, as on most draws: nothing to look through.
    if (m_asked < m_entries.size()) {
        // Removal keeps the surviving entries in order, and the map is rebuilt because their
        // indices shift.
        std::erase_if(m_entries, [this](const Entry& entry) { return entry.pass != m_passes; });
        m_where.clear();
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            m_where.emplace(m_entries[i].tool, i);
        }
    }
    ++m_passes;
    m_asked = 0;
    m_next = 0;
    // This pass's order becomes the one the next pass is compared with.
    m_lastOrder.swap(m_order);
    m_order.clear();
    m_built = false;
}

ToolFigureCaches& ChartToolFigures(const std::shared_ptr<CChart>& chart, ToolView view) {
    struct Views {
        ToolFigureCaches gdi;
        ToolFigureCaches openGL;
    };
    // ChartSideData keeps one pair of cache sets per chart, and each view gets its own so that
    // their figures never mix.
    Views& views = ChartSideData<Views>(chart);
    return view == ToolView::Gdi ? views.gdi : views.openGL;
}

}  // namespace render
