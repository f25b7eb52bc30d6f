#pragma once

#include <QOpenGLWidget>
#include <memory>

#include "chartview/ChartViewCore.h"
#include "gl/RenderContext.h"

class KOVDoc;

// The chart window drawn with OpenGL, in a compatibility-profile context
// (the drawers use the fixed-function pipeline and display lists). Every
// rendering clears the frame and redraws every tile; painting only presents
// the frame. The grid of tiles, the hints, the input, the context menu and
// printing are the shared ChartViewCore's.
class ChartViewGL : public QOpenGLWidget, public ChartCommandHost, private chart_views::ChartViewSurface {
public:
    explicit ChartViewGL(KOVDoc& document, QWidget* parent = nullptr);
    ~ChartViewGL() override;

    // Whether the platform gives OpenGL contexts at all (an offscreen or a
    // remote display may not): without, the widget cannot show.
    static bool IsSupported();

    chart_views::ChartViewCore& Core() { return *m_core; }
    // The main frame hands the chart commands of its toolbars to the view.
    ChartCommands& GetChartCommands() override { return m_core->GetChartCommands(); }

protected:
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // The widget's native context as the drawers' rendering context. Inside
    // Qt's own calls (painting, sizing) the context stays bound, as Qt
    // composes the frame right after them.
    class ViewContext : public GL::RenderContext {
    public:
        explicit ViewContext(ChartViewGL& view) : m_view(view) {}
        ~ViewContext() override;
        int PixelsPerInch() const override;
        bool inQtCall = false;

    protected:
        void Bind() override;
        void Unbind() override;

    private:
        ChartViewGL& m_view;
    };

    // ChartViewSurface.
    QWidget& Widget() override { return *this; }
    void BeginRender() override;
    void EndRender() override;
    bool RedrawsEveryTile() const override { return true; }
    void FillTile(const RECT& tile, bool raised) override;
    bool DrawChart(const RECT& rect, int chartId, bool wholeView, bool active, POINT mouse) override;
    QImage Picture() override;
    bool ShowsRendering() const override { return !m_stale; }

    // The context is current for a rendering (false before the widget is
    // first shown: nothing is drawn then).
    bool m_rendering = false;
    // Qt gave the resized widget a new, empty frame buffer: the next paint
    // draws the charts into it first.
    bool m_stale = false;
    ViewContext m_glContext;
    std::unique_ptr<chart_views::ChartViewCore> m_core;
};
