/*
 * Builds the fixtures the view tests share: a view core over a recording surface of 1000 x 600
 * pixels, and a shown GDI chart view of 800 x 600 pixels. Each keeps the frame's client rectangle
 * equal to the view's size, so the layout the view computes matches the widget.
 */
#include "chartview/tests/ViewTestSupport.h"

#include "chart/CChart.h"

namespace views_test {

CoreFixture::CoreFixture(int connType, bool everyTile) : DocumentFixture(connType), m_surface(everyTile) {
    // Sized before the core is constructed, so the core starts with the 1000 x 600 surface and a
    // client rectangle that matches it.
    Resize(1000, 600);
    m_core = std::make_unique<chart_views::ChartViewCore>(*m_document, m_surface, chart_views::ViewKind::Gdi);
}

CoreFixture::~CoreFixture() {
    // Destroyed in the destructor body, while the surface and the document the core was given
    // still exist.
    m_core.reset();
}

void CoreFixture::Resize(int width, int height) {
    m_surface.widget.resize(width, height);
    m_frame.clientRect = RECT{0, 0, width, height};
}

std::vector<std::shared_ptr<CChart>> CoreFixture::OpenGrid(int count) {
    std::vector<std::shared_ptr<CChart>> charts;
    for (int i = 0; i < count; ++i) {
        charts.push_back(Open("SYM" + std::to_string(i)));
    }
    // After the charts are opened, no chart is shown alone, so every opened chart is tiled in the
    // grid.
    m_document->SetSingleChartId(-1);
    return charts;
}

GdiViewFixture::GdiViewFixture() {
    // The frame's client rectangle is set before the view is created, so the view's first layout
    // already uses 800 x 600.
    m_frame.clientRect = RECT{0, 0, 800, 600};
    m_chartView = std::make_unique<ChartView>(*m_document);
    m_chartView->resize(800, 600);
    m_chartView->show();
}

GdiViewFixture::~GdiViewFixture() {
    m_chartView.reset();
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace views_test
