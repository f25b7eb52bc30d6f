#include "chart/ChartMouseInput.h"

#include "chart/ChartDocument.h"

int ActiveMouseMode() {
    const ChartDocument* doc = ActiveChartDocument();
    return doc != nullptr ? doc->GetMouseMode() : kModePointer;
}

void SetActiveMouseMode(int mode) {
    if (ChartDocument* doc = ActiveChartDocument()) {
        doc->SetMouseMode(mode);
    }
}

void MarkActiveDocumentModified() {
    if (ChartDocument* doc = ActiveChartDocument()) {
        doc->SetModified();
    }
}

bool IsAltHeld() {
    const ChartDocument* doc = ActiveChartDocument();
    return doc != nullptr && doc->GetKeyState().alt;
}
