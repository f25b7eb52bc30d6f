#pragma once

#include <string>

// The label of a chart interval given in minutes, split into months of 28800
// minutes, weeks of 7200, days of 1440 and hours: 5 "5 Min", 90 "1:30",
// 120 "2 Hours", 1440 "1 Day " (with its trailing blank), 1530 "1 Day 1:30".
// Empty for 0 and for negative intervals.
std::string FormatIntervalText(int minutes);
