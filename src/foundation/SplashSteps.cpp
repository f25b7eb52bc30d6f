/*
 * Holds the splash window's handle as a raw 64-bit value in an atomic, so any thread can set,
 * clear or read it, and sends step reports to it through the message bus with a bounded wait.
 */
#include "foundation/SplashSteps.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"

namespace foundation {

namespace {

std::atomic<std::uint64_t> gSplashWindow{0};

// Off the GUI thread a step waits at most this long for the splash.
constexpr std::chrono::milliseconds kStepWait{500};

}  // namespace

void SetSplashWindow(plat::WindowHandle window) {
    gSplashWindow.store(window.Value());
}

plat::WindowHandle GetSplashWindow() {
    return plat::WindowHandle(gSplashWindow.load());
}

bool SendSplashStep(int step, std::string text) {
    const plat::WindowHandle splash = GetSplashWindow();
    if (!splash) {
        return false;
    }
    // Success is any answer within kStepWait; the text moves into the message's payload.
    return plat::MessageBus::Instance()
        .Send(splash,
              plat::Message{UWM_UPDATE_SPLASH, static_cast<WPARAM>(step), 0,
                            plat::Payload::Of(MessageText{std::move(text)})},
              kStepWait)
        .has_value();
}

}  // namespace foundation
