/*
 * Gives a new tool its kind's factory settings, and loads and saves each kind's "My Default"
 * through the settings store. StyleOf and TakeStyle copy field by field between a tool's
 * DrawingToolSettings and the stored ToolStyle record. A load therefore packs the current
 * settings, lets the stored record read over them and unpacks the result. Lines, pitchforks and
 * 1-2-3 patterns also carry keys of their own, and a save adds a risk/reward calculator's two
 * colours. ToolFactoryDefaults runs before LoadToolDefaults, so a kind without stored values keeps
 * its factory ones.
 */
#include "chart/tools/ToolDefaults.h"

#include <cstring>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/ToolSettings.h"
#include "foundation/Setting.h"
#include "foundation/ToolStyle.h"

namespace {

// The reserved pen travels as raw bytes into opaqueBlock, and option2 to option4 travel as three
// 32-bit ints into opaqueTail; the static_assert stops the build if the tail's size stops
// matching.
ToolStyle StyleOf(const DrawingToolSettings& settings) {
    ToolStyle style{};
    style.foregroundPen = settings.linePen;
    std::memcpy(style.opaqueBlock, settings.reservedPen.data(), sizeof style.opaqueBlock);
    style.backgroundPen = settings.fillPen;
    style.font = settings.font;
    style.color = settings.textColor;
    style.flags = static_cast<std::int32_t>(settings.flags);
    style.optionalValue = static_cast<std::uint32_t>(settings.option1);
    const std::int32_t tail[3] = {settings.option2, settings.option3, settings.option4};
    static_assert(sizeof tail == sizeof style.opaqueTail);
    std::memcpy(style.opaqueTail, tail, sizeof tail);
    return style;
}

// Exactly reverses StyleOf, so a round trip leaves the settings unchanged; flags and option1 cross
// between signed and unsigned by cast, keeping their bits.
void TakeStyle(DrawingToolSettings& settings, const ToolStyle& style) {
    settings.linePen = style.foregroundPen;
    std::memcpy(settings.reservedPen.data(), style.opaqueBlock, sizeof style.opaqueBlock);
    settings.fillPen = style.backgroundPen;
    settings.font = style.font;
    settings.textColor = style.color;
    settings.flags = static_cast<std::uint32_t>(style.flags);
    settings.option1 = static_cast<std::int32_t>(style.optionalValue);
    std::int32_t tail[3];
    std::memcpy(tail, style.opaqueTail, sizeof tail);
    settings.option2 = tail[0];
    settings.option3 = tail[1];
    settings.option4 = tail[2];
}

// The kind's record is keyed by the tool's XML tag, with an empty ToolStyle as its default.
foundation::Setting<ToolStyle, SettingType::Tools> StyleSetting(const DrawingTool& tool) {
    return {DrawingToolXmlTag(tool), ToolStyle{}};
}

constexpr COLORREF kYellow = RGB(255, 255, 0);

// Checks the kind before casting, so only a 1-2-3 pattern gets the level lists, not the other
// kinds DrawingTool_MultiLine serves.
DrawingTool_MultiLine* PatternOf(DrawingTool& tool) {
    return tool.GetType() == kToolOneTwoThree ? dynamic_cast<DrawingTool_MultiLine*>(&tool) : nullptr;
}

// Only the plain line kind answers here; a risk/reward calculator, which is also a
// DrawingTool_Line, answers null.
DrawingTool_Line* LineOf(DrawingTool& tool) {
    return tool.GetType() == kToolLine ? dynamic_cast<DrawingTool_Line*>(&tool) : nullptr;
}
const DrawingTool_Line* LineOf(const DrawingTool& tool) {
    return tool.GetType() == kToolLine ? dynamic_cast<const DrawingTool_Line*>(&tool) : nullptr;
}

}  // namespace

// Every kind starts from a yellow one-pixel pen, 80-high Arial, labels and snapping on and all
// four options 0. The switch then adjusts each listed kind, and unlisted kinds keep this base.
void ToolFactoryDefaults(DrawingTool& tool) {
    DrawingToolSettings& s = tool.Settings();
    s.linePen = LOGPEN{PS_SOLID, POINT{1, 1}, kYellow};
    s.fillPen = LOGPEN{PS_SOLID, POINT{1, 1}, 0x002323};
    s.font = LOGFONT{};
    s.font.lfHeight = 80;
    std::strcpy(s.font.lfFaceName, "Arial");
    s.textColor = 0xF5F5F5;
    s.flags = ToolFlag::kLabels | ToolFlag::kSnap;
    s.option1 = s.option2 = s.option3 = s.option4 = 0;
    switch (tool.GetType()) {
        case kToolCrosshair:
            s.flags |= ToolFlag::kVerticalLine | ToolFlag::kHorizontalLine | ToolFlag::kExtend;
            break;
        case kToolLine:
            s.flags |= ToolFlag::kLockParallels;
            break;
        case kToolMultiLine:
            s.flags = (s.flags & ~ToolFlag::kLabels) | ToolFlag::kAlwaysShowLines;
            break;
        case kToolOneTwoThree:
            s.option2 = s.option3 = s.option4 = 2;
            s.flags |= 0x1E000000 | ToolFlag::kArcs;
            break;
        case kToolHeadShoulders:
            s.flags |= ToolFlag::kArcs;
            break;
        case kToolElliottWave:
            s.flags |= ToolFlag::kAlwaysShowLines | ToolFlag::kArcs;
            break;
        case kToolDart:
        case kToolArrow:
            s.fillPen.lopnColor = kYellow;
            // The dart and the arrow share a yellow fill; only the arrow sets option1 to 1.
            s.option1 = tool.GetType() == kToolArrow ? 1 : 0;
            break;
        case kToolPitchFork:
            s.flags =
                (s.flags & ~ToolFlag::kLabels) | ToolFlag::kAlwaysShowLines | ToolFlag::kFibonacciLevels;
            s.fillPen.lopnColor = 0x0000B4;
            s.option2 = 0xFF00FF;
            break;
        case kToolFibRuler:
            s.flags = (s.flags & ~ToolFlag::kSnap) | ToolFlag::kTimeZones;
            break;
        case kToolDayCalculator:
            s.flags |= 0xE000;
            break;
        case kToolFlag:
            s.flags &= ~ToolFlag::kFlagPicture;
            break;
        case kToolText:
            s.font.lfHeight = 140;
            break;
        case kToolDollarCalculator:
            s.option1 = 1;
            break;
        case kToolRiskReward:
            s.flags |= ToolFlag::kPriceDifference;
            s.option1 = 1;
            break;
        case kToolZoom:
            s.linePen.lopnStyle = PS_DASH;
            s.flags &= ~ToolFlag::kSnap;
            break;
        case kToolHorizontalChannel:
        case kToolPercentRuler:
        case kToolGannFan:
        case kToolFibTimeZone:
        case kToolArc:
        case kToolRectangle:
        case kToolCircle:
            s.flags &= ~ToolFlag::kSnap;
            break;
        default:
            break;
    }
    // Clearing the extra state here means a later load that finds no parallels key leaves the line
    // with none, not with whatever the tool held before.
    if (DrawingTool_Line* line = LineOf(tool)) {
        line->SetParallels({});
    }
    if (auto* fork = dynamic_cast<DrawingTool_PitchFork*>(&tool)) {
        fork->SetExtensionMask(0);
    }
    if (DrawingTool_MultiLine* pattern = PatternOf(tool)) {
        for (int list = 0; list < DrawingTool_MultiLine::kLevelLists; ++list) {
            pattern->SetUserLevels(list, {});
        }
    }
}

void LoadToolDefaults(DrawingTool& tool) {
    // Pack, read the stored record over the packed copy, then unpack; if the store has no record,
    // the tool's current values come back unchanged.
    ToolStyle style = StyleOf(tool.Settings());
    StyleSetting(tool).ReadOver(style);
    TakeStyle(tool.Settings(), style);
    if (DrawingTool_Line* line = LineOf(tool)) {
        // A missing key leaves the distances as they are.
        auto distances = line->GetParallels();
        kLineDistancesSetting.ReadOver(distances);
        line->SetParallels(distances);
    }
    if (auto* fork = dynamic_cast<DrawingTool_PitchFork*>(&tool)) {
        // Read replaces the mask outright, unlike the ReadOver used for the line's distances.
        fork->SetExtensionMask(kForkExtensionsSetting.Read());
    }
    if (DrawingTool_MultiLine* pattern = PatternOf(tool)) {
        // A missing key gives an empty list.
        for (int list = 0; list < DrawingTool_MultiLine::kLevelLists; ++list) {
            pattern->SetUserLevels(list, kPatternLevelsSettings[list].Read());
        }
    }
}

bool SaveToolDefaults(const DrawingTool& tool) {
    // Each later write sits left of the &&, so it still runs after an earlier one failed, and
    // written ends false if any write failed.
    bool written = StyleSetting(tool).Write(StyleOf(tool.Settings()));
    if (const DrawingTool_Line* line = LineOf(tool)) {
        written = kLineDistancesSetting.Write(line->GetParallels()) && written;
    }
    if (const auto* fork = dynamic_cast<const DrawingTool_PitchFork*>(&tool)) {
        written = kForkExtensionsSetting.Write(fork->GetExtensionMask()) && written;
    }
    // The cast and the kind check together pick out the risk/reward calculator, which is a
    // DrawingTool_Line.
    if (const auto* calculator = dynamic_cast<const DrawingTool_Line*>(&tool);
        calculator && tool.GetType() == kToolRiskReward) {
        // New calculators take them; the restores leave a drawing's own.
        written = kRiskColorSetting.Write(calculator->GetRiskColor()) && written;
        written = kRewardColorSetting.Write(calculator->GetRewardColor()) && written;
    }
    // The level lists are saved only for a 1-2-3 pattern, matching PatternOf on load.
    if (tool.GetType() == kToolOneTwoThree) {
        if (const auto* pattern = dynamic_cast<const DrawingTool_MultiLine*>(&tool)) {
            for (int list = 0; list < DrawingTool_MultiLine::kLevelLists; ++list) {
                written = kPatternLevelsSettings[list].Write(pattern->GetUserLevels(list)) && written;
            }
        }
    }
    return written;
}
