#pragma once

#include "platform/Services.h"
#include "testing/FakeClipboard.h"
#include "platform/FixedTextMetrics.h"
#include "testing/RecordingFileChooser.h"
#include "testing/RecordingSoundPlayer.h"
#include "testing/RecordingUrlOpener.h"
#include "testing/ScriptedPrompter.h"

namespace testing_support {

// Binds a fresh set of fakes as the program's services for its lifetime and
// puts the previous bindings back when it goes.
class ScopedServices {
public:
    ScopedServices();
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    ScriptedPrompter& Prompter() { return m_prompter; }
    RecordingFileChooser& FileChooser() { return m_fileChooser; }
    RecordingUrlOpener& UrlOpener() { return m_urlOpener; }
    RecordingSoundPlayer& SoundPlayer() { return m_soundPlayer; }
    FakeClipboard& Clipboard() { return m_clipboard; }
    plat::FixedTextMetrics& TextMetrics() { return m_textMetrics; }

private:
    ScriptedPrompter m_prompter;
    RecordingFileChooser m_fileChooser;
    RecordingUrlOpener m_urlOpener;
    RecordingSoundPlayer m_soundPlayer;
    FakeClipboard m_clipboard;
    plat::FixedTextMetrics m_textMetrics;
    plat::ServiceSet m_previous;
};

}  // namespace testing_support
