#pragma once

#include <string>

#include "platform/Message.h"

namespace foundation {

// Where the window-creation code reports its start-up steps: the splash
// window's name on the message bus while the splash shows, null before and
// after. The application sets it when the splash opens and the splash clears
// it when it closes. Any thread.
void SetSplashWindow(plat::WindowHandle window);
plat::WindowHandle GetSplashWindow();

// Reports start-up step `step` (0 to 49) with its text to the splash, when one
// shows: UWM_UPDATE_SPLASH. Called on the GUI thread by the code that builds
// the main window, it reaches the splash at once, so the splash moves while
// the GUI thread is still busy building. False when no splash shows.
bool SendSplashStep(int step, std::string text);

}  // namespace foundation
