#pragma once

#include "preferences/PreferencePage.h"

namespace prefs {

// A settings page of a drawing tool: it shows and edits one drawing of the
// active chart (DrawingToolStore::FindForPage), the same drawing for the
// load and every edit.
class ToolPage : public PreferencePage {
public:
    static constexpr int kHelpButton = 1210;

    ToolPage(const PageDefinition& definition, PageServices& services, PageHooks* hooks = nullptr,
             QWidget* parent = nullptr);

    void LoadFromTool();
    void LoadPage(int /*argument*/) override { LoadFromTool(); }

protected:
    // The font section's Bold and Italic boxes show their pictures.
    bool OnInitDialog() override;
    // The tool's help topic.
    void OnHelp();
};

// The tool pages built on the engine.
extern const PageDefinition kWedgeToolPage;
extern const PageDefinition kTChannelToolPage;
extern const PageDefinition kRectToolPage;

}  // namespace prefs
