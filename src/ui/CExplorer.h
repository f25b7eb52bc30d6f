#pragma once

#include <QWidget>
#include <memory>
#include <string_view>

#include "platform/WinTypes.h"
#include "ui/WebBrowser.h"

// A child window that hosts a web page view, made when Create is called.
// GUI thread only.
class CExplorer : public QWidget {
public:
    CExplorer() = default;

    // Becomes a child of parent at the rectangle (pixels) with the control
    // id and makes its page view; false, with no window made, when no view
    // can be made or the window exists already.
    bool Create(std::string_view windowName, const RECT& rect, QWidget& parent, int id);

    int GetDlgCtrlID() const { return m_id; }
    // nullptr until Create succeeded.
    WebBrowser* GetWebBrowser() { return m_browser.get(); }

private:
    std::unique_ptr<WebBrowser> m_browser;
    int m_id = 0;
};
