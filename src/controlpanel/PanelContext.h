#pragma once

#include <memory>

#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "trading/ApplicationTradingApi.h"

// The program's current trading interface.
inline std::shared_ptr<TRAPI::TradingApi> Api() {
    return TRAPI::ApplicationTradingApi();
}

// The active document's active chart; empty without a document or a chart.
inline std::shared_ptr<CChart> ActiveChart() {
    KOVDoc* document = GetSafeActiveDocument();
    return document ? document->GetActiveChart() : nullptr;
}
