/*
 * Compares the calling thread with the application object's thread; without an application,
 * answers false.
 */
#include "platform/gui/QtGuiThread.h"

#include <QCoreApplication>
#include <QThread>

namespace plat {

bool IsGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace plat
