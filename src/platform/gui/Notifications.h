#pragma once

// What the controls of a dialog report to it, with Windows' rules (see
// DialogBuilder): an edit reports a change also when the program sets its
// text; combo boxes, list boxes, buttons, tabs, sliders and date pickers
// report only the user's acts, never the program's selection or check.

#include "platform/WinTypes.h"

class QWidget;

namespace plat {

enum class Notify {
    Clicked,            // a button was clicked (also Enter on the default button, Escape for IDCANCEL)
    Command = Clicked,  // a menu or accelerator command: the same code, as on Windows
    EditChange,         // an edit's text changed, by the user or the program
    SetFocus,           // an edit, combo box or list box got the focus
    KillFocus,          // ... or lost it
    EditFinished,       // a single-line edit's entry ended: Enter in it, or the focus left it
    SelChange,          // the user chose another entry of a combo box or list box
    ComboEditChange,    // the user typed in a combo box's edit field
    DropDown,           // a combo box's list is about to drop down
    CloseUp,            // ... and closed
    ListDoubleClick,    // a list box entry was double-clicked
    Click,              // a list view or tree was clicked (item -1 when off the rows)
    DoubleClick,
    RightClick,
    ItemChanged,     // a list view row's selected or focused state changed (also by the program)
    DeltaPos,        // an up-down is about to step: pos, delta; result non-zero refuses it
    HScroll,         // a horizontal slider moved: scrollCode, pos
    VScroll,         // a vertical slider moved
    DateTimeChange,  // the user changed a date/time picker
    TabSelChange,    // the user chose another tab
};

// One notification with what its kind carries.
struct Notification {
    int id = 0;
    Notify code = Notify::Clicked;
    QWidget* control = nullptr;
    int item = -1;       // list row or tab; -1 for none
    int subItem = -1;    // list column
    POINT point{0, 0};   // Click, DoubleClick, RightClick: in the control's client coordinates
    UINT oldState = 0;   // ItemChanged: LVIS_ bits before
    UINT newState = 0;   // ... and after
    int pos = 0;         // DeltaPos: the position it steps from; slider: its position
    int delta = 0;       // DeltaPos: the step proposed
    int scrollCode = 0;  // slider: a TB_ code
    LRESULT result = 0;  // DeltaPos: set non-zero to refuse the step
};

}  // namespace plat

// Windows' names of the notifications, so the message maps read as the
// system's tables do.
inline constexpr plat::Notify BN_CLICKED = plat::Notify::Clicked;
inline constexpr plat::Notify EN_CHANGE = plat::Notify::EditChange;
inline constexpr plat::Notify EN_SETFOCUS = plat::Notify::SetFocus;
inline constexpr plat::Notify EN_KILLFOCUS = plat::Notify::KillFocus;
inline constexpr plat::Notify CBN_SELCHANGE = plat::Notify::SelChange;
inline constexpr plat::Notify CBN_EDITCHANGE = plat::Notify::ComboEditChange;
inline constexpr plat::Notify CBN_DROPDOWN = plat::Notify::DropDown;
inline constexpr plat::Notify CBN_CLOSEUP = plat::Notify::CloseUp;
inline constexpr plat::Notify CBN_SETFOCUS = plat::Notify::SetFocus;
inline constexpr plat::Notify CBN_KILLFOCUS = plat::Notify::KillFocus;
inline constexpr plat::Notify LBN_SELCHANGE = plat::Notify::SelChange;
inline constexpr plat::Notify LBN_DBLCLK = plat::Notify::ListDoubleClick;
inline constexpr plat::Notify LBN_SETFOCUS = plat::Notify::SetFocus;
inline constexpr plat::Notify LBN_KILLFOCUS = plat::Notify::KillFocus;
inline constexpr plat::Notify NM_CLICK = plat::Notify::Click;
inline constexpr plat::Notify NM_DBLCLK = plat::Notify::DoubleClick;
inline constexpr plat::Notify NM_RCLICK = plat::Notify::RightClick;
inline constexpr plat::Notify LVN_ITEMCHANGED = plat::Notify::ItemChanged;
inline constexpr plat::Notify UDN_DELTAPOS = plat::Notify::DeltaPos;
inline constexpr plat::Notify DTN_DATETIMECHANGE = plat::Notify::DateTimeChange;
inline constexpr plat::Notify TCN_SELCHANGE = plat::Notify::TabSelChange;

// Button check states.
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT BST_INDETERMINATE = 2;

// List view item states.
inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;

// Slider scroll codes.
inline constexpr int TB_LINEUP = 0;
inline constexpr int TB_LINEDOWN = 1;
inline constexpr int TB_PAGEUP = 2;
inline constexpr int TB_PAGEDOWN = 3;
inline constexpr int TB_THUMBPOSITION = 4;
inline constexpr int TB_THUMBTRACK = 5;
inline constexpr int TB_TOP = 6;
inline constexpr int TB_BOTTOM = 7;
inline constexpr int TB_ENDTRACK = 8;

// Combo box and list box errors.
inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;
