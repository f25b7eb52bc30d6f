#pragma once

#include "preferences/PreferencePage.h"

namespace prefs {

// A settings page of a drawing tool: it shows and edits one drawing of the
// active chart (DrawingToolStore::FindForPage), the same drawing for the
// load and every edit.
class ToolPage : public PreferencePage {
public:
    static constexpr int kHelpButton = 1210;

    ToolPage(const PageSpec& spec, PageServices& services, PageHooks* hooks = nullptr,
             QWidget* parent = nullptr);

    void LoadFromTool();
    void LoadPage(int /*argument*/) override { LoadFromTool(); }

private:
    void OnHelp();
};

// The tool pages built on the engine.
extern const PageSpec kWedgeToolPage;
extern const PageSpec kTChannelToolPage;
extern const PageSpec kRectToolPage;

}  // namespace prefs
