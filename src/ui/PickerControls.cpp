/*
 * Makes the picker controls available by name to the dialog layer and moves page values in and out
 * of them. Each registered factory ignores the template's item and builds a new control parented
 * to the dialog's widget. PickerValues looks a control up by id and, by the save flag, either
 * reads its selection into the value or selects the value in it.
 */
#include "ui/PickerControls.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "platform/gui/CustomControls.h"
#include "ui/ColorPicker.h"
#include "ui/ColorStatic.h"
#include "ui/CustCombo.h"
#include "ui/FontPicker.h"
#include "ui/LinePicker.h"

void RegisterPickerControls() {
    using plat::CustomControls;
    CustomControls::Register(std::string(kColorPickerControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<ColorPickerCB>(foundation::ProgramObjects::Instance().Get<NamedColorTable>(),
                                               &parent);
    });
    CustomControls::Register(std::string(kLineThickControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<LineThickCombo>(&parent);
    });
    CustomControls::Register(std::string(kLineStyleControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<LineStyleCombo>(&parent);
    });
    CustomControls::Register(std::string(kFontPreviewControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<CFontPreviewCombo>(&parent);
    });
    CustomControls::Register(std::string(kCustComboControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<CustCombo>(&parent);
    });
    CustomControls::Register(std::string(kColorStaticControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<CColorStatic>(&parent);
    });
}

bool PickerValues::Color(plat::Dialog& dialog, int id, COLORREF& color, bool save) {
    auto& picker = dialog.Item<ColorPickerCB>(id);
    if (save) {
        color = picker.GetSelectedColor();
    } else {
        picker.SelectColor(color);
    }
    // There is no failing path here beyond the item lookup.
    return true;
}

bool PickerValues::PenWidth(plat::Dialog& dialog, int id, LOGPEN& pen, bool save) {
    auto& picker = dialog.Item<LineThickCombo>(id);
    if (save) {
        pen.lopnWidth.x = picker.GetSelectedWidth();
    } else {
        picker.SelectWidth(pen.lopnWidth.x);
    }
    return true;
}

bool PickerValues::PenStyle(plat::Dialog& dialog, int id, LOGPEN& pen, bool save) {
    auto& picker = dialog.Item<LineStyleCombo>(id);
    if (save) {
        pen.lopnStyle = static_cast<UINT>(picker.GetSelectedStyle());
    } else {
        picker.SelectStyle(static_cast<int>(pen.lopnStyle));
    }
    return true;
}

bool PickerValues::FontFace(plat::Dialog& dialog, int id, LOGFONT& font, bool save) {
    auto& picker = dialog.Item<CFontPreviewCombo>(id);
    if (!save) {
        picker.SelectFace(font.lfFaceName);
        return true;
    }
    const std::string face = picker.GetSelectedFace();
    // At most LF_FACESIZE - 1 bytes are copied, which leaves the last byte of the zeroed field as
    // the terminator.
    std::size_t length = std::min(face.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
    // When the cut falls inside the name and the byte there is a UTF-8 continuation byte
    // (10xxxxxx), this steps back to that character's lead byte, so the split character is dropped
    // whole. A name that fits, where length equals face.size(), is left as it is.
    while (length > 0 && length < face.size() && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80) {
        --length;
    }
    // Zeroing the whole field first ends the name and clears whatever a longer earlier name left
    // behind.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.data(), length);
    return true;
}
