#pragma once

#include <QIcon>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"
#include "ui/ExtStatusControlBar.h"

// Pane flags of CStatusBarACT.
inline constexpr UINT SBACTF_AUTOFIT = 0x1;     // resizes itself to its text
inline constexpr UINT SBACTF_COMMAND = 0x2;     // reports clicks
inline constexpr UINT SBACTF_ICON = 0x8;        // a small icon, no border, fixed width
inline constexpr UINT SBACTF_DBLCLICK = 0x100;  // double clicks are reported
inline constexpr UINT SBACTF_CLICK = 0x200;     // single clicks are reported
inline constexpr UINT SBACTF_LEFTBUTTON = 0x1000;
inline constexpr UINT SBACTF_RIGHTBUTTON = 0x2000;
inline constexpr UINT SBACTF_MIDDLEBUTTON = 0x4000;

// The mouse messages a click reports in the high word of its command.
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;

// What the frame gives for each pane, in pane order.
struct SBACTPANEINFO {
    UINT id;     // the pane's command id, its text string and an icon pane's icon
    UINT tipId;  // the string of its tip; 0 none
    UINT flags;
};

// The main window's status bar: panes with tips, icon panes, panes that fit
// their text, and panes whose clicks reach the frame as commands (the pane
// id in the low word, the mouse message in the high word).
class CStatusBarACT : public CExtStatusControlBar {
public:
    using CommandSink = std::function<void(WPARAM command)>;

    explicit CStatusBarACT(QWidget* parent = nullptr);

    void SetCommandSink(CommandSink sink) { m_sink = std::move(sink); }

    // False for no panes.
    bool SetPanes(std::span<const SBACTPANEINFO> panes);
    // False for an index outside the panes. An empty text removes the tip.
    bool SetPaneTip(int index, std::string_view tip);
    std::string GetPaneTip(int index) const;
    // Adds the double-click kind when no click kind is given and the left
    // button when no button is; false for an index outside the panes.
    bool SetPaneFlags(int index, UINT flags);
    UINT GetPaneFlags(int index) const;
    void SetPaneIcon(int index, const QIcon& icon);
    // "text\ntip": the part after the first line break becomes the tip (an
    // empty part removes it); an auto-fitting or icon pane is resized.
    void SetText(int index, std::string_view textAndTip);
    void AutoSizePane(int index);
    // The pane's width in pixels, keeping its id and style; never narrower
    // than its text, so a font wider than the widths were chosen for cuts nothing.
    void SetPaneWidth(int index, int width);

    // A click on a pane as the mouse gives it: the button and whether it was
    // a double click. Answers whether it was reported.
    bool Click(int index, Qt::MouseButton button, bool doubleClick);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int PaneAt(QPoint point) const;
    bool ValidIndex(int index) const { return index >= 0 && index < GetCount(); }

    CommandSink m_sink;
    std::vector<UINT> m_ids;
    std::vector<UINT> m_flags;
    std::vector<std::string> m_tips;
    std::vector<QIcon> m_icons;
};
