#pragma once

#include <QTreeWidget>
#include <string_view>

// The name a template places the list by:
//   {IDC_AP_COLUMNS, CustomControl(kCheckListControl), "", {7, 7, 271, 185}},
inline constexpr std::string_view kCheckListControl = "CheckListCtrl";

// A report list whose rows carry check boxes; the user ticks a row's box by
// clicking it or pressing Space. A row shows a box once SetCheck has given it
// a state. The dialog layer reports it as any list view. GUI thread only.
class CheckListCtrl : public QTreeWidget {
public:
    explicit CheckListCtrl(QWidget* parent = nullptr);

    // Adds a column at the index (at the end when beyond it); answers its index.
    int InsertColumn(int column, std::string_view heading, int width);
    // Adds a row with the first column's text, at the end when row is beyond
    // it; answers its index, -1 for a negative row.
    int InsertItem(int row, std::string_view text);
    int GetItemCount() const { return topLevelItemCount(); }
    // UTF-8; "" for a row or column that does not exist.
    std::string GetItemText(int row, int column) const;

    // 1 checked, 0 unchecked, -1 for a row without a box or one that does
    // not exist.
    int GetCheck(int row) const;
    // Gives the row a box, ticked or not; false for a row that does not exist.
    bool SetCheck(int row, bool checked);
};

// Registers the list with the dialog layer. GUI thread, at start-up.
void RegisterCheckListControl();
