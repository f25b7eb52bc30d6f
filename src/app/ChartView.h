#pragma once

#include <QWidget>
#include <functional>

#include "app/document/DocumentView.h"

class KOVDoc;

// The chart window in its simplest form: the active chart's symbol, time
// frame, bar count and last close over a line of its closing prices.
class ChartView : public QWidget, public ChartViewPort {
public:
    // Told once the view has drawn a chart with bars for the first time.
    using FirstChartDrawn = std::function<void()>;

    ChartView(KOVDoc& document, QWidget* parent = nullptr);
    ~ChartView() override;

    void SetFirstChartDrawn(FirstChartDrawn callback) { m_firstChartDrawn = std::move(callback); }
    // The text of the header line as last drawn; empty without an active chart.
    const QString& HeaderText() const { return m_header; }

    // ChartViewPort.
    void OnUpdate(int hint, const int* value) override;
    void RenderChart(int chartId) override;
    POINT GetLastMousePosition() const override { return m_lastMouse; }
    void SetLastMousePosition(POINT position) override { m_lastMouse = position; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    KOVDoc& m_document;
    POINT m_lastMouse{-1, -1};
    QString m_header;
    FirstChartDrawn m_firstChartDrawn;
};
