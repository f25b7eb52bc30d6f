/*
 * Defines the Zig Zag overlay page: its layout, its bindings, and ZigZagHooks for the
 * percent-change sensitivity. The sensitivity, held as a double percent, is shown on a slider
 * counted in hundredths, between a lower and an upper bound typed in two edits. A read-only value
 * box sits under the slider's thumb. AfterLoad fills the slider and all three texts. WritePosition
 * stores slider moves. OnBoundFinished takes a finished bound edit, corrects it, asks the
 * autopilot question, stores it, pulls the sensitivity into the new range and redraws the slider
 * through ShowSensitivity. Retracement, pen, font and arrow controls go through the bindings.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/OverlayPageHooks.h"
#include "preferences/PreferencePage.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

constexpr int IDC_ZZ_SENSITIVITY = 1560;
constexpr int IDC_ZZ_UPPER = 1561;
constexpr int IDC_ZZ_LOWER = 1562;
constexpr int IDC_ZZ_VALUE = 1305;
// Doubles 0, 1 and 2 are the sensitivity, upper bound and lower bound. No binding names them; only
// the hooks and kZZCopy do.
constexpr int kZZSensitivityParam = 0;
constexpr int kUpperParam = 1;
constexpr int kLowerParam = 2;

// The alternative-retracement box, the alternative-line count and its label, all tied to Bool 2 by
// kZZEnableRules.
constexpr int kRetracementControls[] = {1311, 1508, 1510};

// The zig zag page: ControlTabPrefsOverlay_ZigZag. The value under the
// trackbar's thumb is a label only the page writes.
constexpr plat::DialogItem kZZItems[] = {
    {-1, Control::Static, "% Change Sensitivity", {2, 2, 80, 8}, Style::NoPrefix},
    {IDC_ZZ_LOWER, Control::Edit, "", {2, 12, 26, 12}, 0},
    {IDC_ZZ_SENSITIVITY, Control::Slider, "", {30, 12, 84, 14}, 0},
    {IDC_ZZ_UPPER, Control::Edit, "", {116, 12, 26, 12}, 0},
    {IDC_ZZ_VALUE, Control::Edit, "", {58, 27, 28, 12}, Style::Right | Style::Disabled | Style::ReadOnly},
    {-1, Control::Static, "Line", {2, 44, 24, 8}, Style::NoPrefix},
    {1303, CustomControl(kColorPickerControl), "", {30, 42, 56, 75}, Style::VScroll},
    {1304, CustomControl(kLineStyleControl), "", {88, 42, 30, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {118, 42, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Retracments", {2, 58, 44, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {48, 62, 94, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {2, 70, 24, 8}, Style::NoPrefix},
    {1307, CustomControl(kColorPickerControl), "", {30, 68, 56, 75}, Style::VScroll},
    {1308, CustomControl(kLineStyleControl), "", {88, 68, 30, 58}, Style::VScroll},
    {1326, CustomControl(kLineThickControl), "", {118, 68, 24, 58}, Style::VScroll},
    {-1, Control::Static, "Alt", {2, 85, 24, 8}, Style::NoPrefix},
    {1309, CustomControl(kColorPickerControl), "", {30, 83, 56, 75}, Style::VScroll},
    {1310, CustomControl(kLineStyleControl), "", {88, 83, 30, 58}, Style::VScroll},
    {1327, CustomControl(kLineThickControl), "", {118, 83, 24, 58}, Style::VScroll},
    {1512, Control::AutoCheckBox, "Show Retracement Target", {2, 99, 140, 10}, 0},
    {1509, Control::AutoCheckBox, "Show as Percent", {2, 111, 140, 10}, 0},
    {1306, Control::AutoCheckBox, "Show Retracments", {2, 123, 140, 10}, 0},
    {1311, Control::AutoCheckBox, "Show Alternative Retracements", {2, 135, 140, 10}, 0},
    {1508, Control::Edit, "", {2, 148, 26, 12}, Style::Right},
    {1510, Control::Static, "Number of Alternative Lines", {32, 150, 110, 8}, Style::NoPrefix},
    {-1, Control::Static, "Font", {2, 166, 20, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {24, 170, 118, 2}, Style::Sunken},
    {PreferencePage::kFontSize,
     Control::ComboBox,
     "",
     {2, 178, 30, 80},
     Style::DropDown | Style::VScroll,
     PreferencePage::kFontSizes},
    {PreferencePage::kFontFace, CustomControl(kFontPreviewControl), "", {34, 178, 108, 120}, Style::VScroll},
    {PreferencePage::kTextColor, CustomControl(kColorPickerControl), "", {2, 194, 50, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {54, 195, 54, 10}, 0},
    {PreferencePage::kFontBold, Control::AutoCheckBox, "B", {110, 193, 14, 14}, Style::PushLike},
    {PreferencePage::kFontItalic, Control::AutoCheckBox, "I", {126, 193, 14, 14}, Style::PushLike},
    {-1, Control::Static, "Buy / Sell Arrows", {2, 214, 60, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {64, 218, 78, 2}, Style::Sunken},
    {1486, Control::ComboBox, "", {2, 225, 80, 40}, Style::VScroll, "Not Displayed\nDisplayed"},
    {1487, CustomControl(kColorPickerControl), "", {86, 225, 56, 75}, Style::VScroll},
};
// A child dialog built from kZZItems; kZZPage points at it.
constexpr plat::DialogTemplate kZZTemplate{1221, "", {144, 253}, {}, plat::DialogStyle::Child, kZZItems};

// Int 0 is the number of alternative retracement lines, and Bool 2 the "Show Retracments" box.
// Only the arrows list carries an autopilot question and asks for results; everything else takes
// kDraw.
constexpr Binding kZZBindings[] = {
    // A count below one line is corrected as a period is.
    {1508, Role::Period, {Field::Int, 0}, kDraw},
    {1306, Role::Check, {Field::Bool, 2}, kDraw},
    {1311, Role::Check, {Field::Bool, 3}, kDraw},
    {1509, Role::Check, {Field::Bool, 4}, kDraw},
    {1512, Role::Check, {Field::Bool, 5}, kDraw},
    {1303, Role::Color, {Field::PenColor, 0}, kDraw},
    {1307, Role::Color, {Field::PenColor, 1}, kDraw},
    {1309, Role::Color, {Field::PenColor, 2}, kDraw},
    {1304, Role::Style, {Field::PenStyle, 0}, kDraw},
    {1308, Role::Style, {Field::PenStyle, 1}, kDraw},
    {1310, Role::Style, {Field::PenStyle, 2}, kDraw},
    {1325, Role::Width, {Field::PenWidthXY, 0}, kDraw},
    {1326, Role::Width, {Field::PenWidthXY, 1}, kDraw},
    {1327, Role::Width, {Field::PenWidthXY, 2}, kDraw},
    {1486,
     Role::List,
     {Field::Int, 104},
     kRecalc | kList | kRedraw | kResults,
     "You can not change the Arrows for the Zig Zag. You\nare auto trading this system.\n\nWould you like to "
     "turn Autopilot off?\n"},
    {1487, Role::Color, {Field::Color, 100}, kDraw},
    {PreferencePage::kFontFace, Role::FontFace, {Field::FontFace, 0}, kDraw},
    {PreferencePage::kFontSize, Role::FontSize, {Field::FontSize, 0}, kDraw},
    {1160, Role::Check, {Field::Bool, 1}, kDraw},
    {PreferencePage::kTextColor, Role::Color, {Field::Color, 0}, kDraw},
    {PreferencePage::kFontBold, Role::Check, {Field::FontBold, 0}, kDraw},
    {PreferencePage::kFontItalic, Role::Check, {Field::FontItalic, 0}, kDraw},
};
// Ties kRetracementControls to Bool 2, the "Show Retracments" box.
constexpr EnableRule kZZEnableRules[] = {{{Field::Bool, 2}, kRetracementControls}};
// The copy includes the three unbound doubles, so bounds and sensitivity travel with the other
// settings.
constexpr Param kZZCopy[] = {
    {Field::Int, 0},      {Field::Int, 104},    {Field::Double, 1},   {Field::Double, 2},
    {Field::Double, 0},   {Field::Bool, 2},     {Field::Bool, 3},     {Field::Bool, 4},
    {Field::Bool, 1},     {Field::PenColor, 0}, {Field::PenColor, 1}, {Field::PenColor, 2},
    {Field::FontFace, 0}, {Field::Color, 0},    {Field::Color, 100},
};
constexpr ChartLayer kZZLists[] = {ChartLayer::ZZ};

// Handed to TrackbarHooks for slider moves; the two below are asked by OnBoundFinished.
constexpr std::string_view kSensitivityQuestion =
    "You can not change the %Change for the Zig Zag. You\nare auto trading this system.\n\nWould you like to "
    "turn Autopilot off?\n";
constexpr std::string_view kLowerQuestion =
    "You can not change the Lower Bounds for the Zig Zag. You\nare auto trading this system.\n\nWould you "
    "like "
    "to turn Autopilot off?\n";
constexpr std::string_view kUpperQuestion =
    "You can not change the Upper Bounds for the Zig Zag. You\nare auto trading this system.\n\nWould you "
    "like "
    "to turn Autopilot off?\n";

// Two decimals, as every percent on the page is shown. For example, 0.5 becomes "0.50".
// OnBoundFinished also compares these texts to tell whether a bound changed.
std::string Percent(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The trackbar counts hundredths of a percent: its smallest step is the
// smallest sensitivity, and no place may leave an int.
constexpr double kSmallestPercent = 0.01;
// 2e7 percent is 2,000,000,000 hundredths, below the int limit of 2,147,483,647, so Hundredths
// cannot overflow.
constexpr double kLargestPercent = 2.0e7;

// A percentage as a trackbar place: hundredths, cut toward zero.
int Hundredths(double percent) {
    // For example, 12.345 gives 1234.5 and then 1234; -0.019 gives -1.9 and then -1.
    return static_cast<int>(std::trunc(std::clamp(percent, -kLargestPercent, kLargestPercent) * 100.0));
}

// The number a bound's text begins with; none for a text without one (an
// empty box) or one no bound can be ("inf", "nan").
std::optional<double> TypedNumber(const std::string& text) {
    char* end = nullptr;
    // strtod skips leading spaces and stops at the first character that cannot continue the
    // number, so "12.5%" gives 12.5.
    const double value = std::strtod(text.c_str(), &end);
    // Rejects text with no number at its start. It also rejects overflow: "1e400" comes back
    // infinite and is refused like "inf".
    if (end == text.c_str() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Unlike the PVT page, this page has an enable rule and restore-defaults questions for auto traded
// systems.
const PageDefinition kZZPage{
    &kZZTemplate,
    "Zig Zag",
    TargetKind::Overlay,
    35,
    kZZBindings,
    kZZCopy,
    kZZLists,
    kZZEnableRules,
    {2, -1},
    "You can not Restore User Defaults that would\nchange settings for the Zig Zag system you "
    "are auto trading.\n\nWould you like to turn Autopilot off?\n",
    "You can not Restore Factory Defaults that would\nchange settings for the Zig Zag system "
    "you are auto trading.\n\nWould you like to turn Autopilot off?\n",
    false,
    "Zig Zag Settings Dialog",
    "Update All ZZs"};

// The slider's id and the %Change question go to TrackbarHooks.
ZigZagHooks::ZigZagHooks() : TrackbarHooks(IDC_ZZ_SENSITIVITY, kSensitivityQuestion) {}

// For example, a stored 1.5 percent puts the thumb at 150.
int ZigZagHooks::PositionOf(PageStore& store) {
    return Hundredths(store.GetDouble(kZZSensitivityParam));
}

// Position 250 stores 2.5 and shows "2.50". Position 0 would give 0.0 and is raised to 0.01, and
// the thumb is then moved back to 1 so it matches what was stored.
void ZigZagHooks::WritePosition(PageSequence& sequence, PageStore& store, int position) {
    // A sensitivity of 0 would make every tick a leg: the thumb stops one
    // step above it.
    const double sensitivity = std::max(position / 100.0, kSmallestPercent);
    store.SetDouble(kZZSensitivityParam, sensitivity);
    sequence.Surface().SetTrackPos(IDC_ZZ_SENSITIVITY, Hundredths(sensitivity));
    sequence.SetTextSilently(IDC_ZZ_VALUE, Percent(sensitivity));
    // Placed after the text is written, under the thumb's new place.
    sequence.Surface().PlaceUnderThumb(IDC_ZZ_VALUE, IDC_ZZ_SENSITIVITY);
    sequence.FollowUp(store, kRecalc | kList | kRedraw | kResults);
}

// Redraws the slider from the store. The range comes from the bounds, for example lower 0.5 and
// upper 20 give 50 to 2000, and is set before the position.
void ZigZagHooks::ShowSensitivity(PageSequence& sequence, PageStore& store) {
    ControlSurface& surface = sequence.Surface();
    surface.SetTrackRange(IDC_ZZ_SENSITIVITY, Hundredths(store.GetDouble(kLowerParam)),
                          Hundredths(store.GetDouble(kUpperParam)));
    surface.SetTrackPos(IDC_ZZ_SENSITIVITY, PositionOf(store));
    // Shows the stored value itself, not the truncated hundredths on the slider.
    sequence.SetTextSilently(IDC_ZZ_VALUE, Percent(store.GetDouble(kZZSensitivityParam)));
    surface.PlaceUnderThumb(IDC_ZZ_VALUE, IDC_ZZ_SENSITIVITY);
}

// The bound texts are written here only. Later, OnBoundFinished rewrites the edit that was typed
// in.
void ZigZagHooks::AfterLoad(PageSequence& sequence, PageStore& store) {
    ShowSensitivity(sequence, store);
    sequence.SetTextSilently(IDC_ZZ_UPPER, Percent(store.GetDouble(kUpperParam)));
    sequence.SetTextSilently(IDC_ZZ_LOWER, Percent(store.GetDouble(kLowerParam)));
}

// Claims every notification from the two bound edits, and acts only when editing finishes. All
// other ids return false.
bool ZigZagHooks::OnNotify(PageSequence& sequence, int id, plat::Notify code) {
    if (id != IDC_ZZ_LOWER && id != IDC_ZZ_UPPER) {
        return false;
    }
    // Nothing is taken while the user types: "12" would pass through "1",
    // and an emptied box is no bound of 0.
    if (code == plat::Notify::EditFinished) {
        OnBoundFinished(sequence, id);
    }
    return true;
}

// Worked case: upper 20, lower 1, sensitivity 15, and the user types "10" as the upper bound. It
// stays 10, shows "10.00", differs from "20.00", and is stored once the question is accepted. The
// sensitivity is then pulled down to 10, and the slider becomes 100 to 1000 with the thumb at
// 1000.
void ZigZagHooks::OnBoundFinished(PageSequence& sequence, int id) {
    std::unique_ptr<PageStore> store = sequence.OpenTarget();
    if (!store) {
        return;
    }
    const bool lower = id == IDC_ZZ_LOWER;
    const double upperBound = store->GetDouble(kUpperParam);
    const double lowerBound = store->GetDouble(kLowerParam);
    const double stored = lower ? lowerBound : upperBound;
    const std::optional<double> typed = TypedNumber(sequence.Surface().GetText(id));
    if (!typed) {
        // No number: the stored bound stays.
        sequence.SetTextSilently(id, Percent(stored));
        return;
    }
    // Out of range is corrected in the edit: a lower bound between 0 and the
    // upper bound, an upper bound not below the lower one nor below the
    // smallest sensitivity.
    const double value = lower ? std::max(std::min(*typed, upperBound), 0.0)
                               : std::clamp(std::max(*typed, lowerBound), kSmallestPercent, kLargestPercent);
    sequence.SetTextSilently(id, Percent(value));
    // Compared as shown text, so a change finer than a hundredth, such as 20.001 against 20,
    // counts as none and is neither asked about nor stored.
    if (Percent(value) == Percent(stored)) {
        return;  // left as it was
    }
    // Declining puts the stored bound back in the edit and leaves the store untouched.
    if (!sequence.AskAutoPilot(*store, lower ? kLowerQuestion : kUpperQuestion)) {
        sequence.SetTextSilently(id, Percent(stored));
        sequence.Surface().Repaint();
        return;
    }
    store->SetDouble(lower ? kLowerParam : kUpperParam, value);
    // The sensitivity is kept inside the new range.
    const double newLower = lower ? value : lowerBound;
    const double newUpper = lower ? upperBound : value;
    const double sensitivity = store->GetDouble(kZZSensitivityParam);
    // The floor is the new lower bound, but never below 0.01. With lower 0, a sensitivity of 0
    // would become 0.01.
    const double kept = std::max(std::min(sensitivity, newUpper), std::max(newLower, kSmallestPercent));
    if (kept != sensitivity) {
        store->SetDouble(kZZSensitivityParam, kept);
    }
    // Run even when the sensitivity stays the same, because the slider's range follows the bound
    // just changed.
    ShowSensitivity(sequence, *store);
    sequence.FollowUp(*store, kRecalc | kList | kRedraw | kResults);
}

}  // namespace prefs
