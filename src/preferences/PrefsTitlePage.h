#pragma once

#include "preferences/PrefsPage.h"

namespace prefs {

// A preference page that shows only its title: the page of a kind whose own
// page comes with a later part of the program. It loads nothing and its
// actions do nothing.
class PrefsTitlePage : public PrefsPage {
public:
    // dialogId: the page's template id (Preferences tab or Overlays page).
    explicit PrefsTitlePage(int dialogId, QWidget* parent = nullptr);

    void LoadPage(int /*argument*/) override {}
    void SaveAsMyDefault() override {}
    void ApplyToAllCharts() override {}
    void RestoreMyDefault() override {}
    void RestoreFactoryDefault() override {}

    static const plat::DialogTemplate& TemplateOf(int dialogId);
};

}  // namespace prefs
