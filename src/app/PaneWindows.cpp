/*
 * Defines the panes that sit in the main frame's lower area: a titled panel, and a frame that
 * builds its single view through a factory when OnCreateClient is called. The account frame and
 * the Auto Pilot frame differ only in the factory their constructor installs.
 */
#include "app/PaneWindows.h"

#include "controlpanel/MultiHeadList.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TitledPanel::TitledPanel(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)) {
    m_title->setObjectName(QStringLiteral("title"));
    // The style sheet is set on the label itself, so it colours only the title strip.
    m_title->setStyleSheet(
        QStringLiteral("QLabel { background: #3a4a64; color: white; padding: 3px; font-weight: bold; }"));
    auto* body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    body->setObjectName(QStringLiteral("body"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    // Stretch 1 gives the body all the height the title does not take.
    layout->addWidget(body, 1);
}

QString TitledPanel::Title() const {
    return m_title->text();
}

CSplitFrame::CSplitFrame(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Must run after construction, because the subclass constructors install the factory only after
// this base is built.
bool CSplitFrame::OnCreateClient() {
    if (!m_viewFactory) {
        return false;
    }
    // The view is created with this frame as its parent. A null view leaves the frame empty and
    // returns false.
    m_view = m_viewFactory(*this);
    if (!m_view) {
        return false;
    }
    layout()->addWidget(m_view);
    return true;
}

AccountFrame::AccountFrame(QWidget* parent) : CSplitFrame(parent) {
    m_viewFactory = [](QWidget& frame) { return new MultiHeadList(&frame); };
}

Auto_Pilot_Frame::Auto_Pilot_Frame(QWidget* parent) : CSplitFrame(parent) {
    m_viewFactory = [](QWidget& frame) { return new TitledPanel(QStringLiteral("Auto Pilot"), &frame); };
}
