#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Message.h"
#include "ui/MultiHeadListParts.h"

class QStandardItemModel;
class AcctTableModel;
struct Session;

namespace plat {
class QtDispatcher;
}

// The account window's list: the account table the trading interface shows,
// with an optional group row above the column titles and an optional footer
// row below the rows, all three kept in width step. The rows are virtual:
// cells are asked for as they are drawn, in the cell mark-up. A right click
// on a title offers the back-end's filters, one on the rows the table's order
// commands; a double click opens a chart of the row's order. It reloads on
// every RWM_QMDAPI_ACCOUNTING_TABLE_MSG. Its live figures (current prices,
// gains) move with the market without a message, so the rows are drawn again
// every second while the list shows, and the footer totals are taken anew
// whenever the rows are drawn: they always add up what the rows show. Over a
// login that keeps no account tables its empty body says so, and how to have
// them.
class MultiHeadList : public QWidget, public plat::MessageReceiver {
public:
    // Order commands of the row menu.
    static constexpr int kEditOrder = 34036;
    static constexpr int kCancelOrders = 34126;
    static constexpr int kDeleteOrder = 34023;
    static constexpr int kProperties = 34022;
    static constexpr int kClosePosition = 34173;
    static constexpr int kReversePosition = 34192;
    static constexpr int kFilterNone = 34230;
    static constexpr int kFirstFilter = 33333;
    // Narrower back-end widths than this show as the default width.
    static constexpr int kMinimumWidth = 15;
    static constexpr int kDefaultWidth = 75;

    explicit MultiHeadList(Session& session, QWidget* parent = nullptr);
    ~MultiHeadList() override;

    // Reloads the shown table: its columns when the table changed, always
    // its row count and footers.
    void ReloadTable();
    // How often the shown rows are drawn again with the back-end's figures.
    static constexpr int kFigureRefreshMs = 1000;
    LRESULT OnMessage(plat::Message& message) override;

    // The row menu's commands (see the table's command mask) on the
    // collected ids; each empties them.
    void OnOrderCommand(int command);
    // The row menu's ids as a right click on the selected rows collects
    // them; false (nothing collected) without an id column.
    bool CollectSelectedIds();
    // The commands the row menu offers for the collected ids; empty for a
    // table without an id column or commands.
    std::vector<int> OrderMenuCommands() const;
    // The filter menu's entries, top to bottom: (command, text).
    std::vector<std::pair<int, std::string>> FilterMenuEntries() const;
    void OnFilterCommand(int command);
    // A click on a body title: the sort indicator, when the column sorts.
    void OnTitleClicked(int column);
    void OpenChartOfRow(int row);

    SuperHeader& GroupRow() const { return *m_group; }
    SubList& Body() const { return *m_body; }
    BottomHeader& FooterRow() const { return *m_footer; }
    const std::vector<std::string>& CollectedIds() const { return m_body->m_collectedIds; }
    int LoadedTable() const { return m_loadedTable; }
    std::uint32_t GroupCount() const { return m_groupCount; }
    std::uint32_t ColumnCount() const { return m_columnCount; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The body's paint takes the footer totals first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearColumns();
    bool AddSuperColumn(const std::string& title);
    // A body column with its footer column under the last group; the model
    // gives its title and the reload its width.
    bool AddColumn();
    void FitSuperColumn(int group);
    // The footer texts of the loaded table as the back-end totals them now.
    void UpdateFooters();
    void Layout();
    void OnBodySectionResized(int column, int newSize);
    void OnGroupSectionResized(int group, int newSize);
    // A column to the wider of its shown cells and its title, the footer's with it.
    void AutoSizeColumn(int column);
    void OnBodyDividerDoubleClicked(int column);
    // Each column of the group, then the group to fit them.
    void OnGroupDividerDoubleClicked(int group);
    void SyncScroll(int position);
    void ShowFilterMenu(const QPoint& globalPos);
    void ShowOrderMenu(const QPoint& globalPos);

    Session& m_session;
    SuperHeader* m_group;
    SubList* m_body;
    BottomHeader* m_footer;
    QStandardItemModel* m_groupModel;
    QStandardItemModel* m_footerModel;
    AcctTableModel* m_bodyModel;
    bool m_showGroupRow = true;
    bool m_showFooterRow = true;
    std::uint32_t m_groupCount = 0;
    std::uint32_t m_columnCount = 0;
    bool m_adjusting = false;
    int m_loadedTable = -1;
    std::unique_ptr<plat::QtDispatcher> m_dispatcher;
    HWND m_handle{};
};
