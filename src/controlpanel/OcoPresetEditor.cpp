#include "controlpanel/OcoPresetEditor.h"

#include "workspace/KOVDoc.h"
#include "trading/gui/OCO_Setup.h"

std::optional<OcoPresetHost::Result> OcoPresetEditor::RunOcoSetup(int family, int index,
                                                                  const OcoPresetFields& fields) {
    return RunOcoSetupDialog(family, index, fields, m_owner);
}

void OcoPresetEditor::UpdateAllViews(long hint) {
    if (KOVDoc* document = GetSafeActiveDocument()) {
        document->UpdateAllViews(static_cast<int>(hint));
    }
}
