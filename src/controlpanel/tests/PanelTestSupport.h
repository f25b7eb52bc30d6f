#pragma once

#include <memory>

#include "workspace/tests/DocumentTestSupport.h"
#include "controlpanel/ControlFrm.h"

namespace panel_test {

inline constexpr int kForexConn = 0x10001;
inline constexpr int kStocksConn = 0x20001;
inline constexpr int kFuturesConn = 0x30004;

// A document with a recording back-end of a market and, once Make ran, the
// control panel over it, shown at 240 x 600.
class PanelFixture : public document_test::DocumentFixture {
protected:
    explicit PanelFixture(int connType = kFuturesConn) : DocumentFixture(connType) {}
    ~PanelFixture() override;

    ControlFrm& Make(ControlFrm::PageFactory factory = {});
    // Clicks the strip's tab of that index as the user does.
    void ClickTab(int index);
    // Saves a picture of the widget under the tests' artefacts, when the build names a folder.
    static void SavePicture(QWidget& widget, const char* name);

    std::unique_ptr<ControlFrm> m_panel;
};

}  // namespace panel_test
