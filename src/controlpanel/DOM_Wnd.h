#pragma once

#include <QPushButton>
#include <QWidget>
#include <array>
#include <string>

#include "controlpanel/CDOM_Ctrl.h"

// A column button above or below the ladder: the caption centred in Arial
// 15 pixels, bold for the four column titles, always drawn released.
class DOM_Button : public QPushButton {
public:
    DOM_Button(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The window that carries the ladder between a row of column-title buttons
// (a right click opens the ladder menu) and a row of totals, and places the
// ladder's click orders and the market orders of its host page.
class DOM_Wnd : public QWidget {
public:
    static constexpr int kButtonHeight = 24;
    // The ladder menu's commands.
    static constexpr int kCollapseCommand = 34197;
    static constexpr int kVolumeCommand = 34199;

    explicit DOM_Wnd(const Session& session, QWidget* parent = nullptr);

    CDOM_Ctrl& Ladder() const { return *m_ladder; }
    DOM_Button& BottomButton(int index) const { return *m_bottom[static_cast<std::size_t>(index)]; }

    void SetShowVolume(bool show);
    void ToggleVolume();
    void Layout();
    int GetVisibleRowCount() const { return m_ladder->VisibleRowCount(); }
    std::string GetCenterPrice() const { return m_ladder->marks.lastText; }
    bool IsCollapsed() const { return m_ladder->collapsed; }
    // index 0 to 3: under Bid/Sell, Price, Ask/Buy, Volume.
    void SetBottomText(int index, const std::string& text);

    // Rebuilds the ladder's rows from the active chart's symbol: its depth,
    // the user's orders and the marks the host wrote.
    void CalculateDOMArray();
    // A market order of the active chart's symbol with the ladder's
    // quantity, confirmed unless "SKIP_QUICK_MKT_DLG".
    void PlaceOrder(bool buy);
    // A click on a ladder cell: a limit or stop order at the row's price from
    // the Bid/Sell (sell) or Ask/Buy (buy) column, always confirmed.
    void OnLadderClick(int row, int column);
    // The ladder menu's entries (command, text, checked) for the connection.
    std::vector<std::tuple<int, std::string, bool>> MenuEntries() const;
    void OnMenuCommand(int command);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowMenu(const QPoint& globalPos);

    const Session& m_session;
    CDOM_Ctrl* m_ladder;
    std::array<DOM_Button*, 4> m_top{};
    std::array<DOM_Button*, 4> m_bottom{};
};
