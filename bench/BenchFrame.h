// The main frame as a benchmark's document needs it: it shows the document
// and swallows what a main window would do.
#pragma once

#include <optional>
#include <string>

#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"

namespace bench {

class BenchFrame : public DocumentFrame {
public:
    KOVDoc* GetActiveDocument() override { return document; }
    void PostCommand(int) override {}
    void PostRefreshAutoPilot(int) override {}
    void UpdateAutofollowButton(int) override {}
    void SetReplayTimer(int) override {}
    void KillReplayTimer() override {}
    std::optional<RECT> GetMainViewClientRect() override { return mainView; }
    int GetNextChartId() override { return -1; }
    std::optional<plat::OleDate> PickPlayDate(const plat::OleDate&) override { return std::nullopt; }
    TextKeyState GetKeyState() override { return {}; }
    int GetPipSpread(const std::string&) override { return 0; }
    void PlaySoundEvent(int) override {}
    void ShowHelpTopic(int) override {}
    void ShowHowTo(bool) override {}
    void AddToRecentFileList(const std::filesystem::path&) override {}

    KOVDoc* document = nullptr;
    RECT mainView{0, 0, 800, 600};
};

}  // namespace bench
