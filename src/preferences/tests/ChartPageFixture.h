#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "workspace/tests/DocumentTestSupport.h"
#include "chart/CChart.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/PrefsPage.h"

namespace prefs {
class PreferencePage;
}

namespace chart_page_test {

// The daily mode, as an index into the chart's preferences by mode.
inline constexpr std::size_t kDaily = 5;

// A document with charts, the pickers registered and a preference page made
// from its template through the services the Preferences tab uses.
class PageFixture : public document_test::DocumentFixture {
protected:
    explicit PageFixture(int connType = document_test::kForexConn);
    ~PageFixture() override;

    // Builds the page's window and shows it.
    void Build(std::unique_ptr<prefs::PrefsPage> page);
    // Opens a chart and makes it the active one.
    std::shared_ptr<CChart> OpenActive(const std::string& symbol, int mode);

    // Every display list of the chart current, as a draw leaves them.
    static void DrawLists(CChart& chart);
    static bool IsListCurrent(CChart& chart, ChartLayer layer);
    bool Rendered(const CChart& chart) const;

    // Every binding of the page in turn: its control given another value as
    // the user gives it, its notification raised, then the page loaded again
    // from the chart; the control must show the value it was given. A
    // binding whose id the store does not keep fails here.
    void ExpectEveryBindingRoundTrips(prefs::PreferencePage& page, const std::function<void()>& load);

    testing_support::ScriptedPrompter& Prompter() { return m_services.Prompter(); }

    prefs::DocumentPageServices m_pageServices{m_session};
    std::unique_ptr<prefs::PrefsPage> m_page;
};

}  // namespace chart_page_test
