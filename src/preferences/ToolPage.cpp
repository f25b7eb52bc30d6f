#include "preferences/ToolPage.h"

#include "app/document/DocumentFrame.h"
#include "app/document/KOVDoc.h"
#include "preferences/DrawingToolStore.h"

namespace prefs {

ToolPage::ToolPage(const PageSpec& spec, PageServices& services, PageHooks* hooks, QWidget* parent)
    : PreferencePage(spec, services, hooks, parent) {
    AddMessageMap<ToolPage>({
        {kHelpButton, BN_CLICKED, &ToolPage::OnHelp},
    });
}

void ToolPage::LoadFromTool() {
    KOVDoc* document = GetSafeActiveDocument();
    if (!document) {
        return;
    }
    if (const std::optional<PageTarget> target = DrawingToolStore::FindForPage(*document, Spec().type)) {
        Sequence().Load(target);
    } else {
        // Nothing of the kind to edit: the controls keep what they showed
        // and edit nothing.
        Sequence().Load(std::nullopt);
    }
}

void ToolPage::OnHelp() {
    if (KOVDoc* document = GetSafeActiveDocument()) {
        document->ShowHelpTopic(102 + Spec().type);
    }
}

}  // namespace prefs
