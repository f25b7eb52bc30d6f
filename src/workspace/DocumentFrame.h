#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "chart/TextToolKeys.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"

class KOVDoc;

// What the workspace document asks of the main frame. The program binds its
// frame once the main window exists and unbinds it before the window goes;
// tests bind a recording one. Called on the GUI thread only.
class DocumentFrame {
public:
    static constexpr int kViewChartsWindow = 34124;
    static constexpr int kViewWebWindow = 34125;
    static constexpr int kReplayPeriodMs = 500;
    static constexpr int kFastReplayPeriodMs = 142;

    virtual ~DocumentFrame() = default;

    // The document the frame shows; null when it has none.
    virtual KOVDoc* GetActiveDocument() = 0;
    // Posts a command (View Charts window, View Web Window) to the frame.
    virtual void PostCommand(int command) = 0;
    // Posts RWM_REFRESH_AP with wParam and lParam 0.
    virtual void PostRefreshAutoPilot(int wParam) = 0;
    virtual void UpdateAutofollowButton(int playCommand) = 0;
    // Starts timer 2300 with that period, or replaces its period.
    virtual void SetReplayTimer(int periodMs) = 0;
    // Stops timer 2300; harmless when it is not running.
    virtual void KillReplayTimer() = 0;
    // The client rectangle of the main view; nullopt without one.
    virtual std::optional<RECT> GetMainViewClientRect() = 0;
    // The chart that the control panel's charts list names next; -1 none.
    virtual int GetNextChartId() = 0;
    // The date-time picker, preset to the date; nullopt when cancelled.
    virtual std::optional<plat::OleDate> PickPlayDate(const plat::OleDate& preset) = 0;
    // The modifier and toggle keys as the views last saw them.
    virtual TextKeyState GetKeyState() = 0;
    // The user's pip spread of a symbol (the program's pip-spread table),
    // which the charts' bid and ask markers take where no quote gives them;
    // 0 for a symbol without one.
    virtual int GetPipSpread(const std::string& symbol) = 0;
    // Plays one of the application's sound events.
    virtual void PlaySoundEvent(int index) = 0;
    // Help topic of the program's help, with HH_HELP_CONTEXT.
    virtual void ShowHelpTopic(int topic) = 0;
    // The modeless how-to dialog, created on first use. Unasked (at the
    // first new workspace) it opens only where it can show its page.
    virtual void ShowHowTo(bool asked) = 0;
    // A workspace file was opened or saved under its name: it heads the
    // recent-file list.
    virtual void AddToRecentFileList(const std::filesystem::path& file) = 0;
};

// The document that the main frame shows, or null before the frame exists,
// while it goes (frame null) and whenever it has no document. Never throws.
KOVDoc* GetSafeActiveDocument(DocumentFrame* frame);
