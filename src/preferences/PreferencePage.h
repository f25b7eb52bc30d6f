#pragma once

#include <memory>

#include "preferences/DialogSurface.h"
#include "preferences/PageSequence.h"
#include "preferences/PrefsPage.h"

namespace prefs {

// A page made from its spec: the spec's template on a scrolling page, every
// bound control's notification routed into the page's sequence. Pages of
// indicators, overlays, drawings and chart preferences derive from it and
// say where their target is (LoadPage); a page with rules of its own passes
// hooks.
class PreferencePage : public PrefsPage {
public:
    // The services must outlive the page; hooks too when given.
    PreferencePage(const PageSpec& spec, PageServices& services, PageHooks* hooks = nullptr,
                   QWidget* parent = nullptr);
    ~PreferencePage() override;

    void SaveAsMyDefault() override { m_sequence.SaveAsMyDefault(); }
    void ApplyToAllCharts() override { m_sequence.ApplyToAllCharts(); }
    void RestoreMyDefault() override { m_sequence.RestoreMyDefault(); }
    void RestoreFactoryDefault() override { m_sequence.RestoreFactoryDefault(); }

    PageSequence& Sequence() { return m_sequence; }
    const PageSpec& Spec() const { return m_sequence.Spec(); }

protected:
    // Sets the spec's up-down ranges, once for the window's life.
    bool OnInitDialog() override;

private:
    void OnControl(plat::Notification& notification);

    DialogSurface m_surface;
    PageSequence m_sequence;
};

}  // namespace prefs
