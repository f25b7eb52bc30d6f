#pragma once

#include <memory>

#include "preferences/DialogSurface.h"
#include "preferences/PageSequence.h"
#include "preferences/PrefsPage.h"

namespace prefs {

// A page made from its page definition: the page definition's template on a scrolling page, every
// bound control's notification routed into the page's sequence. Pages of
// indicators, overlays, drawings and chart preferences derive from it and
// say where their target is (LoadPage); a page with rules of its own passes
// hooks.
class PreferencePage : public PrefsPage {
public:
    // The services must outlive the page; hooks too when given.
    PreferencePage(const PageDefinition& definition, PageServices& services, PageHooks* hooks = nullptr,
                   QWidget* parent = nullptr);
    ~PreferencePage() override;

    void SaveAsMyDefault() override { m_sequence.SaveAsMyDefault(); }
    void ApplyToAllCharts() override { m_sequence.ApplyToAllCharts(); }
    void RestoreMyDefault() override { m_sequence.RestoreMyDefault(); }
    void RestoreFactoryDefault() override { m_sequence.RestoreFactoryDefault(); }

    // The controls of the font section the pages with text share, and the
    // entries of its size box for a page's template.
    static constexpr int kFontSize = 1158;
    static constexpr int kFontFace = 1159;
    static constexpr int kFontBold = 1434;
    static constexpr int kFontItalic = 1085;
    static constexpr int kTextColor = 1162;
    static constexpr const char* kFontSizes = "7\n8\n8.5\n9\n10\n11\n12\n14\n16\n18\n20\n24";

    PageSequence& Sequence() { return m_sequence; }
    const PageDefinition& Definition() const { return m_sequence.Definition(); }

protected:
    // Sets the page definition's up-down ranges and fills its face lists, once for the window's life.
    bool OnInitDialog() override;

private:
    void OnControl(plat::Notification& notification);
    void OnScroll(plat::Notification& notification);

    DialogSurface m_surface;
    PageSequence m_sequence;
};

}  // namespace prefs
