/*
 * Gives the tool preference pages read and write access, by numeric id, to one drawing's settings,
 * and finds drawings for those pages. Open turns a PageTarget back into a live drawing by
 * searching, in order, the chart's drawings, the drawing the chart is making, and the document's
 * drawing in progress, comparing addresses and types without ever dereferencing the stored value.
 * Ids below kLineDistance0 reach the shared settings record; higher ids reach data of a particular
 * kind through dynamic_cast. OtherTargets and FindForPage build PageTargets whose drawing field is
 * a tool's address, which Open resolves later.
 */
#include "preferences/DrawingToolStore.h"

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/ToolDefaults.h"

namespace prefs {

namespace {

// A drawing's identity is its address as an integer, stored in PageTarget::drawing; it is only
// ever compared and never turned back into a pointer.
std::uintptr_t IdentityOf(const DrawingTool* tool) {
    return reinterpret_cast<std::uintptr_t>(tool);
}

// Compares identities only: a drawing that has gone is never followed.
DrawingTool* Match(DrawingTool* tool, const PageTarget& target) {
    // The address and the type must both agree. A null tool gives null, so callers can pass
    // GetCreatingTool or GetToolInProgress directly.
    return tool && IdentityOf(tool) == target.drawing && tool->GetType() == target.type ? tool : nullptr;
}

// Returns a reference so SetInt can assign through it. Ids 2, 3 and 4 pick option2 to option4, and
// any other id, including 1 and negative ids, falls to option1.
std::int32_t& OptionOf(DrawingToolSettings& settings, int id) {
    switch (id) {
        case 2:
            return settings.option2;
        case 3:
            return settings.option3;
        case 4:
            return settings.option4;
        default:
            return settings.option1;
    }
}

}  // namespace

// The chart is shared so it stays alive with the store; it may be null when the drawing came from
// the document. The tool is held by reference and is not owned.
DrawingToolStore::DrawingToolStore(std::shared_ptr<CChart> chart, DrawingTool& tool)
    : m_chart(std::move(chart)), m_tool(tool) {}

std::uint32_t DrawingToolStore::ChartId() const {
    // A store with no chart reports id 0.
    return m_chart ? static_cast<std::uint32_t>(m_chart->GetChartId()) : 0;
}

int DrawingToolStore::GetInt(int id) {
    // Ids from 10 on address data of a particular kind. Below that, 0 is the flags word and 1 to 4
    // are the options.
    if (id >= ToolParam::kLineDistance0) {
        return GetKindInt(id);
    }
    DrawingToolSettings& settings = m_tool.Settings();
    // The unsigned flags word is cast to int, so a set bit 31 reads back as a negative value.
    return id == ToolParam::kFlags ? static_cast<int>(settings.flags) : OptionOf(settings, id);
}

void DrawingToolStore::SetInt(int id, int value) {
    if (id >= ToolParam::kLineDistance0) {
        SetKindInt(id, value);
        return;
    }
    DrawingToolSettings& settings = m_tool.Settings();
    if (id == ToolParam::kFlags) {
        settings.flags = static_cast<std::uint32_t>(value);
    } else {
        OptionOf(settings, id) = value;
    }
}

LOGPEN DrawingToolStore::GetPen(int id) {
    // Only id 1 selects the fill pen; every other id, 0 included, reads the line pen, and SetPen
    // writes with the same rule.
    return id == ToolParam::kFillPen ? m_tool.Settings().fillPen : m_tool.Settings().linePen;
}

void DrawingToolStore::SetPen(int id, const LOGPEN& pen) {
    (id == ToolParam::kFillPen ? m_tool.Settings().fillPen : m_tool.Settings().linePen) = pen;
}

COLORREF DrawingToolStore::GetColor(int id) {
    // Only line drawings have risk and reward colours. For any other kind the cast is null and
    // those ids read 0.
    auto* calculator = dynamic_cast<DrawingTool_Line*>(&m_tool);
    switch (id) {
        case ToolParam::kOption2Color:
            // Id 2 reads option2 as a colour, so it shares storage with int id 2 of GetInt and
            // SetInt.
            return static_cast<COLORREF>(m_tool.Settings().option2);
        case ToolParam::kRiskColor:
            return calculator ? calculator->GetRiskColor() : 0;
        case ToolParam::kRewardColor:
            return calculator ? calculator->GetRewardColor() : 0;
        default:
            // Any other id, including kTextColor 0, is the text colour.
            return m_tool.Settings().textColor;
    }
}

void DrawingToolStore::SetColor(int id, COLORREF color) {
    // Risk and reward writes to a drawing that is not a line are dropped without notice.
    auto* calculator = dynamic_cast<DrawingTool_Line*>(&m_tool);
    switch (id) {
        case ToolParam::kOption2Color:
            m_tool.Settings().option2 = static_cast<std::int32_t>(color);
            break;
        case ToolParam::kRiskColor:
            if (calculator) {
                calculator->SetRiskColor(color);
            }
            break;
        case ToolParam::kRewardColor:
            if (calculator) {
                calculator->SetRewardColor(color);
            }
            break;
        default:
            m_tool.Settings().textColor = color;
            break;
    }
}

int DrawingToolStore::GetKindInt(int id) {
    // For example, id 13 gives distance 3, the fourth parallel. Negative distances and those past
    // kMaxParallels fail the line check.
    const int distance = id - ToolParam::kLineDistance0;
    if (auto* line = dynamic_cast<DrawingTool_Line*>(&m_tool);
        line && distance >= 0 && distance < DrawingTool_Line::kMaxParallels) {
        return line->GetParallels()[static_cast<std::size_t>(distance)];
    }
    // A pitchfork answers only id 20. An id asked of the wrong kind, or out of range, reads 0.
    if (auto* fork = dynamic_cast<DrawingTool_PitchFork*>(&m_tool);
        fork && id == ToolParam::kForkExtensions) {
        return fork->GetExtensionMask();
    }
    return 0;
}

void DrawingToolStore::SetKindInt(int id, int value) {
    const int distance = id - ToolParam::kLineDistance0;
    if (auto* line = dynamic_cast<DrawingTool_Line*>(&m_tool);
        line && distance >= 0 && distance < DrawingTool_Line::kMaxParallels) {
        // The whole set of parallels is read, one entry is changed, and the set goes back through
        // SetParallels.
        auto distances = line->GetParallels();
        distances[static_cast<std::size_t>(distance)] = value;
        line->SetParallels(distances);
    }
    // Both checks run; an id that matches neither kind is ignored.
    if (auto* fork = dynamic_cast<DrawingTool_PitchFork*>(&m_tool);
        fork && id == ToolParam::kForkExtensions) {
        fork->SetExtensionMask(value);
    }
}

// Every id reads and writes the single font of the record.
LOGFONT DrawingToolStore::GetFont(int /*id*/) {
    return m_tool.Settings().font;
}

void DrawingToolStore::SetFont(int /*id*/, const LOGFONT& font) {
    m_tool.Settings().font = font;
}

// The three defaults actions pass the drawing to the tool-defaults helpers and add nothing of
// their own.
void DrawingToolStore::SaveDefaults() {
    SaveToolDefaults(m_tool);
}

void DrawingToolStore::RestoreUserDefaults() {
    LoadToolDefaults(m_tool);
}

void DrawingToolStore::RestoreFactoryDefaults() {
    ToolFactoryDefaults(m_tool);
}

std::unique_ptr<PageStore> DrawingToolStore::Open(KOVDoc& document, const PageTarget& target) {
    // Identity 0 names no drawing, so it is rejected before any search.
    if (target.drawing == 0) {
        return nullptr;
    }
    // A chart id above INT32_MAX cannot become GetChart's int, so it counts as no chart, and the
    // search falls through to the document's drawing in progress.
    std::shared_ptr<CChart> chart = target.chartId <= static_cast<std::uint32_t>(INT32_MAX)
                                        ? document.GetChart(static_cast<int>(target.chartId))
                                        : nullptr;
    if (chart) {
        // The chart's list is searched before the drawing it is making; the first match by address
        // and type wins.
        for (const std::unique_ptr<DrawingTool>& tool : chart->GetTools()) {
            if (DrawingTool* found = Match(tool.get(), target)) {
                return std::make_unique<DrawingToolStore>(chart, *found);
            }
        }
        if (DrawingTool* found = Match(chart->GetCreatingTool(), target)) {
            return std::make_unique<DrawingToolStore>(chart, *found);
        }
    }
    // Also reached when no chart was found. The store then carries a null chart, and ChartId
    // reports 0.
    if (DrawingTool* found = Match(document.GetToolInProgress(), target)) {
        return std::make_unique<DrawingToolStore>(std::move(chart), *found);
    }
    return nullptr;
}

std::vector<PageTarget> DrawingToolStore::OtherTargets(KOVDoc& document, const PageTarget& source) {
    std::vector<PageTarget> targets;
    for (const std::shared_ptr<CChart>& chart : document.GetCharts()) {
        const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
        // The source's whole chart is skipped, so no drawing on that chart is returned, not only
        // the source drawing itself.
        if (chartId == source.chartId) {
            continue;
        }
        for (const std::unique_ptr<DrawingTool>& tool : chart->GetTools()) {
            if (tool && tool->GetType() == source.type) {
                // Pane and position stay 0. Chart id, type and the drawing's address are what Open
                // uses to resolve the target.
                targets.push_back(PageTarget{chartId, source.type, 0, 0, IdentityOf(tool.get())});
            }
        }
    }
    return targets;
}

std::optional<PageTarget> DrawingToolStore::FindForPage(KOVDoc& document, int type) {
    // A negative active id means there is no active chart, so no target is built.
    if (document.GetActiveChartId() < 0) {
        return std::nullopt;
    }
    const std::shared_ptr<CChart> chart = document.GetActiveChart();
    if (!chart) {
        return std::nullopt;
    }
    const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
    const auto targetOf = [&](const DrawingTool* tool) {
        return PageTarget{chartId, type, 0, 0, IdentityOf(tool)};
    };
    // The first selected drawing of the type in list order wins, even when GetSelectedTool names
    // another drawing of that type.
    for (const std::unique_ptr<DrawingTool>& tool : chart->GetTools()) {
        if (tool && tool->GetType() == type && tool->IsSelected()) {
            return targetOf(tool.get());
        }
    }
    if (const DrawingTool* selected = chart->GetSelectedTool(); selected && selected->GetType() == type) {
        return targetOf(selected);
    }
    if (const DrawingTool* creating = chart->GetCreatingTool(); creating && creating->GetType() == type) {
        return targetOf(creating);
    }
    // Last resort: the document's drawing in progress, which Open also tries as its final step.
    if (const DrawingTool* pending = document.GetToolInProgress(); pending && pending->GetType() == type) {
        return targetOf(pending);
    }
    return std::nullopt;
}

}  // namespace prefs
