#pragma once

#include "panelpage/PanelHints.h"
#include "ui/ScrollDialog.h"

// A page of the control panel: a scrolling child dialog made once from its
// template with the panel as parent. The panel hands it the steps of the
// document's hints that name its kind, and tells it when it is shown and
// hidden.
class ControlPage : public CScrollDialog {
public:
    using CScrollDialog::CScrollDialog;

    // A step of the panel's hint table for this page; steps a page has no
    // operation for do nothing.
    virtual void RunStep(const PanelStep& step);
    // Before the panel places and shows the page, and after it did.
    virtual void BeforeShow() {}
    virtual void AfterShow() {}
    // Before the panel hides the page, and after it did.
    virtual void BeforeHide() {}
    virtual void AfterHide() {}

protected:
    // Enter and Escape neither end nor hide a page.
    void OnOK() override {}
    void OnCancel() override {}
};
