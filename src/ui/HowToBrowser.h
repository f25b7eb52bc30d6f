#pragma once

#include <QLabel>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "ui/WebBrowser.h"

// The name a template places the browser by:
//   {IDC_HOWTO_BROWSER, CustomControl(kHowToBrowserControl), "", {0, 43, 411, 196}},
inline constexpr std::string_view kHowToBrowserControl = "HowToBrowser";

// The web page control of the how-to videos dialog: it makes its page view
// when made; the dialog asks it for the browser and navigates to its start
// page. Without a page view (no factory set) GetWebBrowser answers nullptr.
// Where no page can be shown it shows a note in the page's place instead:
// why, and a link that opens the page in the user's web browser. GUI thread
// only.
class HowToBrowser : public QWidget {
public:
    explicit HowToBrowser(QWidget* parent = nullptr);

    WebBrowser* GetWebBrowser() { return m_browser.get(); }

    // Hides the page view and shows the text, followed by the link to the
    // address; a click on the link hands the address to the web browser.
    void ShowNote(const std::string& text, const std::string& address);
    // The note's text as shown (rich text); empty while the page shows.
    QString Note() const;

private:
    std::unique_ptr<WebBrowser> m_browser;
    QLabel* m_note = nullptr;  // a child, made hidden
};

// Registers the control with the dialog layer. GUI thread, at start-up.
void RegisterHowToBrowserControl();
