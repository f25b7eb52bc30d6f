#pragma once

#include "preferences/PreferencePage.h"

namespace prefs {

class DocumentPageServices;

// A settings page of a drawing tool: it shows and edits one drawing of the
// active chart (DrawingToolStore::FindForPage), the same drawing for the
// load and every edit.
class ToolPage : public PreferencePage {
public:
    static constexpr int kHelpButton = 1210;

    ToolPage(const PageDefinition& definition, DocumentPageServices& services, PageHooks* hooks = nullptr,
             QWidget* parent = nullptr);

    void LoadFromTool();
    void LoadPage(int /*argument*/) override { LoadFromTool(); }

protected:
    // The font section's Bold and Italic boxes show their pictures.
    bool OnInitDialog() override;
    // The tool's help topic.
    void OnHelp();

    // The services the page was made with: its document, trading interface and user.
    DocumentPageServices& Services() const { return m_services; }

private:
    DocumentPageServices& m_services;
};

// The tool pages built on the engine.
extern const PageDefinition kWedgeToolPage;
extern const PageDefinition kTChannelToolPage;
extern const PageDefinition kRectToolPage;

}  // namespace prefs
