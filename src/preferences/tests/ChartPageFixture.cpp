#include "preferences/tests/ChartPageFixture.h"

#include <algorithm>

#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "ui/PickerControls.h"

namespace chart_page_test {

PageFixture::PageFixture(int connType) : DocumentFixture(connType) {
    auto& objects = foundation::ProgramObjects::Instance();
    if (!objects.Find<NamedColorTable>()) {
        objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
    }
    RegisterPickerControls();
}

PageFixture::~PageFixture() {
    m_page.reset();
}

void PageFixture::Build(std::unique_ptr<prefs::PrefsPage> page) {
    m_page = std::move(page);
    m_page->Create(nullptr);
    m_page->resize(300, 500);
    m_page->show();
}

std::shared_ptr<CChart> PageFixture::OpenActive(const std::string& symbol, int mode) {
    std::shared_ptr<CChart> chart = Open(symbol, mode);
    m_document->SetActiveChart(chart->GetChartId(), true);
    return chart;
}

void PageFixture::DrawLists(CChart& chart) {
    for (int layer = 0; layer < kChartLayerCount; ++layer) {
        chart.GetLayerCaches().Validate(static_cast<ChartLayer>(layer));
    }
}

bool PageFixture::IsListCurrent(CChart& chart, ChartLayer layer) {
    return chart.GetLayerCaches().IsValid(layer);
}

bool PageFixture::Rendered(const CChart& chart) const {
    return std::ranges::count(m_view.rendered, chart.GetChartId()) > 0;
}

}  // namespace chart_page_test
