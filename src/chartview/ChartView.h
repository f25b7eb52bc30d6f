#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "chartview/ChartViewCore.h"

class KOVDoc;

// The chart window drawn with GDI: every renderer draws into one memory
// bitmap as large as the whole screen, and painting only copies the part
// the window shows. The grid of tiles, the hints, the input, the context
// menu and printing are the shared ChartViewCore's.
class ChartView : public QWidget, public ChartCommandHost, private chart_views::ChartViewSurface {
public:
    explicit ChartView(KOVDoc& document, QWidget* parent = nullptr);
    ~ChartView() override;

    chart_views::ChartViewCore& Core() { return *m_core; }
    // The main frame hands the chart commands of its toolbars to the view.
    ChartCommands& GetChartCommands() override { return m_core->GetChartCommands(); }
    // The memory bitmap the renderers draw into.
    const QImage& Bitmap() const { return m_bitmap; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // ChartViewSurface.
    QWidget& Widget() override { return *this; }
    bool RedrawsEveryTile() const override { return false; }
    void FillTile(const RECT& tile, bool raised) override;
    bool DrawChart(const RECT& rect, int chartId, bool wholeView, bool active, POINT mouse) override;
    QImage Picture() override;

    // The bitmap covers the window, whatever its size.
    void CoverWindow();

    QImage m_bitmap;
    std::unique_ptr<chart_views::ChartViewCore> m_core;
};
