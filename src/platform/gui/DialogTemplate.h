#pragma once

// Dialog templates as data: a table of controls with their ids, kinds, texts,
// places in dialog units and styles, written as constexpr aggregates next to
// the dialog that uses them, for example
//
//   constexpr plat::DialogItem kOcoItems[] = {
//       {IDC_OCO_TYPE, Control::ComboBox, "", {7, 18, 80, 60}, Style::Group, "Buy Market\nSell Market"},
//       {IDC_OCO_STOP, Control::Edit, "", {70, 20, 40, 12}, Style::Number},
//       {IDC_OCO_SPIN, Control::UpDown, "", {110, 20, 11, 12}, Style::AutoBuddy | Style::SetBuddyInt},
//       {IDOK, Control::DefPushButton, "OK", {90, 88, 50, 14}, Style::Group},
//   };
//   constexpr plat::DialogTemplate kOcoTemplate{IDD_OCO_SETUP, "Q-OCO Setup", {201, 109}, {}, 0, kOcoItems};
//
// The tables must outlive every dialog built from them (static storage).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Prompter.h"  // IDOK, IDCANCEL, the ids of the standard buttons

namespace plat {

enum class Control {
    Static,    // text; word-wrapped unless NoWrap, '&' marks a mnemonic unless NoPrefix
    GroupBox,  // a titled frame; it is not the parent of the controls inside it
    PushButton,
    DefPushButton,    // Enter presses it
    CheckBox,         // the program sets its state; a click only notifies
    AutoCheckBox,     // a click toggles it
    ThreeState,       // as CheckBox with a third, indeterminate state
    AutoThreeState,   // a click cycles unchecked, checked, indeterminate
    RadioButton,      // the program sets its state; a click only notifies
    AutoRadioButton,  // a click checks it and unchecks the other radio buttons of its group
    Edit,
    ComboBox,  // a drop-down list unless DropDown; the height is that of the dropped list
    ListBox,
    ListView,  // report view: rows of columns
    TreeView,
    UpDown,  // arrows that step a number, usually in the edit before it
    Slider,  // a trackbar
    Progress,
    DateTimePicker,  // a date, or a time with TimeFormat
    MonthCalendar,
    Bitmap,  // an image of the resources (BitmapControl), sized to the image
    Icon,    // an icon of the resources (IconControl)
    Frame,   // an etched (or Sunken) rectangle; a line when one side is 2 units or less
    Tab,     // a strip of tabs; the pages are separate windows
    Custom,  // a control of our own, made by a registered factory (CustomControl)
};

// A control's kind, with the name of its factory for a custom control and the
// resource id of its image for a picture. Converts from a plain kind.
struct ControlClass {
    constexpr ControlClass(Control controlKind) : kind(controlKind) {}
    constexpr ControlClass(Control controlKind, std::string_view factory, int imageId)
        : kind(controlKind), customName(factory), image(imageId) {}

    Control kind;
    std::string_view customName{};
    int image = 0;
};

constexpr ControlClass CustomControl(std::string_view factory) {
    return ControlClass(Control::Custom, factory, 0);
}
constexpr ControlClass BitmapControl(int bitmapId) {
    return ControlClass(Control::Bitmap, {}, bitmapId);
}
constexpr ControlClass IconControl(int iconId) {
    return ControlClass(Control::Icon, {}, iconId);
}

using Styles = std::uint32_t;

// Control styles. Each flag has its own bit, so a flag given to a kind it
// does not concern is simply ignored.
struct Style {
    // Any control.
    static constexpr Styles Hidden = 1u << 0;  // created without WS_VISIBLE
    static constexpr Styles Disabled = 1u << 1;
    static constexpr Styles Group = 1u << 2;      // WS_GROUP: starts a group that runs to the next Group
    static constexpr Styles NoTabStop = 1u << 3;  // every control that takes focus is a tab stop unless this
    static constexpr Styles VScroll = 1u << 4;
    // Text alignment of statics, edits and buttons (left by default); for an
    // up-down, Right or Left puts it on that side inside its buddy's place.
    static constexpr Styles Center = 1u << 5;
    static constexpr Styles Right = 1u << 6;
    static constexpr Styles Left = 1u << 7;
    // Edits.
    static constexpr Styles Number = 1u << 8;  // typing takes digits only
    static constexpr Styles ReadOnly = 1u << 9;
    static constexpr Styles MultiLine = 1u << 10;  // Enter makes a new line
    static constexpr Styles Password = 1u << 11;
    static constexpr Styles Uppercase = 1u << 12;
    // Combo boxes (a drop-down list by default), list boxes and list views.
    static constexpr Styles DropList = 0;          // the default, named for the tables' sake
    static constexpr Styles DropDown = 1u << 13;   // with an edit field
    static constexpr Styles Sorted = 1u << 14;     // AddString inserts in order; list views sort by text
    static constexpr Styles OwnerDraw = 1u << 15;  // items drawn by a delegate the owner sets
    // Buttons.
    static constexpr Styles PushLike = 1u << 16;  // a check box or radio button drawn as a push button
    // Statics and frames.
    static constexpr Styles NoWrap = 1u << 17;
    static constexpr Styles Sunken = 1u << 18;
    static constexpr Styles NoPrefix = 1u << 19;
    // List views.
    static constexpr Styles SingleSel = 1u << 20;
    static constexpr Styles NoHeader = 1u << 21;
    // Up-down controls.
    static constexpr Styles AutoBuddy = 1u << 22;    // the control before it in the table is its buddy
    static constexpr Styles SetBuddyInt = 1u << 23;  // its position is the buddy's text
    static constexpr Styles ArrowKeys = 1u << 24;    // the Up and Down keys in the buddy step it
    static constexpr Styles Wrap = 1u << 25;
    // Sliders.
    static constexpr Styles Vertical = 1u << 26;
    static constexpr Styles AutoTicks = 1u << 27;
    // Date/time pickers.
    static constexpr Styles TimeFormat = 1u << 28;
};

// Place and size in dialog units.
struct DlgRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DlgSize {
    int cx = 0;
    int cy = 0;
};

struct DialogItem {
    int id;  // -1 for controls the code never addresses
    ControlClass kind;
    std::string_view text;
    DlgRect rect;
    Styles styles = 0;
    // Initial entries of a combo box, list box or tab control, separated by '\n'.
    std::string_view items{};
};

struct DialogFont {
    std::string_view face = "MS Shell Dlg";
    int pointSize = 8;
};

// Styles of the dialog itself.
struct DialogStyle {
    static constexpr Styles Child = 1u << 0;    // a page inside another window: no caption or border
    static constexpr Styles Visible = 1u << 1;  // shown when created (modal dialogs always are)
    static constexpr Styles MinimizeBox = 1u << 2;
    static constexpr Styles Resizable = 1u << 3;
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    DlgSize size;
    DialogFont font{};
    Styles styles = 0;
    std::span<const DialogItem> items{};
};

// A control's initial entries: its items split at '\n'; none when empty.
std::vector<std::string_view> ItemTexts(const DialogItem& item);

}  // namespace plat
