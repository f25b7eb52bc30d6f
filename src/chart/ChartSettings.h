#pragma once

// The chart model's keys, and those of the orders on the chart that the
// control panel and the main frame share with it. The chart's preferences
// keep theirs in ChartPreferences' walk, the default layout in
// PaneLayoutDefaults, the drawing tools in tools/ToolSettings.h.

#include <cstdint>
#include <string>

#include "foundation/Setting.h"

// Whether closed and canceled orders are drawn (and hit): 0 or 1, an int.
inline const foundation::Setting<std::int32_t> kDrawClosedOrdersSetting{"DRAW_CLOSED_ORDERS", 0};
// The user asked not to confirm a quick OCO preset order, or a quick stop or
// limit order, again.
inline const foundation::Setting<bool> kSkipQuickOcoDialogSetting{"SKIP_QUICK_OCO_DLG", false};
inline const foundation::Setting<bool> kSkipQuickStopLimitDialogSetting{"SKIP_QUICK_STP_LMT_DLG", false};
// The remembered answer to moving an auto-trailing stop ("%08X", the box's
// "don't ask again" bit with the button).
inline const foundation::Setting<std::string> kTrailingStopAnswerSetting{"MOVE_TRAIL_STOP", std::string()};
