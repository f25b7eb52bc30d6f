#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace gui_testing {

// Acts on the next modal dialog of type Dialog from inside its modal loop, as
// a user would. A dialog still open after thirty seconds is closed and fails
// the test, so a fault cannot hang the run; the bound is wide because a
// loaded machine running sanitizer builds opens a file dialog slowly.
template <typename Dialog>
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(Dialog&)> act) : m_act(std::move(act)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                m_poll.stop();
                m_act(*dialog);
            }
        });
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "dialog left open: " << dialog->windowTitle().toStdString();
                dialog->done(0);
            }
        });
        m_poll.start(1);
        m_watchdog.setSingleShot(true);
        m_watchdog.start(30000);
    }

private:
    std::function<void(Dialog&)> m_act;
    QTimer m_poll;
    QTimer m_watchdog;
};

}  // namespace gui_testing
