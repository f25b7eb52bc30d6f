#pragma once

// The control panel's keys, and those the main frame's "reset questions"
// clears beside them.

#include <string>

#include "foundation/Setting.h"

// The depth-of-market page's ladder: collapsed, and with its volume column.
inline const foundation::Setting<bool> kShowCollapseSetting{"DOM_SHOW_COLLAPSE", false};
inline const foundation::Setting<bool> kShowVolumeSetting{"DOM_SHOW_VOLUME", true};
// The user asked not to confirm the ladder's market orders again.
inline const foundation::Setting<bool> kSkipQuickMarketDialogSetting{"SKIP_QUICK_MKT_DLG", false};
// Whether the Auto Pilot page shows its Q-Calc buttons (the parameter searches).
inline const foundation::Setting<bool> kShowQCalcButtonsSetting{"BOOL_SHOW_QCALC_BUTTONS", false};
// Remembered answers ("%08X" with the box's "don't ask again" bit): to a
// lengthy Q-Calc search and to deleting all of a symbol's charts.
inline const foundation::Setting<std::string> kQCalcAnswerSetting{"Q_CALC_BUTTONS", std::string()};
inline const foundation::Setting<std::string> kDeleteChartsAnswerSetting{"DELETE_CHART", std::string()};
