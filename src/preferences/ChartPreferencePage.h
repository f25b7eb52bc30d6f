#pragma once

#include <array>
#include <memory>

#include "preferences/PreferencePage.h"

class CChart;
class KOVDoc;

namespace prefs {
class DocumentPageServices;
}

namespace chart_page {

class ChartPreferencePage;

// The chart page's rules beside its bindings: the controls whose write does
// more than store one value, and what a load shows besides the bound values.
class ChartPageHooks : public prefs::PageHooks {
public:
    void Attach(ChartPreferencePage& page) { m_page = &page; }

    void AfterLoad(prefs::PageSequence& sequence, prefs::PageStore& store) override;
    bool OnNotify(prefs::PageSequence& sequence, int id, plat::Notify code) override;
    void AfterWrite(prefs::PageSequence& sequence, prefs::PageStore& store,
                    const prefs::Binding& binding) override;

private:
    ChartPreferencePage* m_page = nullptr;
};

// The Preferences tab's Chart page: how the active chart looks, written into
// the chart as each control changes. Settings kept per time frame show and
// change the chart's current time frame. The page holds no chart: it names
// its target by id and finds the chart again for each change.
class ChartPreferencePage : public prefs::PreferencePage {
public:
    static const prefs::PageDefinition& PageDefinitionOf();

    ChartPreferencePage(prefs::DocumentPageServices& services, std::unique_ptr<ChartPageHooks> hooks,
                        QWidget* parent = nullptr);
    ~ChartPreferencePage() override;

    // Fills every control from the active chart, with the document's
    // redraw held back meanwhile; without a document nothing happens.
    void LoadFromChart();
    void LoadPage(int /*argument*/) override { LoadFromChart(); }

    void SaveAsMyDefault() override;
    void RestoreMyDefault() override;
    void RestoreFactoryDefault() override;
    void ApplyToAllCharts() override;

    // The minutes of the custom tabs as the last load found them, and after
    // each typed change.
    const std::array<int, 5>& CachedTabMinutes() const { return m_tabMinutes; }

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    friend class ChartPageHooks;

    // The active document and the chart the page's target names; null when
    // either has gone.
    KOVDoc* Document() const;
    std::shared_ptr<CChart> TargetChart();
    // Whether the session's quotes come as bid and ask rows: the price row
    // list and the bid/ask line show only then.
    bool QuotesBidAskRows() const;

    void ShowLoaded(CChart& chart);
    bool OnUnboundControl(int id, plat::Notify code);
    void AfterBoundWrite(CChart& chart, int id);

    void OnTrackbar(plat::Notification& notification);
    void OnHeikinAshi(KOVDoc& document, CChart& chart);
    void OnChartType(KOVDoc& document, CChart& chart);
    void OnGridPeriod(KOVDoc& document, CChart& chart, int kind);
    void OnColorBy(KOVDoc& document, CChart& chart, bool byClose);

    void ShowChartTypes(const CChart& chart);
    void ShowModeCaption(KOVDoc& document, const CChart& chart);
    void ShowGridPeriod(const CChart& chart);
    void ShowGridParameterControls(int kind);
    void ShowGridRadios(int mode);
    void ShowColorBy(bool byClose);

    prefs::DocumentPageServices& m_services;
    std::unique_ptr<ChartPageHooks> m_hooks;
    std::array<int, 5> m_tabMinutes{};
};

// The page the Preferences tab makes; registers the chart store with the
// services the first time.
std::unique_ptr<prefs::PrefsPage> MakeChartPage(prefs::DocumentPageServices& services);

}  // namespace chart_page
