#pragma once

#include <QTreeView>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

class QKeyEvent;
class QPainter;
class QStyleOptionViewItem;

// A report-view list that draws every cell through the cell mark-up (colours,
// fonts, symbols and alignment in codes between two "~"), where a code "W"
// and one digit n make the cell span n columns. Ctrl+A selects every row and
// Ctrl+C copies the selected rows as tab-separated text. Rows are kept by the
// list, or, with owner data, only counted and asked of the owner per cell.
// Qt paints double-buffered, so the list draws without flicker as it is.
class CExtendedListCtrl : public QTreeView {
public:
    explicit CExtendedListCtrl(QWidget* parent = nullptr);
    ~CExtendedListCtrl() override;

    // The column's index; columns at or after it move right. The alignment
    // (DT_LEFT, DT_CENTER or DT_RIGHT) is the header's; cells are drawn left
    // unless their mark-up aligns them.
    int InsertColumn(int column, std::string_view heading, int width, UINT alignment = DT_LEFT);
    // False for a column that does not exist; later columns move left.
    bool DeleteColumn(int column);
    int GetColumnCount() const;

    // A row with its first cell's text, at row or at the end for a row past
    // it; answers its index, -1 with owner data.
    int InsertItem(int row, std::string_view text);
    // False for a cell that does not exist or with owner data.
    bool SetItemText(int row, int column, std::string_view text);
    // "" for a cell that does not exist.
    std::string GetItemText(int row, int column) const;
    int GetItemCount() const;

    // From now on the list keeps only a count and asks cellText for each
    // cell it shows or copies; the rows it held are dropped.
    void SetOwnerData(std::function<std::string(int row, int column)> cellText);
    void SetItemCount(int count);

    void SetItemSelected(int row, bool selected);
    void SelectAll();
    // Ascending.
    std::vector<int> GetSelectedRows() const;
    // Every column's text of each selected row, a tab between columns and
    // CR LF after each row.
    std::string SelectedRowsText() const;
    // Puts that text on the clipboard; false when it cannot be had.
    bool Copy();

    COLORREF GetBkColor() const { return m_bkColor; }
    // Fills the whole list, rows and the room below them.
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    // Colours the owner uses for rising and falling values in its texts.
    COLORREF GreenColor() const { return m_green; }
    COLORREF RedColor() const { return m_red; }

    // The columns a cell text spans: n of a code "Wn", else 0.
    static int SpanOf(std::string_view text);
    // Where a cell spanning that many columns draws, in the viewport: its
    // own rectangle widened over the columns that exist; empty when the cell
    // is not there.
    QRect CellRect(int row, int column, int span) const;

    // The delegate's work: the cell's background, then its text and the
    // texts of cells to its left that span over it.
    void PaintCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Model;

    Model* m_model;  // a child of the list
    COLORREF m_bkColor;
    COLORREF m_textColor;
    COLORREF m_green = RGB(0, 128, 0);
    COLORREF m_red = RGB(175, 0, 0);
};
