#pragma once

// The four controls the account list view assembles: the super-column row
// above the columns, the list body with its sorting header, and the footer
// row. The list view gives their values meaning (drawing, sorting, tracking,
// footers); these classes fix their state at construction and the
// super-column map.

#include <QHeaderView>
#include <QTreeView>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One-row list above the column headers: each super-column spans the list
// columns its map entry names.
class SuperHeader : public QTreeView {
public:
    explicit SuperHeader(QWidget* parent = nullptr);

    // The list columns under the super-column; an empty list is inserted
    // when the index has no entry yet.
    std::vector<std::int32_t>& SubColumnsOf(std::int32_t superColumn);
    // -1 when the index is not below the number of map entries (signed
    // comparison, so negative indexes count too); else the length of
    // SubColumnsOf of it.
    std::int32_t GetSubColumnCount(std::int32_t superColumn);

    const std::map<std::int32_t, std::vector<std::int32_t>>& SuperColumns() const { return m_superColumns; }
    void ClearSuperColumns() { m_superColumns.clear(); }

    std::int32_t m_draggedGroup = 0;
    bool m_dragging = false;

private:
    std::map<std::int32_t, std::vector<std::int32_t>> m_superColumns;
};

// The column header of the list body: which column sorts and which way.
class SortedHeader : public QHeaderView {
public:
    explicit SortedHeader(QWidget* parent = nullptr);

    std::int32_t m_sortColumn = -1;  // -1: none
    bool m_ascending = true;
};

// The list body, its rows supplied by the list view's model.
class SubList : public QTreeView {
public:
    explicit SubList(QWidget* parent = nullptr);

    // Its header, owned by the view as Qt does.
    SortedHeader& Header() const { return *m_header; }

    std::vector<std::string> m_collectedIds;
    std::int32_t m_sortColumn = -1;
    std::map<std::int32_t, std::int32_t> m_columnGroups;  // list column -> super-column
    std::int32_t m_draggedColumn = 0;
    bool m_dragging = false;

private:
    SortedHeader* m_header;
};

// One-row list below the body for footer texts.
class BottomHeader : public QTreeView {
public:
    explicit BottomHeader(QWidget* parent = nullptr);
};
