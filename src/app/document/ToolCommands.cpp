/*
 * Maps a toolbar command number to its drawing-tool code by searching a fixed table of 26 pairs,
 * one per tool command.
 */
#include "app/document/ToolCommands.h"

#include <array>
#include <utility>

#include "chart/tools/DrawingTool.h"

std::optional<int> DrawingToolOfCommand(int command) {
    static constexpr std::array<std::pair<int, int>, 26> kTools{{
        {32835, kToolCrosshair},     {32836, kToolLine},
        {32837, kToolMultiLine},     {32838, kToolOneTwoThree},
        {32839, kToolHeadShoulders}, {32840, kToolHorizontalChannel},
        {32841, kToolPercentRuler},  {32842, kToolTrendChannel},
        {32843, kToolWedge},         {32844, kToolTrendFan},
        {32845, kToolElliottWave},   {32846, kToolDart},
        {32847, kToolGannFan},       {32848, kToolPitchFork},
        {32849, kToolFibRuler},      {32850, kToolFibArc},
        {32851, kToolFibTimeZone},   {32852, kToolDayCalculator},
        {32853, kToolArc},           {32854, kToolDollarCalculator},
        {32855, kToolRiskReward},    {32857, kToolArrow},
        {32858, kToolFlag},          {32859, kToolText},
        {32860, kToolRectangle},     {32861, kToolCircle},
    }};
    // A linear search over the pairs: 32842 gives kToolTrendChannel. Any number without a pair
    // gives nullopt, including 32856, which the table skips between 32855 and 32857.
    for (const auto& [toolCommand, code] : kTools) {
        if (toolCommand == command) {
            return code;
        }
    }
    return std::nullopt;
}
