#pragma once

// The data tab's list of the active chart's bars, one row per bar in the
// order of the series. The user corrects a bar's prices (and, with the
// futures market, its volume and open interest) in place, copies the
// selected rows with Ctrl+C and selects every row with Ctrl+A.
//
// Columns by index: 0 a row label, 1 "Date", 2 "Open", 3 "High", 4 "Low",
// 5 "Close", 6 "Volume", 7 "OI", then indicator columns; the row texts come
// from the source, asked for with a copy of the bar as rows are drawn, and no
// lock held.
//
// Editing: a click on a cell of a selected row opens the edit box on an
// editable column of an intraday or daily chart. The bar is written only
// when the edit is accepted (not Escape) with a text that differs from the
// cell's and reads as a number, and only the edited field changes: so a
// rounded display value never replaces a true price.

#include <QPointer>
#include <QTreeView>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "ui/BarListSource.h"
#include "ui/LabelEdit.h"

class CInEdit;

class DataListCtrl : public QTreeView {
public:
    static constexpr int kEditorId = 1243;
    // Column indexes of the bar view.
    static constexpr int kOpenColumn = 2;
    static constexpr int kCloseColumn = 5;
    static constexpr int kVolumeColumn = 6;
    static constexpr int kInterestColumn = 7;

    explicit DataListCtrl(QWidget* parent = nullptr);

    // The source must outlive the list or be unbound (nullptr) first.
    void SetSource(BarListSource* source);
    // The titles, and the alignment of each column's header and cells
    // (DT_LEFT, DT_CENTER or DT_RIGHT; a column without one is left-aligned).
    void SetColumns(const std::vector<std::string>& titles, const std::vector<UINT>& alignments = {});
    // Takes the active chart's series anew (after the chart or its bars changed).
    void Reload();
    int GetItemCount() const;
    std::string GetItemText(int row, int column) const;

    void SetEditLabels(bool on) { m_editLabels = on; }
    bool HasEditLabels() const { return m_editLabels; }
    // Whether the column may be edited with the current connection's market.
    bool IsEditableColumn(int column) const;

    // Opens the edit box on a cell; nullptr when it cannot be placed.
    CInEdit* EditSubLabel(int item, int subItem);
    CInEdit* Editor() const;

    // The selected rows in ascending order, each its column texts joined by
    // tabs and ended by CR LF, as the clipboard receives them.
    std::string SelectedRowsText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Model;

    void OnEndLabelEdit(const LabelEditEnd& end);

    Model* m_model;  // a child of the list
    BarListSource* m_source = nullptr;
    bool m_editLabels = false;
    QPointer<CInEdit> m_editor;
    std::string m_openedText;  // the cell's text when the edit box opened
};
