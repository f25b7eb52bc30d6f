#pragma once

// The hints the workspace document sends its views after a change, each one
// bit, with the int its pointer carries.
enum DocumentHint : int {
    kHintChartOpened = 1,                // chart id
    kHintChartClosed = 2,                // id of the closed chart
    kHintGridResized = 4,                // none
    kHintQuoteChanged = 8,               // chart id
    kHintToolChanged = 16,               // drawing-tool type code, -1 for none
    kHintChartsRecentred = 32,           // none
    kHintChartDataChanged = 128,         // chart id, or none
    kHintNewDocumentStarting = 1024,     // none
    kHintPlayDateChanged = 2048,         // chart id, or none
    kHintActiveChartChanged = 4096,      // none
    kHintChartCreated = 8192,            // -1
    kHintSelectChartInList = 65536,      // chart id, -1 for none
    kHintDepthChanged = 0x80000,         // none; sent by the main frame
    kHintNewDocumentComplete = 2097152,  // none
    kHintChartSetChanged = 16777216,     // none
    kHintStopKeepAlive = 0x2000000,      // none; sent by the main frame
};
