#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controlpanel/OcoPresetEditor.h"
#include "controlpanel/PanelMarketWatchSource.h"
#include "controlpanel/QuickOrderPanel.h"
#include "panelpage/ControlPage.h"

class DOM_Wnd;

inline constexpr int IDD_CONTROL_ACCOUNT = 1498;
inline constexpr int IDC_OCO_BUTTON_1 = 1789;
inline constexpr int IDC_OCO_BUTTON_2 = 1797;
inline constexpr int IDC_OCO_BUTTON_3 = 1798;
inline constexpr int IDC_OCO_BUTTON_4 = 1799;
inline constexpr int IDC_OCO_PRESETS_1 = 1661;  // to 1664 for sets 2 to 4
inline constexpr int IDC_OCO_LINE = 1828;

// The quick trade page: the quote panel, quick-key list and quick-order panel
// of the depth-of-market page without its ladder, and four quick OCO buttons,
// each with a list of the named presets of its set, which arm the chart's
// quick-OCO tool for an entry order or place a market order with its stop and
// limit legs.
class ControlTabAccount : public QuickOrderPanel {
public:
    explicit ControlTabAccount(Session& session, QWidget* parent = nullptr);
    ~ControlTabAccount() override;

    void RunStep(const PanelStep& step) override;

    void Repaint();
    void ClearOrderButtons();
    // The presets of set 1 to 4 into its list, the default one first and selected.
    void LoadOcoPresets(int set);
    void LoadAllOcoPresets();
    // What the set's Q-OCO button does with its selected preset.
    void ApplyOcoPreset(int set);

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    void OnOcoButton(plat::Notification& notification);
    void PlaceMarketOco(bool goodTillCancel);
    void BackToPointer();

    PanelMarketWatchSource m_source{m_session};
    OcoPresetEditor m_ocoEditor{m_session, this};  // the Q-OCO buttons' right-click editor
    DOM_Wnd* m_ladder = nullptr;                   // never shown: the market buttons' quantity and orders
    bool m_refresh = true;
};
