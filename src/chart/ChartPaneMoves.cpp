// Moving indicators between panes by dragging their labels: the panes'
// entries, the computed indicators cached under (pane, slot) and the
// drawing tools placed on them move together, or not at all.

#include <map>
#include <memory>
#include <utility>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/ChartMouseInput.h"
#include "chart/tools/DrawingTool.h"
#include "foundation/UpdateHints.h"
#include "marketdata/BaseData.h"
#include "trading/TradingApi.h"

namespace {

// A pane and a position in it.
using Place = std::pair<int, int>;

// Where a cached indicator waits while two exchange their keys: beyond the
// ten panes and the price pane.
constexpr int kScratchPane = CChart::kPricePane + 1;

// The cached indicators of one chart in every series of its symbol.
class IndicatorCaches {
public:
    IndicatorCaches(std::shared_ptr<TRAPI::BaseData> set, int chartId)
        : m_set(std::move(set)), m_chartId(chartId) {}

    // The indicator of the type at from, when cached, takes the place to.
    void Move(int type, Place from, Place to) {
        if (m_set) {
            m_set->RekeyIndicatorInSeries(Key(type, from), Key(type, to), true);
        }
    }
    // The indicators at a and b exchange places; one that is not cached
    // leaves its place empty, so the cache always follows the panes.
    void Swap(int typeA, Place a, int typeB, Place b) {
        const Place scratch{kScratchPane, a.second};
        Move(typeA, a, scratch);
        Move(typeB, b, a);
        Move(typeA, scratch, b);
    }

private:
    IndicatorKey Key(int type, Place place) const {
        IndicatorKey key;
        key.chartId = static_cast<std::uint32_t>(m_chartId);
        key.pane = static_cast<std::int16_t>(place.first);
        key.slot = static_cast<std::int16_t>(place.second);
        key.type = PaneIndicator::CacheType(type);
        return key;
    }

    std::shared_ptr<TRAPI::BaseData> m_set;
    int m_chartId;
};

// Drawing suspended while the panes and the caches disagree.
class SuspendedDrawing {
public:
    SuspendedDrawing(ChartDocument& doc, CChart& chart) : m_doc(doc), m_chart(chart) {
        m_doc.SetRedrawSuspended(true);
        m_chart.SetPanesMoving(true);
    }
    ~SuspendedDrawing() {
        m_chart.SetPanesMoving(false);
        m_doc.SetRedrawSuspended(false);
    }
    SuspendedDrawing(const SuspendedDrawing&) = delete;
    SuspendedDrawing& operator=(const SuspendedDrawing&) = delete;

private:
    ChartDocument& m_doc;
    CChart& m_chart;
};

int TypeAt(const IndicatorPane& pane, int position) {
    const PaneIndicator* entry = pane.GetIndicator(position);
    return entry != nullptr ? entry->type : 0;
}

}  // namespace

void CChart::PressIndicatorLabel(ChartDocument& doc, int pane, int entry) {
    doc.SetHighlightedBar(-1);
    m_labelPressed = true;
    m_activePane = pane;
    m_activeEntry = entry;
    const int code = kSelectPane - pane;
    doc.UpdateAllViews(kHintShowPage, &code);
    SelectAllDrawnOrders();
}

void CChart::ReleaseIndicatorLabel(ChartDocument& doc, int pane, int entry) {
    if (m_labelPressed) {
        DropIndicatorLabel(doc, pane, entry);
    }
    m_labelPressed = false;
    m_activeEntry = -1;
    // The drop pane's index from before a removal of the source pane.
    const int code = kSelectPane - pane;
    doc.UpdateAllViews(kHintSelection, &code);
    RefreshViews();
}

bool CChart::DropIndicatorLabel(ChartDocument& doc, int dropPane, int dropEntry) {
    const int sourcePane = m_activePane;
    const int sourceEntry = m_activeEntry;
    IndicatorPane* source = GetPane(sourcePane);
    IndicatorPane* target = GetPane(dropPane);
    if (source == nullptr || target == nullptr) {
        return false;
    }
    const int sourceCount = source->GetIndicatorCount();
    const int targetCount = target->GetIndicatorCount();
    const bool wholePane = sourceEntry < 0 && dropPane != sourcePane;
    const bool samePane = sourceEntry >= 0 && dropPane == sourcePane && dropEntry != sourceEntry;
    const bool otherPane = sourceEntry >= 0 && dropPane != sourcePane;
    // A drop that does not fit the target pane is refused: nothing leaves
    // its pane, no cached values are dropped and no tool changes indicator.
    if ((wholePane && targetCount + sourceCount > IndicatorPane::kMaxEntries) ||
        (otherPane && targetCount >= IndicatorPane::kMaxEntries) ||
        (samePane && (dropEntry < 0 ? sourceCount - 1 : dropEntry) == sourceEntry) ||
        !(wholePane || samePane || otherPane)) {
        return false;
    }
    const std::shared_ptr<TRAPI::TradingApi> api = TradingInterface();
    IndicatorCaches caches(api ? api->FindSymbolData(GetSymbol(), true) : nullptr, GetChartId());
    const SuspendedDrawing suspended(doc, *this);
    std::map<Place, Place> toolMoves;
    bool removeSource = false;
    if (wholePane) {
        for (int i = 0; i < sourceCount; ++i) {
            PaneIndicator* entry = source->GetIndicator(0);
            entry->pane = dropPane;
            target->AddIndicator(source->Detach(entry));
            const int position = target->GetActiveEntry();
            caches.Move(entry->type, {sourcePane, i}, {dropPane, position});
            toolMoves[{sourcePane, i}] = {dropPane, position};
        }
        removeSource = true;
    } else if (samePane) {
        // The free part of the column names the pane's last slot: the two
        // indicators, their values and their tools exchange places.
        const int to = dropEntry < 0 ? sourceCount - 1 : dropEntry;
        caches.Swap(TypeAt(*source, sourceEntry), {sourcePane, sourceEntry}, TypeAt(*source, to),
                    {sourcePane, to});
        source->MoveIndicator(to, sourceEntry);
        toolMoves[{sourcePane, sourceEntry}] = {sourcePane, to};
        toolMoves[{sourcePane, to}] = {sourcePane, sourceEntry};
        source->SetActiveEntry(to);
    } else {
        removeSource = sourceCount == 1;
        PaneIndicator* entry = source->GetIndicator(sourceEntry);
        const int type = entry->type;
        entry->pane = dropPane;
        target->AddIndicator(source->Detach(entry));
        const int last = target->GetIndicatorCount() - 1;
        caches.Move(type, {sourcePane, sourceEntry}, {dropPane, last});
        if (!removeSource) {
            // The source's later indicators moved up one slot.
            for (int j = sourceEntry; j < source->GetIndicatorCount(); ++j) {
                caches.Move(TypeAt(*source, j), {sourcePane, j + 1}, {sourcePane, j});
                toolMoves[{sourcePane, j + 1}] = {sourcePane, j};
            }
        }
        if (dropEntry >= 0) {
            const int displaced = TypeAt(*target, dropEntry);
            target->MoveIndicator(-1, dropEntry);
            caches.Swap(type, {dropPane, last}, displaced, {dropPane, dropEntry});
            toolMoves[{dropPane, dropEntry}] = {dropPane, last};
            target->SetActiveEntry(dropEntry);
        } else {
            target->SetActiveEntry(last);
        }
        toolMoves[{sourcePane, sourceEntry}] = {dropPane, dropEntry >= 0 ? dropEntry : last};
    }
    // Each tool is re-placed at most once, from where it stood before the drop.
    for (const std::unique_ptr<DrawingTool>& tool : GetTools()) {
        const Place place{tool->GetPlacePane() - 'A', tool->GetPlacePosition()};
        if (const auto move = toolMoves.find(place); tool->GetPlaceCode() != 0 && move != toolMoves.end()) {
            tool->SetPlace('A' + move->second.first, move->second.second);
        }
    }
    if (removeSource) {
        RemovePane(sourcePane);
    }
    return true;
}
