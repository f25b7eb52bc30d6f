#pragma once

#include <memory>

#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

// The session's active document's active chart; empty without a document or a chart.
inline std::shared_ptr<CChart> ActiveChart(const Session& session) {
    KOVDoc* document = session.ActiveDocument();
    return document ? document->GetActiveChart() : nullptr;
}
