/*
 * Holds the active chart document in a process-wide ProcessBinding; BindActiveChartDocument sets
 * it and ActiveChartDocument reads it.
 */
#include "chart/ChartDocument.h"

#include "platform/ProcessBinding.h"

namespace {

plat::ProcessBinding<ChartDocument*> gDocument;

}  // namespace

ChartDocument* BindActiveChartDocument(ChartDocument* document) {
    return gDocument.Bind(document);
}

ChartDocument* ActiveChartDocument() {
    return gDocument.Current();
}
