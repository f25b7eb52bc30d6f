/*
 * Declares the commitments of traders preferences page. It has the same constant layout, bindings
 * and copy list as the other indicator pages, plus CotPageHooks for rules the tables cannot
 * express. A trader class is shown or hidden through its pen's style rather than a stored switch.
 * The hooks therefore tick each class's box from its pen after loading and after a style write,
 * and write the pen when a box is clicked. They also keep the shading trackbar and its percentage
 * text in step with the store, and enable the shading controls only in the long and short position
 * display modes.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/PageSequence.h"
#include "preferences/ThresholdRows.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// A trader class's line is hidden by the null pen style, not by a switch.
constexpr int kHiddenStyle = PS_NULL;

// The controls of the trader classes: box, style combo, pen.
struct TraderClass {
    // Id of the class's check box; it has no binding, and OnNotify handles its clicks.
    int box;
    // Id of the class's line-style picker, whose current style a ticked box copies into the pen.
    int style;
    // Index of the class's pen in the store, matching the PenColor, PenStyle and PenWidthXY
    // bindings for that class.
    int pen;
};
// Commercial, non-commercial, non-reportable and open interest, in dialog order with pens 0 to 3;
// pens 4 and 5 belong to the two moving averages.
constexpr TraderClass kTraders[] = {{1718, 1720, 0}, {1085, 1722, 1}, {1086, 1724, 2}, {1087, 1726, 3}};

// Ids of the display-as combo, the shading box, the trackbar and its percentage text.
constexpr int kDisplayAs = 1052;
constexpr int kShading = 1089;
constexpr int kShadeSlider = 1730;
constexpr int kShadeText = 1731;
// kDisplayModeParam and kShadingParam are both 0 but index different fields, an int and a bool, so
// they do not collide; the shade strength is int 2.
constexpr int kDisplayModeParam = 0;
constexpr int kShadeParam = 2;
constexpr int kShadingParam = 0;

// The commitments of traders page: ControlTabPrefsIndicator_COT.
constexpr plat::DialogItem kCOTItems[] = {
    {1718, Control::AutoCheckBox, "Commercial", {2, 2, 140, 10}, 0},
    {1719, CustomControl(kColorPickerControl), "", {23, 13, 58, 75}, Style::VScroll},
    {1720, CustomControl(kLineStyleControl), "", {82, 13, 33, 58}, Style::VScroll},
    {1727, CustomControl(kLineThickControl), "", {115, 13, 28, 58}, Style::VScroll},
    {1085, Control::AutoCheckBox, "Non-Commercial (Large Speculators)", {2, 29, 140, 10}, 0},
    {1721, CustomControl(kColorPickerControl), "", {23, 40, 58, 75}, Style::VScroll},
    {1722, CustomControl(kLineStyleControl), "", {82, 40, 33, 58}, Style::VScroll},
    {1728, CustomControl(kLineThickControl), "", {115, 40, 28, 58}, Style::VScroll},
    {1086, Control::AutoCheckBox, "Non-Reportable (Small Speculators)", {2, 56, 140, 10}, 0},
    {1723, CustomControl(kColorPickerControl), "", {23, 67, 58, 75}, Style::VScroll},
    {1724, CustomControl(kLineStyleControl), "", {82, 67, 33, 58}, Style::VScroll},
    {1729, CustomControl(kLineThickControl), "", {115, 67, 28, 58}, Style::VScroll},
    {1087, Control::AutoCheckBox, "Open Interest", {2, 83, 140, 10}, 0},
    {1725, CustomControl(kColorPickerControl), "", {23, 94, 58, 75}, Style::VScroll},
    {1726, CustomControl(kLineStyleControl), "", {82, 94, 33, 58}, Style::VScroll},
    {1181, CustomControl(kLineThickControl), "", {115, 94, 28, 58}, Style::VScroll},
    {1088, Control::AutoCheckBox, "Include Options Data", {2, 112, 140, 10}, 0},
    {-1, Control::Static, "Display as", {2, 127, 60, 8}, Style::NoPrefix},
    {1052,
     Control::ComboBox,
     "",
     {2, 137, 140, 70},
     Style::VScroll,
     "% Bearish/Bullish as Histogram\n% Bearish/Bullish as Lines\nLong & Short Positions as Histogram\nLong "
     "& "
     "Short Positions as Lines"},
    {1089, Control::AutoCheckBox, "Long/Short Shading", {2, 154, 80, 10}, 0},
    {1731, Control::Static, "50%", {120, 154, 22, 8}, Style::NoPrefix | Style::Right},
    {1730, Control::Slider, "", {2, 166, 140, 14}, 0},
    {-1, Control::Static, "Thresholds", {2, 186, 36, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {41, 190, 101, 2}, Style::Sunken},
    {1038, Control::AutoCheckBox, "1", {1, 199, 17, 10}, 0},
    {1043, Control::Edit, "", {21, 198, 29, 12}, Style::Right},
    {1048, Control::ComboBox, "", {51, 198, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1056, CustomControl(kColorPickerControl), "", {89, 198, 51, 75}, Style::VScroll},
    {1039, Control::AutoCheckBox, "2", {1, 214, 17, 10}, 0},
    {1044, Control::Edit, "", {21, 213, 29, 12}, Style::Right},
    {1049, Control::ComboBox, "", {51, 213, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1057, CustomControl(kColorPickerControl), "", {89, 213, 51, 75}, Style::VScroll},
    {1040, Control::AutoCheckBox, "3", {1, 229, 17, 10}, 0},
    {1045, Control::Edit, "", {21, 228, 29, 12}, Style::Right},
    {1050, Control::ComboBox, "", {51, 228, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1058, CustomControl(kColorPickerControl), "", {89, 228, 51, 75}, Style::VScroll},
    {1041, Control::AutoCheckBox, "4", {1, 244, 17, 10}, 0},
    {1046, Control::Edit, "", {21, 243, 29, 12}, Style::Right},
    {1051, Control::ComboBox, "", {51, 243, 38, 45}, Style::VScroll | Style::Sorted, "%\nValue"},
    {1059, CustomControl(kColorPickerControl), "", {89, 243, 51, 75}, Style::VScroll},
    {1833, Control::AutoCheckBox, "QVCOT", {2, 262, 40, 10}, 0},
    {-1, Control::Frame, "", {45, 267, 97, 2}, Style::Sunken},
    {-1, Control::Static, "Moving Average 1", {2, 278, 60, 8}, Style::NoPrefix},
    {1072, Control::Edit, "", {106, 276, 36, 12}, Style::Right},
    {1735, CustomControl(kColorPickerControl), "", {23, 291, 58, 75}, Style::VScroll},
    {1736, CustomControl(kLineStyleControl), "", {82, 291, 33, 58}, Style::VScroll},
    {1183, CustomControl(kLineThickControl), "", {115, 291, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Moving Average 2", {2, 309, 60, 8}, Style::NoPrefix},
    {1073, Control::Edit, "", {106, 307, 36, 12}, Style::Right},
    {1737, CustomControl(kColorPickerControl), "", {23, 322, 58, 75}, Style::VScroll},
    {1738, CustomControl(kLineStyleControl), "", {82, 322, 33, 58}, Style::VScroll},
    {1184, CustomControl(kLineThickControl), "", {115, 322, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 342, 55, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {59, 346, 83, 2}, Style::Sunken},
    {1037, Control::ComboBox, "", {2, 354, 55, 70}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1015, CustomControl(kColorPickerControl), "", {59, 354, 83, 75}, Style::VScroll},
};
// Child dialog of 144 by 421 over kCOTItems, the tallest page here.
constexpr plat::DialogTemplate kCOTTemplate{
    1525, "", {144, 421}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kCOTItems};
// The trader classes' boxes and the shading trackbar are the hooks' own.
// The options data changes the series the indicator is computed from, so
// its switch resets the indicator like the periods do.
constexpr ThresholdRows kCOTThresholds{.kinds = true};
// Each pen's colour, style and width is bound. The four class boxes are absent because OnNotify
// writes their pens. Bool 1 is the QVCOT switch, and int 1 is the options-data switch, stored as
// an int though shown as a check box.
constexpr Binding kCOTOwnBindings[] = {
    {1719, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
    {1720, Role::Style, {Field::PenStyle, 0}, kList | kRedraw},
    {1727, Role::Width, {Field::PenWidthXY, 0}, kList | kRedraw},
    {1721, Role::Color, {Field::PenColor, 1}, kList | kRedraw},
    {1722, Role::Style, {Field::PenStyle, 1}, kList | kRedraw},
    {1728, Role::Width, {Field::PenWidthXY, 1}, kList | kRedraw},
    {1723, Role::Color, {Field::PenColor, 2}, kList | kRedraw},
    {1724, Role::Style, {Field::PenStyle, 2}, kList | kRedraw},
    {1729, Role::Width, {Field::PenWidthXY, 2}, kList | kRedraw},
    {1725, Role::Color, {Field::PenColor, 3}, kList | kRedraw},
    {1726, Role::Style, {Field::PenStyle, 3}, kList | kRedraw},
    {1181, Role::Width, {Field::PenWidthXY, 3}, kList | kRedraw},
    {1735, Role::Color, {Field::PenColor, 4}, kList | kRedraw},
    {1736, Role::Style, {Field::PenStyle, 4}, kList | kRedraw},
    {1183, Role::Width, {Field::PenWidthXY, 4}, kList | kRedraw},
    {1737, Role::Color, {Field::PenColor, 5}, kList | kRedraw},
    {1738, Role::Style, {Field::PenStyle, 5}, kList | kRedraw},
    {1184, Role::Width, {Field::PenWidthXY, 5}, kList | kRedraw},
    {1833, Role::Check, {Field::Bool, 1}, kList | kRedraw},
    {1037, Role::List, {Field::Int, 104}, kRecalc | kList | kRedraw},
    {1015, Role::Color, {Field::Color, 100}, kList | kRedraw},
    {1072, Role::Period, {Field::Int, 3}, kRecalc | kList | kRedraw},
    {1073, Role::Period, {Field::Int, 4}, kRecalc | kList | kRedraw},
    {kDisplayAs, Role::List, {Field::Int, kDisplayModeParam}, kList | kRedraw},
    {1088, Role::Check, {Field::Int, 1}, kRecalc | kList | kRedraw},
    {kShading, Role::Check, {Field::Bool, kShadingParam}, kList | kRedraw},
};
// The threshold rows use unit combos, hence .kinds, with no guards or spins.
constexpr auto kCOTBindings = WithThresholdRows<kCOTThresholds>(kCOTOwnBindings);
// Each chart keeps its own index settings (bool 1, ints 3, 4 and 104, pens
// 4 and 5, the arrow colour).
constexpr Param kCOTCopy[] = {
    {Field::Int, 0},        {Field::Int, 1},        {Field::Int, 2},        {Field::Int, 100},
    {Field::Int, 101},      {Field::Int, 102},      {Field::Int, 103},      {Field::PenColor, 0},
    {Field::PenColor, 1},   {Field::PenColor, 2},   {Field::PenColor, 3},   {Field::PenColor, 100},
    {Field::PenColor, 101}, {Field::PenColor, 102}, {Field::PenColor, 103}, {Field::Bool, 0},
    {Field::Bool, 100},     {Field::Bool, 101},     {Field::Bool, 102},     {Field::Bool, 103},
    {Field::Double, 100},   {Field::Double, 101},   {Field::Double, 102},   {Field::Double, 103},
};
// Three chart layers are listed for this one page.
constexpr ChartLayer kCOTLists[] = {ChartLayer::COT3, ChartLayer::COT2, ChartLayer::COT};

// Formats one int with a caller-given format into a 32-byte buffer; snprintf cuts anything longer,
// so the result has at most 31 characters. With "%d%%" and 50 it returns "50%".
std::string Percent(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The rules of the COT page beside its table: the trader classes shown by
// their pens' style, the shading trackbar with its text, and the display
// modes that allow the shading.
class CotPageHooks : public PageHooks {
public:
    // The range is set before the position so the stored shade is placed against 1 to 100. With
    // "%2.2d%%" a shade of 7 reads "07%". Enabling then follows the stored display mode and
    // shading switch, and each class's box is set from its pen.
    void AfterLoad(PageSequence& sequence, PageStore& store) override {
        ControlSurface& surface = sequence.Surface();
        const int shade = store.GetInt(kShadeParam);
        surface.SetTrackRange(kShadeSlider, 1, 100);
        surface.SetTrackPos(kShadeSlider, shade);
        surface.SetText(kShadeText, Percent("%2.2d%%", shade));
        EnableShading(surface, store);
        for (const TraderClass& trader : kTraders) {
            ShowClass(surface, store, trader);
        }
    }

    // Every report of the trackbar stores where it stands.
    void OnScroll(PageSequence& sequence, int id, int /*scrollCode*/) override {
        // The scroll code is ignored, so drags, clicks and keys on the trackbar all store its
        // current position.
        if (id == kShadeSlider) {
            MoveShade(sequence);
        }
    }

    // Handles only clicks on a class box. Any other control or notification returns false. Once a
    // click is matched it returns true even when no target store opens, so the click counts as
    // handled with nothing written.
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override {
        const auto trader = std::find_if(std::begin(kTraders), std::end(kTraders),
                                         [id](const TraderClass& t) { return t.box == id; });
        if (trader == std::end(kTraders) || code != plat::Notify::Clicked) {
            return false;
        }
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        if (!store) {
            return true;
        }
        ControlSurface& surface = sequence.Surface();
        // Only the style changes; colour and width stay as stored. Ticking copies the picker's
        // current style into the pen, and unticking stores PS_NULL, which hides the line without
        // touching the picker.
        LOGPEN pen = store->GetPen(trader->pen);
        pen.lopnStyle =
            static_cast<UINT>(surface.GetCheck(id) ? surface.GetLineStyle(trader->style) : kHiddenStyle);
        store->SetPen(trader->pen, pen);
        // Same flags as the pen bindings, kList and kRedraw, with no kRecalc.
        sequence.FollowUp(*store, kList | kRedraw);
        return true;
    }

    // Runs after a bound control has written its value. A display-mode or shading write re-enables
    // the shading controls, and a write from a class's style picker re-ticks that class's box from
    // the new pen style.
    void AfterWrite(PageSequence& sequence, PageStore& store, const Binding& binding) override {
        ControlSurface& surface = sequence.Surface();
        if (binding.control == kDisplayAs || binding.control == kShading) {
            EnableShading(surface, store);
        }
        // A class's style combo shows its line again: its box follows.
        for (const TraderClass& trader : kTraders) {
            if (binding.control == trader.style) {
                ShowClass(surface, store, trader);
            }
        }
    }

private:
    // A class's box is ticked while its line is drawn.
    static void ShowClass(ControlSurface& surface, PageStore& store, const TraderClass& trader) {
        // Any style but PS_NULL ticks the box, e.g. a pen with a solid style ticks it and PS_NULL
        // clears it.
        surface.SetCheck(trader.box, static_cast<int>(store.GetPen(trader.pen).lopnStyle) != kHiddenStyle);
    }

    // The shading belongs to the two long and short position modes; its
    // strength only while it is on.
    static void EnableShading(ControlSurface& surface, PageStore& store) {
        // Modes 2 and 3, the two "Long & Short Positions" entries of the combo's unsorted list,
        // count as positions. E.g. mode 3 with shading off enables the shading box but leaves the
        // trackbar and text disabled; mode 0 disables all three.
        const bool positions = store.GetInt(kDisplayModeParam) > 1;
        const bool strength = positions && store.GetBool(kShadingParam);
        surface.Enable(kShading, positions);
        surface.Enable(kShadeSlider, strength);
        surface.Enable(kShadeText, strength);
    }

    // The trackbar's position is stored as the user moves it, at least 1.
    static void MoveShade(PageSequence& sequence) {
        // Without an open target nothing is stored or redrawn, and the text keeps its old value.
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        if (!store) {
            return;
        }
        // A position below 1, such as 0, is stored as 1, so with the range AfterLoad sets the
        // stored strength stays from 1 to 100.
        const int shade = std::max(1, sequence.Surface().GetTrackPos(kShadeSlider));
        store->SetInt(kShadeParam, shade);
        sequence.Surface().SetText(kShadeText, Percent("%d%%", shade));
        sequence.FollowUp(*store, kList | kRedraw);
    }
};

// One instance with no data of its own; each call works only on the sequence and store passed in.
// It has static storage, so the pointer kCOTPage holds stays valid for the whole program.
CotPageHooks cotHooks;
}  // namespace

// Unlike the other pages here, this one passes a hooks pointer; like BW it gives no enable rules,
// spin ranges or restore questions.
const PageDefinition kCOTPage{&kCOTTemplate,
                              "COT",
                              TargetKind::Indicator,
                              28,
                              kCOTBindings,
                              kCOTCopy,
                              kCOTLists,
                              {},
                              {-1, -1},
                              "",
                              "",
                              false,
                              "COT Settings Dialog",
                              "Update All COTs",
                              {},
                              &cotHooks};

}  // namespace prefs
