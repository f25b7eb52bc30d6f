#pragma once

// A tree with columns: the header on top and the rows below scroll
// horizontally together. An item's text holds one text per column separated
// by tabs, column 0 first (missing trailing texts are blank), and each
// column's text may carry the cell mark-up. The charts tab lists symbols as
// top-level items and their charts as children whose data is the chart id.
//
// An item text containing a backtick shows column 0 without its first
// character, and the texts of column 1 and of the column second on screen
// trade places.
//
// The user may not drag the first column nor drop one in its place. Double
// clicking a header divider fits that column to its texts. A click on a
// chart that is not in the document's chart grid is swallowed; a click on a
// symbol selects its first chart; the expand button of the symbol holding
// the selection does not collapse it.

#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class CColumnTreeWnd : public QTreeWidget {
public:
    // Header changes the owner hears of, by the user's hand.
    enum class HeaderChange { ItemChanged, EndDrag };
    // Answers nonzero to refuse the change, which is then undone.
    using HeaderHandler = std::function<LRESULT(HeaderChange change, int column)>;
    // Whether the active document's chart grid holds the chart.
    using ChartInGrid = std::function<bool(std::uint32_t chartId)>;

    explicit CColumnTreeWnd(QWidget* parent = nullptr);

    // Columns: titles, widths in pixels.
    void SetColumns(const std::vector<std::string>& titles, const std::vector<int>& widths);
    // A top-level item (parent nullptr) or a child, with its tab-separated text and data.
    QTreeWidgetItem* InsertItem(std::string_view text, QTreeWidgetItem* parent = nullptr,
                                std::uint32_t data = 0);
    void SetItemText(QTreeWidgetItem& item, std::string_view text);
    std::string GetItemText(const QTreeWidgetItem& item) const;
    static std::uint32_t GetItemData(const QTreeWidgetItem& item);
    // One text per column as the item shows them, in column-index order.
    std::vector<std::string> ColumnTexts(const QTreeWidgetItem& item) const;

    void SetHeaderHandler(HeaderHandler handler) { m_onHeader = std::move(handler); }
    void SetChartInGrid(ChartInGrid test) { m_chartInGrid = std::move(test); }

    // Sets the column 20 pixels wider than its widest text (see the .cpp).
    void FitColumn(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CellDelegate;

    void OnSectionMoved(int logical, int oldVisual, int newVisual);
    void OnSectionResized(int logical, int oldSize, int newSize);
    int WidestText(int column, const QTreeWidgetItem& item, int depth, bool expandedOnly) const;

    HeaderHandler m_onHeader;
    ChartInGrid m_chartInGrid;
    bool m_headerPressed = false;  // the user's hand is on the header
    bool m_undoing = false;
    bool m_forwarding = false;  // a header release passed on from the filter
};
