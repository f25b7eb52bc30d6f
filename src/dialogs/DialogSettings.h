#pragma once

// The main frame's small dialogs' keys.

#include <string>

#include "dialogs/ColumnSetup.h"
#include "foundation/Setting.h"

// The remembered answer to deleting cache files ("%08X" with the box's
// "don't ask again" bit).
inline const foundation::Setting<std::string> kCacheDeleteAnswerSetting{"CACHE_DELETE_OK", std::string()};
// The Auto Pilot statistics columns shown: all but " Max Acct. Draw", " Total
// Wins" and " Total Losses" where nothing is stored.
inline const foundation::Setting<StatsColumns> kStatsColumnsSetting{
    "AP_STATS_COLUMNS",
    {true, true, true, true, false, true, true, false, false, true, true, true, true, true, true, true}};
