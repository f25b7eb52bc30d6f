#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace prefs {

// The controls of one page as the sequence sees them, by control id, with
// Windows' rules: setting an edit's text reports its change at once (the
// page's notification handler runs before SetText returns); selecting,
// checking and picking are silent. DialogSurface puts this on a built page;
// tests put it on a fake.
class ControlSurface {
public:
    virtual ~ControlSurface() = default;

    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, std::string_view text) = 0;
    virtual bool GetCheck(int id) const = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    // CB_ERR (-1) when nothing is selected; an index outside the list selects nothing.
    virtual int GetCurSel(int id) const = 0;
    virtual void SetCurSel(int id, int index) = 0;
    virtual COLORREF GetColor(int id) const = 0;
    virtual void SelectColor(int id, COLORREF color) = 0;
    virtual int GetLineStyle(int id) const = 0;
    virtual void SelectLineStyle(int id, int style) = 0;
    virtual int GetLineWidth(int id) const = 0;
    virtual void SelectLineWidth(int id, int width) = 0;
    virtual void Enable(int id, bool enable) = 0;
    // The whole page repaints (after a refused change was put back).
    virtual void Repaint() = 0;
    // A list's selected entry's text; empty when nothing is selected.
    virtual std::string GetSelectedText(int /*id*/) const { return {}; }
    // Selects the entry whose text equals the text, case ignored; none
    // found leaves the selection as it was. Silent.
    virtual void SelectText(int /*id*/, std::string_view /*text*/) {}
};

}  // namespace prefs
