#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controlpanel/DomLadderPainter.h"

struct Session;

// The depth-of-market ladder: a list of price rows without a header or
// scroll bars, drawn cell by cell (DomLadderPainter). Its host writes the
// marks and settings below and fills the rows; while the pointer is over
// the ladder it is frozen, and the host leaves it alone so rows do not move
// under the pointer.
class CDOM_Ctrl : public QWidget {
public:
    static constexpr int kRowHeight = 16;

    explicit CDOM_Ctrl(const Session& session, QWidget* parent = nullptr);

    // A left click on a cell: row and column (the host places the order).
    std::function<void(int row, int column)> onCellClick;

    const std::vector<LadderRow>& Rows() const { return m_rows; }
    void SetRows(std::vector<LadderRow> rows);
    const LadderColumnWidths& ColumnWidths() const { return m_widths; }
    void SetColumnWidths(const LadderColumnWidths& widths);
    // The cell under a point of the ladder; false off the cells.
    bool HitTest(QPoint point, int& row, int& column) const;
    // The visible rows for the ladder's height.
    int VisibleRowCount() const;

    bool frozen = false;
    int centreRow = 0;
    std::int64_t lastSize = 0;
    LadderMarks marks;
    double priceStep = 0.25;
    int orderQty = 1;
    bool collapsed = false;
    bool showVolume = true;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const Session& m_session;
    std::vector<LadderRow> m_rows;
    LadderColumnWidths m_widths{20, 55, 20, 85, 55, 20, 75};
};
