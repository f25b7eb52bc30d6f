#pragma once

#include "indicators/IndicatorChart.h"

class CChart;

// What an indicator's computation needs of the chart it belongs to: the
// chart's series at the minutes, its price row and mode, and the symbol's
// step, market, day change and data set. The document binds a lookup by
// chart id that answers this for the chart of the id.
indicators::IndicatorChart IndicatorChartOf(CChart& chart, int minutes);
