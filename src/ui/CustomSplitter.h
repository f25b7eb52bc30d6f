#pragma once

#include <QSplitter>
#include <functional>
#include <memory>

#include "platform/Message.h"

class QMouseEvent;
class QSplitterHandle;

namespace plat {
class QtDispatcher;
}

// A splitter that tells the program's main window when the user lets go of
// a splitter bar, so the main window can store the new pane sizes. It posts
// RWM_MSG_SPLITTER_MOVED (wParam its own handle's value, lParam 0) after
// every release of the left button over it, moved or not.
//
// It is a receiver on the message bus, so the main window can tell its
// splitters apart by GetSafeHwnd(). GUI thread only.
class CustomSplitter : public QSplitter, public plat::MessageReceiver {
public:
    // The main window of the moment; a null handle (during start-up or
    // shut-down) means nothing is posted. An empty function means the same.
    using MainWindow = std::function<HWND()>;

    explicit CustomSplitter(MainWindow mainWindow, Qt::Orientation orientation = Qt::Horizontal,
                            QWidget* parent = nullptr);
    ~CustomSplitter() override;
    CustomSplitter(const CustomSplitter&) = delete;
    CustomSplitter& operator=(const CustomSplitter&) = delete;

    HWND GetSafeHwnd() const { return m_handle; }
    LRESULT OnMessage(plat::Message& message) override;

protected:
    QSplitterHandle* createHandle() override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Handle;

    // After the base has ended the drag and laid the panes out.
    void OnLButtonUp();

    MainWindow m_mainWindow;
    std::unique_ptr<plat::QtDispatcher> m_dispatcher;
    HWND m_handle;
};
