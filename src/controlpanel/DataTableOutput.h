#pragma once

// The data tab's table taken out of the program: as a CSV file of the bars
// and as printed pages. Both read the texts the table shows.

#include <functional>
#include <string>
#include <vector>

class QFont;
class QPrinter;

// What the output reads of the table.
struct TableTexts {
    std::vector<std::string> titles;
    std::vector<int> widths;  // screen pixels
    int rowCount = 0;
    std::function<std::string(int row, int column)> cell;
};

// Called after each row; false stops the work.
using RowProgress = std::function<bool(int rowsDone)>;

// The CSV text: the symbol, the header line of the exported column titles,
// then those columns of each row (a column the table lacks gives an empty
// field). A field holding a comma, a quote or a line break is quoted, so
// every line keeps its fields. Empty when the progress stopped it.
std::string DataCsvText(const std::string& symbol, const TableTexts& table,
                        const std::vector<std::string>& exported, const RowProgress& progress = {});

// Prints the rows (only the selected ones when selected is given) page by page
// under the title, with the page number, the header row and each row's cells,
// columns as wide as on a screen of screenDpi. With a page range set on the
// printer (the print dialog's "Pages") only the pages from its first to its
// last are printed. False when the printer could not be started or the
// progress stopped it.
bool PrintTable(QPrinter& printer, const TableTexts& table, const std::string& title, const QFont& listFont,
                int screenDpi, const std::vector<int>* selected, const RowProgress& progress = {});
