#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "autopilot/Auto_Pilot_System.h"
#include "controlpanel/ControlTabAutoPilot.h"
#include "controlpanel/tests/PanelTestSupport.h"
#include "marketdata/AutoPilotEngine.h"

namespace ap_page_test {

// A back-end that counts the back-tests: each one asks it once for the
// symbol's session times.
class CountingBackEnd : public document_test::DocumentBackEnd {
public:
    using DocumentBackEnd::DocumentBackEnd;
    void GetSessionTimes(plat::OleDate& start, plat::OleDate& end, const std::string& symbol) override;
    // A pip of 0.0001 worth 10 (a lot of 100,000).
    double GetPipSize(const std::string& symbol) override;
    double PriceToMoney(const std::string& symbol, double priceDifference) override;
    std::atomic<int> backTests{0};
};

// The control panel over a document whose series carry an Auto Pilot
// engine, with one daily chart of 60 bars active, without indicator panes,
// showing the PSAR with its arrows.
class AutoPilotPageFixture : public panel_test::PanelFixture {
protected:
    explicit AutoPilotPageFixture(int connType = panel_test::kForexConn);
    ~AutoPilotPageFixture() override;

    // The panel made and the Auto Pilot tab shown.
    ControlTabAP& ShowPage();
    autopilot::Auto_Pilot_System& Engine();
    autopilot::Auto_Pilot_Strategy& Strategy() { return Engine().Strategy(); }
    // Hides the six overlays a system trades on.
    void HideOverlays();
    // Shows the price-pane overlay with its arrows on.
    void ShowOverlayWithArrows(int type);
    // Puts a pane indicator of a type at a place, its arrows on or off.
    void PutIndicator(int pane, int slot, int type, bool arrows);
    // Runs the posted messages: the page's coalesced refresh among them.
    static void RunPosted();
    // Puts the text in place of an edit's text in one edit, as a paste does,
    // and leaves the box, which finishes the entry.
    void Type(int id, const std::string& text);
    // The focus leaves the edit, as when the user moves on.
    void LeaveBox(int id);
    // Types the text key by key after the edit's text.
    void TypeKeys(int id, const std::string& text);
    void Click(int id);

    std::shared_ptr<CountingBackEnd> m_counting;
    std::shared_ptr<CChart> m_chart;
    ControlTabAP* m_page = nullptr;

private:
    marketdata::AutoPilotEngineFactory m_previousEngine;
};

}  // namespace ap_page_test
