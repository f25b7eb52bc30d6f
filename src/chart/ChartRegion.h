/*
 * Numbers the chart's layout rectangles, from the client area at 0 to the time-zone strip at 19;
 * kRegionCount follows the last region, so it equals how many there are.
 */
#pragma once

// The chart's layout rectangles by number; rectangle 0 is the client area.
enum ChartRegion : int {
    kRegionClient = 0,
    kRegionHeader = 1,
    kRegionCloseButton = 2,
    kRegionHideButton = 3,
    kRegionMaximizeButton = 4,
    kRegionPriceArea = 5,
    kRegionRulerLeft = 6,
    kRegionTimeAxisUpper = 7,
    kRegionSplitter = 8,
    kRegionRulerRight = 9,
    kRegionTimeAxisLower = 10,
    kRegionPriceRuler = 11,
    kRegionTimeAxis = 12,
    kRegionButtonStrip = 13,
    kRegionCorner = 14,
    kRegionZoomIn = 15,
    kRegionZoomOut = 16,
    kRegionOverlayLegend = 17,
    kRegionPaneArea = 18,
    kRegionTimeZoneStrip = 19,
    kRegionCount = 20,
};
