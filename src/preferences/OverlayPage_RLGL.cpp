/*
 * Defines the TRV (red light, green light) overlay page: its layout, its bindings, and LightsHooks
 * for what the bindings do not cover. The sensitivity slider is unbound. LightsHooks, a
 * TrackbarHooks, shows Int 0 on the slider reversed, as 100 minus the value, and stores slider
 * moves back the same way. After each load, and after writes to the third filter or the history
 * box, KeepControlsInStep makes the first filter's box match the store. It also locks that box
 * while the third filter is on, and locks the bar-count edit while full history is on. The
 * bindings for the formula, the arrows list and the four filters each carry a question asked
 * before changing a system being auto traded.
 */
#include <algorithm>

#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/OverlayPageHooks.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// The five ids named here are the ones LightsHooks reads or changes directly.
constexpr int IDC_RLGL_SENSITIVITY = 1549;
constexpr int IDC_RLGL_HISTORY = 1086;
constexpr int IDC_RLGL_BAR_COUNT = 1550;
constexpr int IDC_RLGL_FILTER1 = 1639;
constexpr int IDC_RLGL_FILTER3 = 1641;
// Int 0 is the sensitivity, which only LightsHooks reads and writes. The Bool indexes below are
// the ones the history box and the first and third filters are bound to.
constexpr int kRLGLSensitivityParam = 0;
constexpr int kHistoryParam = 1;
constexpr int kFilter1Param = 2;
constexpr int kFilter3Param = 4;

// The red, green, blue light page: ControlTabPrefsOverlay_RLGL.
constexpr plat::DialogItem kRLGLItems[] = {
    {-1, Control::Static, "0", {2, 2, 10, 8}, Style::NoPrefix},
    {-1, Control::Static, "Sensitivity", {50, 2, 44, 8}, Style::NoPrefix | Style::Center},
    {-1, Control::Static, "100", {126, 2, 16, 8}, Style::NoPrefix | Style::Right},
    {-1, Control::Static, "Low", {2, 16, 16, 8}, Style::NoPrefix},
    {IDC_RLGL_SENSITIVITY, Control::Slider, "", {20, 12, 104, 16}, Style::AutoTicks},
    {-1, Control::Static, "High", {126, 16, 16, 8}, Style::NoPrefix},
    {-1, Control::Static, "Style", {2, 34, 40, 8}, Style::NoPrefix},
    {1544,
     Control::ComboBox,
     "",
     {46, 32, 96, 60},
     Style::DropDown | Style::VScroll,
     "Lines\nDots\nCrosses\nSquares\nPrice Bars"},
    {-1, Control::Static, "Formula", {2, 49, 40, 8}, Style::NoPrefix},
    {1008,
     Control::ComboBox,
     "",
     {46, 47, 96, 60},
     Style::DropDown | Style::VScroll,
     "Traditional\nProgressive\nAggressive"},
    {-1, Control::Static, "Bearish", {2, 64, 40, 8}, Style::NoPrefix},
    {1545, CustomControl(kColorPickerControl), "", {46, 62, 96, 75}, Style::VScroll},
    {-1, Control::Static, "Neutral", {2, 79, 40, 8}, Style::NoPrefix},
    {1546, CustomControl(kColorPickerControl), "", {46, 77, 96, 75}, Style::VScroll},
    {-1, Control::Static, "Bullish", {2, 94, 40, 8}, Style::NoPrefix},
    {1547, CustomControl(kColorPickerControl), "", {46, 92, 96, 75}, Style::VScroll},
    {-1, Control::Static, "Blue Light", {2, 110, 40, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {44, 114, 98, 2}, Style::Sunken},
    {1135,
     Control::ComboBox,
     "",
     {2, 121, 80, 60},
     Style::DropDown | Style::VScroll,
     "Bullish/Bearish\nBoth\nNone"},
    {1548, CustomControl(kColorPickerControl), "", {86, 121, 56, 75}, Style::VScroll},
    {-1, Control::Static, "Display History", {2, 138, 54, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {58, 142, 84, 2}, Style::Sunken},
    {IDC_RLGL_HISTORY, Control::AutoCheckBox, "Show Full History", {2, 148, 100, 10}, 0},
    {-1, Control::Static, "Show on", {2, 164, 30, 8}, Style::NoPrefix},
    {IDC_RLGL_BAR_COUNT, Control::Edit, "", {34, 162, 36, 12}, Style::Right},
    {-1, Control::Static, "Price Bars.", {74, 164, 40, 8}, Style::NoPrefix},
    {-1, Control::Static, "Bullish/Bearish Arrows", {2, 180, 76, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {80, 184, 62, 2}, Style::Sunken},
    {1551, Control::ComboBox, "", {2, 191, 80, 40}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1552, CustomControl(kColorPickerControl), "", {86, 191, 56, 75}, Style::VScroll},
    {-1, Control::Static, "Filters", {2, 206, 40, 8}, Style::NoPrefix},
    {IDC_RLGL_FILTER1, Control::AutoCheckBox, "Inside Days", {2, 216, 140, 10}, 0},
    {1640, Control::AutoCheckBox, "Higher/Lower ", {2, 226, 140, 10}, 0},
    {IDC_RLGL_FILTER3, Control::AutoCheckBox, "Higher/High, Lower/Low ", {2, 236, 140, 10}, 0},
    {1642, Control::AutoCheckBox, "Arrows on all color changes", {2, 246, 140, 10}, 0},
};
// A child dialog built from kRLGLItems; kRLGLPage points at it.
constexpr plat::DialogTemplate kRLGLTemplate{1443, "", {143, 257}, {}, plat::DialogStyle::Child, kRLGLItems};

// The lists a setting is drawn in, where it is not drawn in all three.
constexpr ChartLayer kLightLists[] = {ChartLayer::PriceBars, ChartLayer::RLGL};
// The blue light's color and mode are also drawn in the PSAR list.
constexpr ChartLayer kBlueLists[] = {ChartLayer::RLGL, ChartLayer::PSAR};
// The arrows go to the RLGL list alone.
constexpr ChartLayer kArrowLists[] = {ChartLayer::RLGL};

// Color bindings name their lists, so a color change is drawn only where that color appears. The
// formula, the arrows list and the four filters take kComputeResults and carry an autopilot
// question. The style list and the colors take kDraw.
constexpr Binding kRLGLBindings[] = {
    {1544, Role::List, {Field::Int, 4}, kDraw},
    {1545, Role::Color, {Field::Color, 1}, kDraw, {}, 0, 2, 0, kLightLists},
    {1547, Role::Color, {Field::Color, 3}, kDraw, {}, 0, 2, 0, kLightLists},
    {1546, Role::Color, {Field::Color, 2}, kDraw, {}, 0, 2, 0, kLightLists},
    {1548, Role::Color, {Field::Color, 0}, kDraw, {}, 0, 2, 0, kBlueLists},
    {1008,
     Role::List,
     {Field::Int, 3},
     kComputeResults,
     "You can not change the Formula to the TRV.\nYou are auto trading this system.\n\nWould you like to "
     "turn "
     "Autopilot off?\n"},
    {IDC_RLGL_HISTORY, Role::Check, {Field::Bool, kHistoryParam}, kCompute},
    {1135, Role::List, {Field::Int, 1}, kCompute, {}, 0, 2, 0, kBlueLists},
    // A count below one bar is corrected as a period is.
    {IDC_RLGL_BAR_COUNT, Role::Period, {Field::Int, 2}, kCompute},
    {1551,
     Role::List,
     {Field::Int, 104},
     kComputeResults,
     "You can not change the Arrows for the TRV. You\nare auto trading this system.\n\nWould you like to "
     "turn "
     "Autopilot off?\n",
     0,
     2,
     0,
     kArrowLists},
    {1552, Role::Color, {Field::Color, 100}, kDraw, {}, 0, 2, 0, kArrowLists},
    {IDC_RLGL_FILTER1,
     Role::Check,
     {Field::Bool, kFilter1Param},
     kComputeResults,
     "You can not change the First Filter to the TRV.\nYou are auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
    {1640,
     Role::Check,
     {Field::Bool, 3},
     kComputeResults,
     "You can not change the Second Filter to the TRV.\nYou are auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
    {IDC_RLGL_FILTER3,
     Role::Check,
     {Field::Bool, kFilter3Param},
     kComputeResults,
     "You can not change the Third Filter to the TRV.\nYou are auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
    {1642,
     Role::Check,
     {Field::Bool, 5},
     kComputeResults,
     "You can not change the Fourth Filter to the TRV.\nYou are auto trading this system.\n\nWould you like "
     "to "
     "turn Autopilot off?\n"},
};
// Besides every bound parameter, the copy takes Int 0, the slider's sensitivity, which no binding
// names.
constexpr Param kRLGLCopy[] = {
    {Field::Bool, 1},  {Field::Bool, 2},  {Field::Bool, 3},  {Field::Bool, 4},
    {Field::Bool, 5},  {Field::Int, 0},   {Field::Int, 4},   {Field::Int, 3},
    {Field::Int, 2},   {Field::Int, 1},   {Field::Int, 104}, {Field::Color, 1},
    {Field::Color, 3}, {Field::Color, 2}, {Field::Color, 0}, {Field::Color, 100},
};
// The three lists a TRV setting can be drawn in.
constexpr ChartLayer kRLGLLists[] = {ChartLayer::PriceBars, ChartLayer::RLGL, ChartLayer::PSAR};

}  // namespace

const PageDefinition kRLGLPage{
    &kRLGLTemplate,
    "TRV",
    TargetKind::Overlay,
    38,
    kRLGLBindings,
    kRLGLCopy,
    kRLGLLists,
    {},
    {1, -1},
    "You can not Restore User Defaults that would\nchange settings for the TRV system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the TRV system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "Red Light, Green Light Settings Dialog",
    "Update All TRVs"};

// The slider's id and its autopilot question go to TrackbarHooks; this class supplies the mapping
// between slider and store.
LightsHooks::LightsHooks()
    : TrackbarHooks(
          IDC_RLGL_SENSITIVITY,
          "You can not change the Sensitivity for the Torvane. You\nare auto trading this system.\n\n"
          "Would you like to turn Autopilot off?\n") {}

// Reversed, so the left end is the longest period. For example, a stored 20 gives position 80.
int LightsHooks::PositionOf(PageStore& store) {
    return 100 - store.GetInt(kRLGLSensitivityParam);
}

// The inverse of PositionOf. Position 30 stores 70. Position 100 would store 0 and is raised to 1,
// so slider moves store 1 to 99 within the 1 to 100 range set on load.
void LightsHooks::WritePosition(PageSequence& sequence, PageStore& store, int position) {
    // The right end ("High") is the shortest period, never below one bar.
    store.SetInt(kRLGLSensitivityParam, std::max(1, 100 - position));
    // Results are included because the sensitivity changes the system's signals.
    sequence.FollowUp(store, kRecalc | kList | kRedraw | kResults);
}

void LightsHooks::AfterLoad(PageSequence& sequence, PageStore& store) {
    // The range is set before the position, so the position is placed against the 1 to 100 range.
    sequence.Surface().SetTrackRange(IDC_RLGL_SENSITIVITY, 1, 100);
    sequence.Surface().SetTrackPos(IDC_RLGL_SENSITIVITY, PositionOf(store));
    KeepControlsInStep(sequence, store);
}

// Runs after a binding has written its parameter. Only the third filter and the history box need
// more.
void LightsHooks::AfterWrite(PageSequence& sequence, PageStore& store, const Binding& binding) {
    // Example: the first filter is off and the user ticks the third. The first is then stored as
    // on, and KeepControlsInStep below ticks and locks its box. Unticking the third later leaves
    // the first on but unlocks its box.
    if (binding.control == IDC_RLGL_FILTER3 && store.GetBool(kFilter3Param) &&
        !store.GetBool(kFilter1Param)) {
        // The third filter needs the first: switched on with it.
        store.SetBool(kFilter1Param, true);
        // The forced first filter gets its own follow-up, with results, as a filter change does.
        sequence.FollowUp(store, kRecalc | kList | kRedraw | kResults);
    }
    if (binding.control == IDC_RLGL_FILTER3 || binding.control == IDC_RLGL_HISTORY) {
        KeepControlsInStep(sequence, store);
    }
}

// Brings the first filter's box and the bar-count edit in line with what is stored. It is safe to
// run after any write, since it only reads the store.
void LightsHooks::KeepControlsInStep(PageSequence& sequence, PageStore& store) {
    ControlSurface& surface = sequence.Surface();
    // The first filter's box shows what is stored; it is held while the third is on.
    surface.SetCheck(IDC_RLGL_FILTER1, store.GetBool(kFilter1Param));
    surface.Enable(IDC_RLGL_FILTER1, !store.GetBool(kFilter3Param));
    // The bar count only matters while full history is off.
    surface.Enable(IDC_RLGL_BAR_COUNT, !store.GetBool(kHistoryParam));
}

}  // namespace prefs
