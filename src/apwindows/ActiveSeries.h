#pragma once

#include <memory>

#include "autopilot/Statistics.h"

class CChart;
class KOVDoc;
struct Session;

namespace TRAPI {
class DrawnData;
}
namespace autopilot {
class Auto_Pilot_System;
}

namespace apwindows {

// A chart with its data series and the series' Auto Pilot engine; empty when
// any of them is missing.
struct ChartSeries {
    std::shared_ptr<CChart> chart;
    std::shared_ptr<TRAPI::DrawnData> series;
    autopilot::Auto_Pilot_System* engine = nullptr;

    explicit operator bool() const { return chart && series && engine; }
};

ChartSeries SeriesOf(std::shared_ptr<CChart> chart);

// The session's active document's active chart; empty without a document or a chart.
ChartSeries ActiveChartSeries(const Session& session);

// The 32 statistics of the chart's back-test, which runs first when its
// results are not current.
autopilot::Auto_Pilot_Stats StatisticsOf(const ChartSeries& chart);

// The result records of the chart's back-test, which runs first when its
// results are not current; none without a series.
autopilot::ResultRecords ResultRecordsOf(const ChartSeries& chart);

}  // namespace apwindows
