#pragma once

// The drawing tools' keys beside each kind's style record, which
// ToolDefaults keeps under the kind's tag.

#include <array>
#include <cstdint>
#include <string>

#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "foundation/Setting.h"
#include "platform/WinTypes.h"

// The picture a new flag shows; empty: the first file of the flags folder.
inline const foundation::Setting<std::string> kFlagPictureSetting{"TOOL_PATH", std::string()};
// The risk/reward calculator's two zones, which new calculators take.
inline const foundation::Setting<COLORREF> kRiskColorSetting{"TOOL_RiskReward_RISK_COLOR", 0x0000FF};
inline const foundation::Setting<COLORREF> kRewardColorSetting{"TOOL_RiskReward_REWARD_COLOR", 0x578B2E};
// The line's parallel distances and the pitchfork's extension lines (a bit mask).
inline const foundation::Setting<std::array<std::int32_t, DrawingTool_Line::kMaxParallels>>
    kLineDistancesSetting{"TOOL_Line_EXTS", {}};
inline const foundation::Setting<std::int32_t> kForkExtensionsSetting{"TOOL_PITCHFORK_EXTS", 0};
// The 1-2-3's user level lists, by list: percentages joined by ",".
inline const foundation::Setting<std::string> kPatternLevelsSettings[DrawingTool_MultiLine::kLevelLists] = {
    {"123_AB_USER_SETTINGS", std::string()},
    {"123_BC_USER_SETTINGS", std::string()},
    {"123_CD_USER_SETTINGS", std::string()},
    {"123_CD2_USER_SETTINGS", std::string()}};
