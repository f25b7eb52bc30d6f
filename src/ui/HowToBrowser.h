#pragma once

#include <QWidget>
#include <memory>
#include <string_view>

#include "ui/WebBrowser.h"

// The name a template places the browser by:
//   {IDC_HOWTO_BROWSER, CustomControl(kHowToBrowserControl), "", {0, 43, 411, 196}},
inline constexpr std::string_view kHowToBrowserControl = "HowToBrowser";

// The web page control of the how-to videos dialog: it makes its page view
// when made; the dialog asks it for the browser and navigates to its start
// page. Without a page view (no factory set) it stays an empty window and
// GetWebBrowser answers nullptr. GUI thread only.
class HowToBrowser : public QWidget {
public:
    explicit HowToBrowser(QWidget* parent = nullptr);

    WebBrowser* GetWebBrowser() { return m_browser.get(); }

private:
    std::unique_ptr<WebBrowser> m_browser;
};

// Registers the control with the dialog layer. GUI thread, at start-up.
void RegisterHowToBrowserControl();
