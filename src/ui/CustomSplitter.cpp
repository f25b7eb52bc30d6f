/*
 * Tells the main window over the message bus when the left button is released. A release on one of
 * the bars is caught by the Handle subclass, and a release on the splitter itself by
 * mouseReleaseEvent. Both call OnLButtonUp, which posts the splitter-moved message carrying this
 * splitter's bus handle. The constructor registers with the bus through a dispatcher of its own,
 * and the destructor unregisters that handle.
 */
#include "ui/CustomSplitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"

// The bars are separate widgets, so their button releases are reported from here.
class CustomSplitter::Handle final : public QSplitterHandle {
public:
    Handle(Qt::Orientation orientation, CustomSplitter& owner) : QSplitterHandle(orientation, &owner) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base runs first, so the drag has ended before the owner is told.
        QSplitterHandle::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton) {
            // splitter() is the owner given to the constructor, so the downcast holds.
            static_cast<CustomSplitter*>(splitter())->OnLButtonUp();
        }
    }
};

CustomSplitter::CustomSplitter(MainWindow mainWindow, Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent),
      m_mainWindow(std::move(mainWindow)),
      m_dispatcher(std::make_unique<plat::QtDispatcher>()),
      m_handle(plat::MessageBus::Instance().Register(*this, *m_dispatcher)) {}

CustomSplitter::~CustomSplitter() {
    plat::MessageBus::Instance().Unregister(m_handle);
}

// Messages sent to the splitter are answered with 0 and otherwise ignored.
LRESULT CustomSplitter::OnMessage(plat::Message&) {
    return 0;
}

QSplitterHandle* CustomSplitter::createHandle() {
    return new Handle(orientation(), *this);
}

void CustomSplitter::mouseReleaseEvent(QMouseEvent* event) {
    QSplitter::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        OnLButtonUp();
    }
}

void CustomSplitter::OnLButtonUp() {
    // The function is asked on each release, so a main window created or replaced later is still
    // found.
    const HWND mainWindow = m_mainWindow ? m_mainWindow() : HWND{};
    if (mainWindow) {
        plat::MessageBus::Instance().Post(
            mainWindow, plat::Message{RWM_MSG_SPLITTER_MOVED, static_cast<WPARAM>(m_handle.Value()), 0});
    }
}
