/*
 * Builds the four views the account list assembles and keeps the super-column map. The three tree
 * views are set up as flat report lists, and SubList installs a SortedHeader as its header.
 */
#include "ui/MultiHeadListParts.h"

namespace {

// Report view: rows of columns, no tree decoration.
void MakeReportView(QTreeView& view) {
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setItemsExpandable(false);
}

}  // namespace

SuperHeader::SuperHeader(QWidget* parent) : QTreeView(parent) {
    MakeReportView(*this);
}

// operator[] inserts an empty column list for a new index.
std::vector<std::int32_t>& SuperHeader::SubColumnsOf(std::int32_t superColumn) {
    return m_superColumns[superColumn];
}

std::int32_t SuperHeader::GetSubColumnCount(std::int32_t superColumn) {
    // Compares against the map's size, not the presence of a key. With two entries, index 5 gives
    // -1, while index 1 without an entry gets an empty list inserted and gives 0.
    if (superColumn >= static_cast<std::int32_t>(m_superColumns.size())) {
        return -1;
    }
    return static_cast<std::int32_t>(SubColumnsOf(superColumn).size());
}

SortedHeader::SortedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

SubList::SubList(QWidget* parent) : QTreeView(parent), m_header(new SortedHeader(this)) {
    MakeReportView(*this);
    setHeader(m_header);
}

BottomHeader::BottomHeader(QWidget* parent) : QTreeView(parent) {
    MakeReportView(*this);
}
