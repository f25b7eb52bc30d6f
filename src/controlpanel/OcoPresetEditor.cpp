/*
 * Forwards the preset host's calls: the setup dialog opens over the owner widget, and view updates
 * go to the active document, if there is one.
 */
#include "controlpanel/OcoPresetEditor.h"

#include "trading/gui/OCO_Setup.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

std::optional<OcoPresetHost::Result> OcoPresetEditor::RunOcoSetup(int family, int index,
                                                                  const OcoPresetFields& fields) {
    return RunOcoSetupDialog(family, index, fields, m_owner);
}

void OcoPresetEditor::UpdateAllViews(long hint) {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        document->UpdateAllViews(static_cast<int>(hint));
    }
}
