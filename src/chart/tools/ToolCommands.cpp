/*
 * Maps tool-bar commands to tool kinds and answers placement questions about each kind: whether
 * its first placement counts the point, whether it takes a point per press, and whether a press
 * completes it. ToolKindOfCommand indexes a table by the command's offset; the other functions are
 * pure tests on the kind and the point counts.
 */
#include "chart/tools/ToolCommands.h"

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_MultiLine.h"

namespace {

constexpr int kFirstToolCommand = 32835;
// Commands 32835 to 32862 in order; "Place Order" (32856) makes no tool.
constexpr int kKindOfCommand[] = {
    kToolCrosshair,     kToolLine,
    kToolMultiLine,     kToolOneTwoThree,
    kToolHeadShoulders, kToolHorizontalChannel,
    kToolPercentRuler,  kToolTrendChannel,
    kToolWedge,         kToolTrendFan,
    kToolElliottWave,   kToolDart,
    kToolGannFan,       kToolPitchFork,
    kToolFibRuler,      kToolFibArc,
    kToolFibTimeZone,   kToolDayCalculator,
    kToolArc,           kToolDollarCalculator,
    kToolRiskReward,    -1,
    kToolArrow,         kToolFlag,
    kToolText,          kToolRectangle,
    kToolCircle,        kToolZoom,
};

}  // namespace

int ToolKindOfCommand(int command) {
    // The command's offset from 32835 into the 28-entry table. 32856 lands on index 21, whose -1
    // means no tool, and any offset outside 0 to 27 also answers -1.
    const int index = command - kFirstToolCommand;
    constexpr int count = static_cast<int>(sizeof kKindOfCommand / sizeof kKindOfCommand[0]);
    return index >= 0 && index < count ? kKindOfCommand[index] : -1;
}

bool FirstPlacementAdds(int kind) {
    return kind != kToolCrosshair && kind != kToolText;
}

bool IsMultiClickTool(int kind) {
    return kind == kToolPitchFork || DrawingTool_MultiLine::ServesKind(kind);
}

// A 1-2-3 completes once a third point is placed, and a pitchfork once an eighth is. The other
// listed kinds need both counts to equal a fixed number: 7 for head and shoulders, 6 for trend
// channel, 3 for wedge and dart, and 9 for Elliott wave.
bool IsCompletedByPress(int kind, int pointCount, int placedCount) {
    switch (kind) {
        case kToolOneTwoThree:
            return pointCount >= 3 && placedCount > 2;
        case kToolHeadShoulders:
            return pointCount == 7 && placedCount == 7;
        case kToolTrendChannel:
            return pointCount == 6 && placedCount == 6;
        case kToolWedge:
        case kToolDart:
            return pointCount == 3 && placedCount == 3;
        case kToolElliottWave:
            return pointCount == 9 && placedCount == 9;
        case kToolPitchFork:
            return pointCount >= 8 && placedCount > 7;
        default:
            return false;
    }
}
