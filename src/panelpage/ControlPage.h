#pragma once

#include "panelpage/PanelHints.h"
#include "ui/ScrollDialog.h"

struct Session;

// A page of the control panel: a scrolling child dialog made once from its
// template with the panel as parent, with the session it works in (the
// document, the trading interface and the frame come from it). The panel
// hands it the steps of the document's hints that name its kind, and tells
// it when it is shown and hidden.
class ControlPage : public CScrollDialog {
public:
    ControlPage(Session& session, const plat::DialogTemplate& dialogTemplate, QWidget* parent = nullptr)
        : CScrollDialog(dialogTemplate, parent), m_session(session) {}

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

    Session& m_session;
};
