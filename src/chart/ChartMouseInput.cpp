#include "chart/ChartMouseInput.h"

#include <memory>

#include "chart/ChartDocument.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/TradingApi.h"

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

plat::OleDate ToolEditTime() {
    const std::shared_ptr<TRAPI::TradingApi> api = TRAPI::ApplicationTradingApi();
    return api ? api->GetServerTime() : plat::OleDate::NowUtc();
}
