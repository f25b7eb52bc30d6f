#pragma once

#include "platform/Services.h"
#include "platform/gui/QtClipboard.h"
#include "platform/gui/QtDispatcher.h"
#include "platform/gui/QtFileChooser.h"
#include "platform/gui/QtPrompter.h"
#include "platform/gui/QtSoundPlayer.h"
#include "platform/gui/QtTextMetrics.h"
#include "platform/gui/QtUrlOpener.h"

namespace plat {

// The program's Qt services and the GUI thread's dispatcher, bound into
// Services for this object's lifetime; the previous bindings come back when
// it goes. Made on the GUI thread once the QApplication exists, and destroyed
// there before it.
class QtServices {
public:
    // Text is measured in the program's logical pixels; Qt scales them to the screen.
    static constexpr int kLogicalDpi = 96;

    QtServices();
    ~QtServices();
    QtServices(const QtServices&) = delete;
    QtServices& operator=(const QtServices&) = delete;

    // Where the GUI's receivers register on the message bus.
    Dispatcher& GuiDispatcher() { return m_dispatcher; }

private:
    QtDispatcher m_dispatcher;
    QtPrompter m_prompter;
    QtFileChooser m_fileChooser;
    QtUrlOpener m_urlOpener;
    QtSoundPlayer m_soundPlayer;
    QtClipboard m_clipboard;
    QtTextMetrics m_textMetrics{kLogicalDpi};
    ServiceSet m_previous;
};

}  // namespace plat
