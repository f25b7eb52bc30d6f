#pragma once

// The pickers as custom controls a template places by name, and the data
// exchange of the values the pages keep:
//
//   {IDC_PEN_COLOR, CustomControl(kColorPickerControl), "", {60, 5, 80, 120}},
//   ...
//   using P = PickerExchange<PenPage>;
//   AddDataExchange<PenPage>({P::Color(IDC_PEN_COLOR, &PenPage::m_color),
//                             P::PenWidth(IDC_PEN_WIDTH, &PenPage::m_pen)});

#include <string_view>

#include "platform/WinTypes.h"
#include "platform/gui/DataExchange.h"
#include "platform/gui/Dialog.h"

inline constexpr std::string_view kColorPickerControl = "ColorPickerCB";
inline constexpr std::string_view kLineThickControl = "LineThickCombo";
inline constexpr std::string_view kLineStyleControl = "LineStyleCombo";
inline constexpr std::string_view kFontPreviewControl = "CFontPreviewCombo";
inline constexpr std::string_view kCustComboControl = "CustCombo";
inline constexpr std::string_view kColorStaticControl = "CColorStatic";

// Registers the four pickers, the list of kept texts and the coloured static
// with the dialog layer. The colour picker lists
// the program's NamedColorTable (ProgramObjects), which must exist by the
// time a template places one. GUI thread, at start-up.
void RegisterPickerControls();

// One value of a page in one picker, by control id: loading selects it,
// saving reads the selection. Answers true; a missing control or one of
// another kind throws std::logic_error, a wiring fault.
struct PickerValues {
    static bool Color(plat::Dialog& dialog, int id, COLORREF& color, bool save);
    static bool PenWidth(plat::Dialog& dialog, int id, LOGPEN& pen, bool save);  // lopnWidth.x
    static bool PenStyle(plat::Dialog& dialog, int id, LOGPEN& pen, bool save);  // lopnStyle
    // The face name; cut to fit lfFaceName at a character boundary.
    static bool FontFace(plat::Dialog& dialog, int id, LOGFONT& font, bool save);
};

// The rows of a page's data exchange table.
template <typename T>
struct PickerExchange {
    using Entry = typename plat::DataExchange<T>::Entry;

    static Entry Color(int id, COLORREF T::*member) {
        return [=](T& dialog, bool save) { return PickerValues::Color(dialog, id, dialog.*member, save); };
    }
    static Entry PenWidth(int id, LOGPEN T::*member) {
        return [=](T& dialog, bool save) { return PickerValues::PenWidth(dialog, id, dialog.*member, save); };
    }
    static Entry PenStyle(int id, LOGPEN T::*member) {
        return [=](T& dialog, bool save) { return PickerValues::PenStyle(dialog, id, dialog.*member, save); };
    }
    static Entry FontFace(int id, LOGFONT T::*member) {
        return [=](T& dialog, bool save) { return PickerValues::FontFace(dialog, id, dialog.*member, save); };
    }
};
