#pragma once

#include "panelpage/ControlPage.h"

inline constexpr int IDD_CONTROL_KEY = 1207;
inline constexpr int IDC_KEY_LIST = 1217;
inline constexpr int IDC_KEY_CONTRACT = 1758;

// The key page: the back-end's "Key Information" table for the active
// chart's symbol, with the symbol's contract description below it.
class ControlTabKey : public ControlPage {
public:
    explicit ControlTabKey(Session& session, QWidget* parent = nullptr);

    void RunStep(const PanelStep& step) override;
    void AfterShow() override { Refresh(); }
    // The contract text of the active chart's symbol and the rows anew.
    void Refresh();

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    void Layout(bool fitWidth);

    int m_table = -1;
};
