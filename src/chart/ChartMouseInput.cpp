#include "chart/ChartMouseInput.h"

#include "chart/ChartToolDocument.h"

int ActiveMouseMode() {
    const ChartToolDocument* doc = ActiveChartToolDocument();
    return doc != nullptr ? doc->GetMouseMode() : kModePointer;
}

void SetActiveMouseMode(int mode) {
    if (ChartToolDocument* doc = ActiveChartToolDocument()) {
        doc->SetMouseMode(mode);
    }
}

void MarkActiveDocumentModified() {
    if (ChartToolDocument* doc = ActiveChartToolDocument()) {
        doc->SetModified();
    }
}

bool IsAltHeld() {
    const ChartToolDocument* doc = ActiveChartToolDocument();
    return doc != nullptr && doc->GetKeyState().alt;
}
