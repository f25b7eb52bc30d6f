#pragma once

#include <string>

#include "ui/ScrollDialog.h"

namespace prefs {

// A page of the Preferences tab as its host sees it: made once at start-up,
// loaded from the active chart when shown, and the target of the tab's four
// shared buttons.
class PrefsPage : public CScrollDialog {
public:
    using CScrollDialog::CScrollDialog;

    // Fills the page from the active chart. The argument reaches only the
    // Indicators page (a pane index) and the Overlays page (an overlay code,
    // negative keeps the one shown); other pages ignore it.
    virtual void LoadPage(int argument) = 0;
    virtual void SaveAsMyDefault() = 0;
    virtual void ApplyToAllCharts() = 0;
    virtual void RestoreMyDefault() = 0;
    virtual void RestoreFactoryDefault() = 0;

protected:
    // Enter and Escape neither end nor hide a page.
    void OnOK() override {}
    void OnCancel() override {}
};

}  // namespace prefs
