/*
 * Registers itself on the message bus with a Qt dispatcher and becomes the splash target, so the
 * wParam of each UWM_UPDATE_SPLASH message lands in steps. Other messages are ignored and answered
 * with 0.
 */
#pragma once

#include <vector>

#include "foundation/RegisteredMessages.h"
#include "foundation/SplashSteps.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"

namespace testing_support {

// Stands in for the splash on the GUI thread: keeps the steps it is sent.
class SplashStepRecorder : public plat::MessageReceiver {
public:
    // m_dispatcher is declared before m_handle, so it already exists when Register receives it
    // here.
    SplashStepRecorder() : m_handle(plat::MessageBus::Instance().Register(*this, m_dispatcher)) {
        foundation::SetSplashWindow(m_handle);
    }
    ~SplashStepRecorder() override {
        // Undoes construction in reverse order: the splash target is cleared before the handle is
        // unregistered.
        foundation::SetSplashWindow({});
        plat::MessageBus::Instance().Unregister(m_handle);
    }
    SplashStepRecorder(const SplashStepRecorder&) = delete;
    SplashStepRecorder& operator=(const SplashStepRecorder&) = delete;

    LRESULT OnMessage(plat::Message& message) override {
        if (message.message == UWM_UPDATE_SPLASH) {
            steps.push_back(static_cast<int>(message.wParam));
        }
        return 0;
    }
    std::vector<int> steps;

private:
    plat::QtDispatcher m_dispatcher;
    plat::WindowHandle m_handle;
};

}  // namespace testing_support
