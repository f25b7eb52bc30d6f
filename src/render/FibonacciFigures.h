#pragma once

// The bodies of the Fibonacci ruler and the Fibonacci time zones, drawn
// inside the box frame.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "render/ToolFigure.h"

class DrawingTool;

namespace render {

// One retracement level of the ruler: its ratio of the move from B (0) to
// A (1); negative ratios lie beyond B.
struct FibonacciLevel {
    double ratio;
    // The percentage label beside B; empty for none.
    std::string percent;
};

// The ruler's levels by the tool's options, in drawing order: retracements
// beyond A, projections beyond B, then those always drawn (with the 23.6%
// pair when shown).
std::vector<FibonacciLevel> FibonacciRulerLevels(const DrawingTool& tool);

// The row of the level of ratio k between A's and B's rows.
int FibonacciLevelRow(int yA, int yB, double k);

// The ruler body: levels, predictions, letter boxes, labels and, when shown,
// its time zones, which walk to p1Column (as AddFibonacciTimeZones). p0 and
// p1 lie on their bars' centres.
void AddFibonacciRuler(ToolFigure& figure, const DrawingTool& tool, POINT p0, POINT p1, int p1Column,
                       const ToolScene& scene);

// The time zones from A's bar toward p1's column: the Fibonacci counts of
// bars, each a vertical line over the tool's extent. p1Column is the second
// anchor's screen column as converted (not moved to its bar's centre).
// farY: the ruler's prediction end; ignored for the time-zone tool.
void AddFibonacciTimeZones(ToolFigure& figure, const DrawingTool& tool, POINT p0, POINT p1, int p1Column,
                           int farY, const ToolScene& scene);

// The columns of the time zones from centre c with spacing s toward the
// column `limit` (rightward when rightward), zone 0 always; with each its
// count.
struct TimeZone {
    int x;
    int count;
};
std::vector<TimeZone> FibonacciTimeZoneColumns(int c, int s, int limit, bool rightward);

// The Fibonacci arc's half circles: ratio of the anchors' distance, label.
struct FibonacciArcLevel {
    double ratio;
    const char* label;
};
std::vector<FibonacciArcLevel> FibonacciArcLevels(const DrawingTool& tool);

// The Fibonacci arc (kind 15): the line through its anchors and half circles
// about the second anchor on the first one's side, each labelled at both
// ends with text running upward where the view can turn text.
std::optional<ToolFigure> FibonacciArcFigure(const DrawingTool& tool, std::span<const POINT> points,
                                             const ToolScene& scene);

}  // namespace render
