#pragma once

#include <string>

class CChart;

// The guard of an indicator or overlay that an auto-traded strategy may
// trade. When the chart's series is auto-traded and its strategy trades
// the system (as main or conditional system), asks the question with Yes
// and No under "Auto Trade Error"; Yes turns the chart's auto trading off.
// Answers whether the change may go ahead. A system below 0 never asks.
bool ConfirmAutoTradedChange(CChart& chart, int system, const std::string& question);
