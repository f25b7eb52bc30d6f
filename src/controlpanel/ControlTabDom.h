#pragma once

#include "controlpanel/DOM_Wnd.h"
#include "controlpanel/PanelMarketWatchSource.h"
#include "controlpanel/QuickOrderPanel.h"
#include "panelpage/ControlPage.h"

#include <memory>

class CExtendedListCtrl;
class MarketWatchCtrl;

inline constexpr int IDD_CONTROL_DOM = 1516;
inline constexpr int IDC_DOM_QUOTE = 1587;
inline constexpr int IDC_DOM_QUICK_KEYS = 1806;
inline constexpr int IDC_DOM_QUANTITY = 1707;
inline constexpr int IDC_DOM_QUANTITY_SPIN = 1787;
inline constexpr int IDC_DOM_QTY_1 = 1788;
inline constexpr int IDC_DOM_QTY_3 = 1792;
inline constexpr int IDC_DOM_QTY_5 = 1793;
inline constexpr int IDC_DOM_QTY_10 = 1794;
inline constexpr int IDC_DOM_QTY_15 = 1795;
inline constexpr int IDC_DOM_QTY_20 = 1796;
inline constexpr int IDC_DOM_QUICK_STOP = 1785;
inline constexpr int IDC_DOM_QUICK_LIMIT = 1786;
inline constexpr int IDC_DOM_BUY_MARKET = 1783;
inline constexpr int IDC_DOM_SELL_MARKET = 1784;
inline constexpr int IDC_DOM_EXIT_CHART = 1790;
inline constexpr int IDC_DOM_EXIT_ALL = 1791;

// The depth-of-market page: the quote panel of the active chart's symbol, the
// quick-key account table, the quick-order panel (quantity box and six order
// buttons) and the ladder window filling the rest. It keeps the ladder up to
// date from the symbol's data set on the panel's hints.
class ControlTabDom : public QuickOrderPanel {
public:
    explicit ControlTabDom(Session& session, QWidget* parent = nullptr);

    void RunStep(const PanelStep& step) override;
    void AfterShow() override;

    void RepaintPanels();
    void RefreshPanels() { RepaintPanels(); }
    void RefreshQuote();
    void Recentre(bool subscribe);
    void ToggleCollapse();
    void ToggleVolume();
    void ReleaseOrderButtons();

    DOM_Wnd& LadderWindow() const { return *m_ladderWindow; }

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    // Reads the active chart's quote into the ladder's marks; false without
    // a chart or a quote. centreOnMean: the forex centre is the mean whatever
    // the chart's display setting.
    bool ReadQuote(bool centreOnMean);

    PanelMarketWatchSource m_source{m_session};
    DOM_Wnd* m_ladderWindow = nullptr;
    QSize m_templateSize;
};
