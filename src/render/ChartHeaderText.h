#pragma once

// The texts of a chart tile's title strip and where they go, for both
// renderers: the title with the time frame, the symbol's description and
// the day's change. The renderers measure with their own fonts and draw
// with their own means; the choice of texts and rectangles is made here.

#include <functional>
#include <string>

#include "platform/WinTypes.h"

namespace render {

// Title-strip colours: the tile of the document's current chart, any other.
inline constexpr COLORREF kActiveTitleColor = RGB(0, 100, 0);
inline constexpr COLORREF kInactiveTitleColor = RGB(0, 0, 145);
inline constexpr COLORREF TitleColor(bool active) {
    return active ? kActiveTitleColor : kInactiveTitleColor;
}

// The system's button face, which fills the splitter bar.
inline constexpr COLORREF kButtonFaceColor = RGB(240, 240, 240);

// The descriptions narrower than this (or exactly this wide) are left out.
inline constexpr int kMinDescriptionWidth = 75;

// The time frame's word in the title: "%d MIN" of the custom minutes for the
// intraday modes 0 to 4, "DAILY", "WEEKLY", "MONTHLY" for 5 to 7, "Tick
// text" for 8, empty otherwise.
std::string TimeFrameLabel(int mode, int customMinutes);
// The OpenGL header's: the same, without a text for the ninth mode.
std::string OpenGlTimeFrameLabel(int mode, int customMinutes);

// "+%0.2f%%" of the percent change when the net change is above 0, else
// "%0.2f%% " (with its trailing blank).
std::string ChangeText(double netChange, double percentChange);

struct HeaderInput {
    RECT strip{};  // the header strip, already moved 2 pixels right
    std::string symbol;
    std::string timeFrame;  // TimeFrameLabel
    std::string description;
    double netChange = 0.0;
    double percentChange = 0.0;
    bool hasBars = false;
};

struct HeaderLayout {
    std::string title;
    std::string description;  // as it is: the GDI header draws it with DT_NOPREFIX
    std::string change;
    RECT titleRect{};
    RECT descriptionRect{};
    RECT changeRect{};  // zero wide when title and change do not fit together
    // Description and change are drawn only once the chart has bars, the
    // description only when its rectangle is wider than 75 pixels.
    bool drawDescription = false;
    bool drawChange = false;
};

// The width of a text in the font the renderer draws the header with.
using HeaderTextWidth = std::function<int(const std::string&)>;

HeaderLayout LayoutHeader(const HeaderInput& input, const HeaderTextWidth& width);

}  // namespace render
