/*
 * Resolves a chart to its data series and Auto Pilot engine. It then reads that engine's back-test
 * statistics and result records for the chart's id. Each reader returns an empty, default value
 * when the ChartSeries is incomplete.
 */
#include "apwindows/ActiveSeries.h"

#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace apwindows {

ChartSeries SeriesOf(std::shared_ptr<CChart> chart) {
    ChartSeries found;
    if (!chart) {
        return found;
    }
    found.series = chart->GetChartData();
    if (found.series) {
        // A series whose autopilot is not an Auto_Pilot_System leaves engine null, so the result
        // tests false.
        found.engine = dynamic_cast<autopilot::Auto_Pilot_System*>(found.series->GetAutoPilot());
    }
    found.chart = std::move(chart);
    return found;
}

ChartSeries ActiveChartSeries(const Session& session) {
    KOVDoc* document = session.ActiveDocument();
    if (!document) {
        return {};
    }
    return SeriesOf(document->GetActiveChart());
}

autopilot::Auto_Pilot_Stats StatisticsOf(const ChartSeries& chart) {
    autopilot::Auto_Pilot_Stats stats{};
    if (!chart) {
        return stats;
    }
    const int id = chart.chart->GetChartId();
    for (int n = 0; n < autopilot::kStatisticCount; ++n) {
        stats[static_cast<std::size_t>(n)] = chart.engine->GetStatistic(id, n);
    }
    return stats;
}

autopilot::ResultRecords ResultRecordsOf(const ChartSeries& chart) {
    autopilot::ResultRecords records;
    if (!chart) {
        return records;
    }
    const int id = chart.chart->GetChartId();
    // This call's record is dropped; the call comes before the count is read, and record 0 is read
    // again in the loop.
    chart.engine->GetResultRecord(id, 0);
    const std::size_t count = chart.engine->GetResultRecordCount();
    for (unsigned i = 0; i < count; ++i) {
        records[i] = chart.engine->GetResultRecord(id, i);
    }
    return records;
}

}  // namespace apwindows
