/*
 * Serves as the base of the drawing-tool settings pages. It routes the Help button, puts icons on
 * the font style boxes once the dialog exists, and loads the page from the drawing of the page's
 * type in the active document. Loading always goes through the page sequence, which gets either
 * that drawing's target or nothing.
 */
#include "preferences/ToolPage.h"

#include "preferences/DocumentPageServices.h"
#include "preferences/DrawingToolStore.h"
#include "preferences/FontStyleIcons.h"
#include "workspace/KOVDoc.h"

namespace prefs {

ToolPage::ToolPage(const PageDefinition& definition, DocumentPageServices& services, PageHooks* hooks,
                   QWidget* parent)
    : PreferencePage(definition, services, hooks, parent), m_services(services) {
    // Only Help is routed here; every other message is left to PreferencePage.
    AddMessageMap<ToolPage>({
        {kHelpButton, BN_CLICKED, &ToolPage::OnHelp},
    });
}

bool ToolPage::OnInitDialog() {
    PreferencePage::OnInitDialog();
    // The Bold and Italic controls are found through the bindings, not fixed ids; if a field is
    // bound twice the last binding wins, and icons go on only when both are found.
    int bold = 0;
    int italic = 0;
    for (const Binding& binding : Definition().bindings) {
        if (binding.param.field == Field::FontBold) {
            bold = binding.control;
        } else if (binding.param.field == Field::FontItalic) {
            italic = binding.control;
        }
    }
    if (bold != 0 && italic != 0) {
        PutFontStyleIcons(*this, bold, italic);
    }
    return true;
}

void ToolPage::LoadFromTool() {
    KOVDoc* document = m_services.ActiveDocument();
    // With no active document the page is not loaded at all, not even with an empty target.
    if (!document) {
        return;
    }
    if (const std::optional<PageTarget> target =
            DrawingToolStore::FindForPage(*document, Definition().type)) {
        Sequence().Load(target);
    } else {
        // Nothing of the kind to edit: the controls keep what they showed
        // and edit nothing.
        Sequence().Load(std::nullopt);
    }
}

void ToolPage::OnHelp() {
    // The tool pages' topics follow their codes; the T-Zones page has none.
    if (Definition().target != TargetKind::Drawing) {
        return;
    }
    if (KOVDoc* document = m_services.ActiveDocument()) {
        // Topic is 102 plus the tool type: a drawing type of 5 opens topic 107.
        document->ShowHelpTopic(102 + Definition().type);
    }
}

}  // namespace prefs
