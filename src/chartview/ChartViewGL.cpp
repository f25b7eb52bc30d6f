#include "chartview/ChartViewGL.h"

#include <GL/gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "chart/CChart.h"
#include "chartview/ChartViewGLFrame.h"
#include "gl/DisplayList.h"
#include "render/ChartRendererGL.h"
#include "workspace/KOVDoc.h"

using chart_views::ChartViewCore;

ChartViewGL::ViewContext::~ViewContext() {
    // The native context goes with the widget; nothing is released here.
    ContextLost();
}

int ChartViewGL::ViewContext::PixelsPerInch() const {
    return m_view.logicalDpiY() > 0 ? m_view.logicalDpiY() : 96;
}

void ChartViewGL::ViewContext::Bind() {
    if (!inQtCall) {
        m_view.makeCurrent();
    }
}

void ChartViewGL::ViewContext::Unbind() {
    if (!inQtCall) {
        m_view.doneCurrent();
    }
}

bool ChartViewGL::IsSupported() {
    // The offscreen and minimal platforms may make contexts but cannot
    // compose an OpenGL widget into a window.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return false;
    }
    QOpenGLContext probe;
    return probe.create();
}

ChartViewGL::ChartViewGL(KOVDoc& document, QWidget* parent) : QOpenGLWidget(parent), m_glContext(*this) {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);
    // The frame keeps its picture between renderings: painting only presents.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_core = std::make_unique<ChartViewCore>(document, static_cast<chart_views::ChartViewSurface&>(*this),
                                             chart_views::ViewKind::OpenGl);
    m_core->StartKeepAlive(chart_views::kGlKeepAliveMs);
}

ChartViewGL::~ChartViewGL() {
    // The base class destroys the native context after the members are gone.
    if (QOpenGLContext* native = context()) {
        disconnect(native, nullptr, this, nullptr);
    }
    m_core.reset();
    if (GL::CurrentContext() == &m_glContext) {
        GL::ReleaseCurrentContext();
    }
}

bool ChartViewGL::event(QEvent* event) {
    if (m_core && m_core->HandleEvent(*event)) {
        return true;
    }
    return QOpenGLWidget::event(event);
}

void ChartViewGL::initializeGL() {
    // Qt makes a new context when the widget moves to another window: the
    // display lists and fonts of the old one are gone with it.
    connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { m_glContext.ContextLost(); },
        Qt::DirectConnection);
}

void ChartViewGL::resizeGL(int w, int h) {
    if (const std::shared_ptr<CChart> chart = m_core->Document().GetActiveChart()) {
        chart->InvalidateAllPaneLists();
    }
    m_glContext.inQtCall = true;
    m_glContext.MakeCurrent();
    m_glContext.Resize(RECT{0, 0, w, h});
    GL::ReleaseCurrentContext();
    m_glContext.inQtCall = false;
    m_stale = true;
}

void ChartViewGL::paintGL() {
    m_glContext.inQtCall = true;
    if (m_stale) {
        m_stale = false;
        m_core->RenderTiles(-1);
    }
    m_glContext.MakeCurrent();
    if (m_core->IsGridEmpty()) {
        chart_views::ClearFrame(m_core->EditionBackground());
    }
    // Lists nothing holds any more are deleted here, with the context current.
    GL::DisplayList::ReleaseOrphans();
    GL::ReleaseCurrentContext();
    m_glContext.inQtCall = false;
}

void ChartViewGL::BeginRender() {
    m_rendering = context() != nullptr && context()->isValid();
    if (!m_rendering) {
        return;
    }
    m_glContext.MakeCurrent();
    m_glContext.Resize(RECT{0, 0, width(), height()});
    chart_views::ClearFrame(RGB(0, 0, 0));
}

void ChartViewGL::EndRender() {
    if (m_rendering) {
        glFlush();
        GL::ReleaseCurrentContext();
    }
    m_rendering = false;
}

void ChartViewGL::FillTile(const RECT& tile, bool /*raised*/) {
    if (!m_rendering) {
        return;
    }
    chart_views::FillFrameTile(tile, height(), chart_views::kButtonFace);
}

bool ChartViewGL::DrawChart(const RECT& rect, int chartId, bool wholeView, bool active, POINT mouse) {
    if (!m_rendering) {
        return false;
    }
    ChartRendererGL renderer(m_glContext, rect, m_core->Document(), chartId,
                             m_core->Document().GetSession().TradingInterface(), wholeView);
    renderer.Draw(active, mouse.x, mouse.y);
    return true;
}

QImage ChartViewGL::Picture() {
    // The frame as rendered, not an empty page.
    return grabFramebuffer();
}
