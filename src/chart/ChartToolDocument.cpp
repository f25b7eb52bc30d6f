/*
 * Finds the tool side of the active chart document through a dynamic cast.
 */
#include "chart/ChartToolDocument.h"

#include "chart/ChartDocument.h"

ChartToolDocument* ActiveChartToolDocument() {
    return dynamic_cast<ChartToolDocument*>(ActiveChartDocument());
}
