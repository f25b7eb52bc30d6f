#pragma once

#include <functional>
#include <map>
#include <memory>

#include "preferences/PageServices.h"
#include "workspace/Session.h"

class CChart;
class KOVDoc;

namespace prefs {

// The page services of the program: the charts of the session's active
// document, their series' indicator caches and drawings, the main frame's
// Auto Pilot refresh and the bound prompter. Stores of indicators and overlays are its
// own; the stores of other kinds come from makers registered for their kind.
class DocumentPageServices : public PageServices {
public:
    // Opens a target of a registered kind in the document; null when it has gone.
    using StoreMaker = std::function<std::unique_ptr<PageStore>(KOVDoc& document, const PageTarget& target)>;
    // Lists Apply To All targets of a registered kind; empty by default.
    using TargetLister = std::function<std::vector<PageTarget>(KOVDoc& document, const PageTarget& source)>;

    // Drawings are registered from the start. The session outlives the services.
    explicit DocumentPageServices(Session& session);

    void RegisterStore(TargetKind kind, StoreMaker maker, TargetLister lister = {});

    bool HasDocument() const override;
    // The session's active document; null without one.
    KOVDoc* ActiveDocument() const { return m_session.ActiveDocument(); }
    // The session's trading interface; null before the login and after the release.
    std::shared_ptr<TRAPI::TradingApi> TradingInterface() const { return m_session.TradingInterface(); }
    // The main frame; null while its window does not exist.
    DocumentFrame* Frame() const { return m_session.frame; }
    std::unique_ptr<PageStore> Open(TargetKind kind, const PageTarget& target) override;
    std::vector<PageTarget> OtherTargets(TargetKind kind, const PageTarget& source) override;
    std::vector<std::uint32_t> ChartIds() const override;
    bool ShowsAllCharts() const override;
    void InvalidateLists(std::uint32_t chartId, std::span<const ChartLayer> layers) override;
    void Redraw(std::uint32_t chartId) override;
    void PostRefreshAutoPilot(bool notAutoTraded) override;
    plat::Prompter& Prompter() override;

private:
    struct Kind {
        StoreMaker maker;
        TargetLister lister;
    };
    Session& m_session;
    std::map<TargetKind, Kind> m_kinds;
};

// The chart of the id in the document, unsigned ids as the caches key them;
// null without a document or such a chart.
std::shared_ptr<CChart> FindChart(KOVDoc* document, std::uint32_t chartId);

}  // namespace prefs
