#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "workspace/tests/DocumentTestSupport.h"
#include "chartview/ChartView.h"
#include "chartview/ChartViewCore.h"
#include "render/tests/RendererTestSupport.h"

namespace views_test {

// A view surface that records what the core asks it to draw.
class RecordingSurface : public chart_views::ChartViewSurface {
public:
    struct Drawn {
        RECT rect;
        int chartId;
        bool wholeView;
        bool active;
        POINT mouse;
    };
    struct Filled {
        RECT rect;
        bool raised;
    };

    explicit RecordingSurface(bool everyTile = false) : m_everyTile(everyTile) {}
    QWidget& Widget() override { return widget; }
    void BeginRender() override { ++begun; }
    void EndRender() override { ++ended; }
    bool RedrawsEveryTile() const override { return m_everyTile; }
    void FillTile(const RECT& tile, bool raised) override { filled.push_back({tile, raised}); }
    bool DrawChart(const RECT& rect, int chartId, bool wholeView, bool active, POINT mouse) override {
        drawn.push_back({rect, chartId, wholeView, active, mouse});
        return true;
    }
    QImage Picture() override { return picture; }

    void Clear() {
        drawn.clear();
        filled.clear();
    }

    QWidget widget;
    QImage picture;
    std::vector<Drawn> drawn;
    std::vector<Filled> filled;
    int begun = 0;
    int ended = 0;

private:
    bool m_everyTile;
};

// A document with charts (document_test::DocumentFixture) and a view core
// over a recording surface of 1000 x 600 pixels.
class CoreFixture : public document_test::DocumentFixture {
protected:
    explicit CoreFixture(int connType = document_test::kForexConn, bool everyTile = false);
    ~CoreFixture() override;

    // Resizes the view and the frame's idea of it.
    void Resize(int width, int height);
    // Charts in a grid: the first is placed alone, the next ones extend it.
    std::vector<std::shared_ptr<CChart>> OpenGrid(int count);

    RecordingSurface m_surface;
    std::unique_ptr<chart_views::ChartViewCore> m_core;
};

// The renderers' test document and a GDI chart view of 800 x 600 pixels
// over it, shown offscreen.
class GdiViewFixture : public render_test::RendererFixture {
protected:
    GdiViewFixture();
    ~GdiViewFixture() override;

    std::unique_ptr<ChartView> m_chartView;
};

bool SameRect(const RECT& a, const RECT& b);

}  // namespace views_test
