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

    // The controls of the font section the tool pages share.
    static constexpr int kFontSize = 1158;
    static constexpr int kFontFace = 1159;
    static constexpr int kFontBold = 1434;
    static constexpr int kFontItalic = 1085;
    static constexpr int kTextColor = 1162;
    // The entries of the size box, for a page's template.
    static constexpr const char* kFontSizes = "7\n8\n8.5\n9\n10\n11\n12\n14\n16\n18\n20\n24";

protected:
    // Fills the font section's face list when the page has one.
    bool OnInitDialog() override;
    // The tool's help topic.
    void OnHelp();

private:
    void OnSizeTyped();
};

// The tool pages built on the engine.
extern const PageSpec kWedgeToolPage;
extern const PageSpec kTChannelToolPage;
extern const PageSpec kRectToolPage;

}  // namespace prefs
