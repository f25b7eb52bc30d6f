#pragma once

#include "platform/gui/Dialog.h"
#include "preferences/ControlSurface.h"

namespace prefs {

// The control surface of a built page: its controls by id through the
// dialog layer, pickers through their own classes.
class DialogSurface : public ControlSurface {
public:
    explicit DialogSurface(plat::Dialog& dialog) : m_dialog(dialog) {}

    std::string GetText(int id) const override;
    void SetText(int id, std::string_view text) override;
    bool GetCheck(int id) const override;
    void SetCheck(int id, bool checked) override;
    int GetCurSel(int id) const override;
    void SetCurSel(int id, int index) override;
    COLORREF GetColor(int id) const override;
    void SelectColor(int id, COLORREF color) override;
    int GetLineStyle(int id) const override;
    void SelectLineStyle(int id, int style) override;
    int GetLineWidth(int id) const override;
    void SelectLineWidth(int id, int width) override;
    void Enable(int id, bool enable) override;
    void Repaint() override;
    std::string GetSelectedText(int id) const override;
    void SelectText(int id, std::string_view text) override;

private:
    plat::Dialog& m_dialog;
};

}  // namespace prefs
