/*
 * Serves the preference pages with the session's active document. Stores and Apply To All targets
 * for indicators and overlays are built here from a chart's panes and data series. Every other
 * kind goes through the maker and lister registered for it, and drawings are registered in the
 * constructor. Each call looks up the active document again, and with no document it returns null,
 * an empty list or nothing.
 */
#include "preferences/DocumentPageServices.h"

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/Services.h"
#include "preferences/DrawingToolStore.h"
#include "preferences/SeriesIndicatorStore.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"

namespace prefs {

std::shared_ptr<CChart> FindChart(KOVDoc* document, std::uint32_t chartId) {
    // Ids above INT32_MAX are rejected before the cast, which would otherwise turn them negative.
    if (!document || chartId > static_cast<std::uint32_t>(INT32_MAX)) {
        return nullptr;
    }
    return document->GetChart(static_cast<int>(chartId));
}

namespace {

// The indicator of the key while its chart is open and the entry still
// sits in its pane with its type; overlays need only the open chart.
std::unique_ptr<PageStore> OpenSeriesTarget(const Session& session, TargetKind kind,
                                            const PageTarget& target) {
    std::shared_ptr<CChart> chart = FindChart(session.ActiveDocument(), target.chartId);
    if (!chart) {
        return nullptr;
    }
    if (kind == TargetKind::Indicator) {
        const IndicatorPane* pane = chart->GetPane(target.pane);
        const PaneIndicator* entry = pane ? pane->GetIndicator(target.slot) : nullptr;
        // An indicator target is valid only while its slot still holds an entry whose cache type
        // matches the key's type; an overlay needs only the open chart.
        if (!entry || PaneIndicator::CacheType(entry->type) != target.type) {
            return nullptr;
        }
    }
    std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    // A chart without a data series gives no store.
    if (!series) {
        return nullptr;
    }
    return std::make_unique<SeriesIndicatorStore>(std::move(chart), std::move(series), target,
                                                  session.TradingInterface());
}

// The pane type of the source's entry: a seasonals pane and a probability
// pane share the cache type 26, and each page's targets are panes of its own
// kind only.
int SourcePaneType(KOVDoc& document, const PageTarget& source) {
    const std::shared_ptr<CChart> chart = FindChart(&document, source.chartId);
    const IndicatorPane* pane = chart ? chart->GetPane(source.pane) : nullptr;
    const PaneIndicator* entry = pane ? pane->GetIndicator(source.slot) : nullptr;
    // When the source entry has gone, the key's type stands in as the pane type.
    return entry ? entry->type : source.type;
}

std::vector<PageTarget> OtherSeriesTargets(KOVDoc* document, TargetKind kind, const PageTarget& source) {
    std::vector<PageTarget> targets;
    if (!document) {
        return targets;
    }
    const int paneType = kind == TargetKind::Indicator ? SourcePaneType(*document, source) : source.type;
    for (const std::shared_ptr<CChart>& chart : document->GetCharts()) {
        const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
        // The source's own chart is skipped, so its settings are never applied to themselves.
        if (chartId == source.chartId) {
            continue;
        }
        if (kind == TargetKind::Overlay) {
            // An overlay gets one target on each other chart, with the source's pane and slot
            // unchanged.
            targets.push_back(PageTarget{chartId, source.type, source.pane, source.slot, 0});
            continue;
        }
        for (int p = 0; p < chart->GetPaneCount(); ++p) {
            const IndicatorPane* pane = chart->GetPane(p);
            if (!pane) {
                continue;
            }
            for (int s = 0; s < pane->GetIndicatorCount(); ++s) {
                const PaneIndicator* entry = pane->GetIndicator(s);
                // Every entry with the same pane type, in any pane, becomes a target: two matching
                // entries on one chart give two targets.
                if (entry && entry->type == paneType) {
                    targets.push_back(PageTarget{chartId, source.type, p, s, 0});
                }
            }
        }
    }
    return targets;
}

}  // namespace

DocumentPageServices::DocumentPageServices(Session& session) : m_session(session) {
    RegisterStore(TargetKind::Drawing, DrawingToolStore::Open, DrawingToolStore::OtherTargets);
}

void DocumentPageServices::RegisterStore(TargetKind kind, StoreMaker maker, TargetLister lister) {
    // A second registration for a kind replaces the first.
    m_kinds[kind] = Kind{std::move(maker), std::move(lister)};
}

bool DocumentPageServices::HasDocument() const {
    return m_session.ActiveDocument() != nullptr;
}

std::unique_ptr<PageStore> DocumentPageServices::Open(TargetKind kind, const PageTarget& target) {
    // Indicators and overlays bypass the registry, so registering either kind has no effect on
    // Open.
    if (kind == TargetKind::Indicator || kind == TargetKind::Overlay) {
        return OpenSeriesTarget(m_session, kind, target);
    }
    KOVDoc* document = m_session.ActiveDocument();
    const auto found = m_kinds.find(kind);
    // A kind with no registration or no maker gives null, as does having no document.
    if (!document || found == m_kinds.end() || !found->second.maker) {
        return nullptr;
    }
    return found->second.maker(*document, target);
}

std::vector<PageTarget> DocumentPageServices::OtherTargets(TargetKind kind, const PageTarget& source) {
    if (kind == TargetKind::Indicator || kind == TargetKind::Overlay) {
        return OtherSeriesTargets(m_session.ActiveDocument(), kind, source);
    }
    KOVDoc* document = m_session.ActiveDocument();
    const auto found = m_kinds.find(kind);
    if (!document || found == m_kinds.end() || !found->second.lister) {
        return {};
    }
    return found->second.lister(*document, source);
}

std::vector<std::uint32_t> DocumentPageServices::ChartIds() const {
    std::vector<std::uint32_t> ids;
    if (KOVDoc* document = m_session.ActiveDocument()) {
        for (const std::shared_ptr<CChart>& chart : document->GetCharts()) {
            ids.push_back(static_cast<std::uint32_t>(chart->GetChartId()));
        }
    }
    return ids;
}

bool DocumentPageServices::ShowsAllCharts() const {
    KOVDoc* document = m_session.ActiveDocument();
    // A negative single-chart id means all charts are shown.
    return document && document->GetSingleChartId() < 0;
}

void DocumentPageServices::InvalidateLists(std::uint32_t chartId, std::span<const ChartLayer> layers) {
    if (std::shared_ptr<CChart> chart = FindChart(m_session.ActiveDocument(), chartId)) {
        for (const ChartLayer layer : layers) {
            chart->GetLayerCaches().Invalidate(layer);
        }
    }
}

void DocumentPageServices::Redraw(std::uint32_t chartId) {
    KOVDoc* document = m_session.ActiveDocument();
    // Ids above INT32_MAX are ignored rather than cast to a negative id.
    if (document && chartId <= static_cast<std::uint32_t>(INT32_MAX)) {
        document->RefreshChartViews(static_cast<int>(chartId));
    }
}

void DocumentPageServices::PostRefreshAutoPilot(bool notAutoTraded) {
    if (DocumentFrame* frame = m_session.frame) {
        // The flag reaches the frame as 1 or 0; without a frame nothing is posted.
        frame->PostRefreshAutoPilot(notAutoTraded ? 1 : 0);
    }
}

plat::Prompter& DocumentPageServices::Prompter() {
    return plat::Services::GetPrompter();
}

}  // namespace prefs
