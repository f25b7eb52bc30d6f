/*
 * Turns a table's texts into CSV text or printed pages. DataCsvText writes the symbol, a header of
 * the wanted titles and one line per row, taking each cell from table.cell by the matching title's
 * column. PrintTable lays rows onto pages under a title line and a header, scaling screen column
 * widths to the printer. Both report each finished row to an optional progress callback, and a
 * false answer from it cancels the work.
 */
#include "controlpanel/DataTableOutput.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <climits>
#include <utility>

#include "platform/StrFormat.h"

namespace {

// Quotes a field only when it holds a comma, quote, CR or LF, and doubles any inner quotes: a"b,c
// becomes "a""b,c".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + '"';
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Each exported title is matched to the first table column of that name. A title with no match
// keeps its place in the header but leaves its fields empty, so every line has as many commas as
// the header. A progress callback that returns false discards the text and returns an empty
// string.
std::string DataCsvText(const std::string& symbol, const TableTexts& table,
                        const std::vector<std::string>& exported, const RowProgress& progress) {
    std::vector<int> columns;
    std::string text = CsvField(symbol) + "\n";
    for (const std::string& title : exported) {
        const auto found = std::find(table.titles.begin(), table.titles.end(), title);
        columns.push_back(found == table.titles.end() ? -1 : static_cast<int>(found - table.titles.begin()));
        // columns already holds this title, so a comma goes before every title except the first.
        text += (columns.size() > 1 ? "," : "") + CsvField(title);
    }
    text += '\n';
    for (int row = 0; row < table.rowCount; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            if (columns[i] >= 0) {
                text += CsvField(table.cell(row, columns[i]));
            }
        }
        text += '\n';
        // Progress counts rows written, starting from 1.
        if (progress && !progress(row + 1)) {
            return {};
        }
    }
    return text;
}

bool PrintTable(QPrinter& printer, const TableTexts& table, const std::string& title, const QFont& listFont,
                int screenDpi, const std::vector<int>* selected, const RowProgress& progress) {
    printer.setDocName(FromUtf8(title));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    const QRect page(0, 0, printer.width(), printer.height());
    // Half-inch margins on each side, measured in printer dots.
    const int left = dpiX / 2;
    const int right = page.width() - dpiX / 2;
    const int top = dpiY / 2;
    const int bottom = page.height() - dpiY / 2;

    QFont normal = listFont;
    normal.setFamily(QStringLiteral("Arial"));
    // The list's size in points, so the printer draws it as large as the screen does.
    normal.setPointSizeF(QFontInfo(listFont).pointSizeF());
    normal.setWeight(QFont::Normal);
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    // Two dots of spacing between lines.
    const int lineHeight = QFontMetrics(normal, &printer).height() + 2;
    // L, the whole lines between the margins: line 0 the title, 2 the header,
    // rows on lines 3 to L, so the last row may reach one line into the
    // bottom margin.
    const int lines = std::max(3, (bottom - top) / lineHeight);

    std::vector<QRect> cells;
    int x = left;
    for (std::size_t column = 0; column < table.titles.size(); ++column) {
        // Columns without a width use 60 screen pixels; widths scale from screen to printer dots,
        // so 60 at 96 dpi becomes 375 at 600 dpi.
        const int screenWidth = column < table.widths.size() ? table.widths[column] : 60;
        const int width = screenDpi > 0 ? screenWidth * dpiX / screenDpi : screenWidth;
        cells.emplace_back(x, 0, width, lineHeight);
        x += width;
    }
    const auto lineTop = [&](int line) { return top + line * lineHeight; };
    const QColor textColour(114, 106, 16);
    const QColor headerColour(220, 220, 220);

    // The pages the print dialog's page range asks for; every page without one.
    const bool ranged = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int firstPage = ranged ? printer.fromPage() : 1;
    // A To page before the From page prints to the end.
    const int lastPage = ranged && printer.toPage() >= firstPage ? printer.toPage() : INT_MAX;

    int pageNumber = 0;  // of the pages laid out, from 1
    bool pageShown = false;
    bool anyShown = false;
    int line = lines + 1;  // a page is due
    // Starts laying out the next page. Pages outside the range are counted and filled with rows
    // but not drawn, so numbering matches an unranged print. Only a shown page after the first
    // shown one asks the printer for a new page, and a failed new page stops the print.
    const auto startPage = [&]() {
        ++pageNumber;
        line = 3;
        pageShown = pageNumber >= firstPage && pageNumber <= lastPage;
        if (!pageShown) {
            return true;
        }
        if (std::exchange(anyShown, true) && !printer.newPage()) {
            return false;
        }
        painter.setFont(bold);
        const QRect titleLine(left, lineTop(0), right - left, lineHeight);
        painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FromUtf8(title));
        painter.drawText(titleLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QStringLiteral("Page %1").arg(pageNumber));
        painter.setPen(textColour);
        painter.fillRect(QRect(left, lineTop(2), right - left, lineHeight), headerColour);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const QRect cell = cells[column].translated(0, lineTop(2));
            painter.setPen(Qt::black);
            painter.setBrush(Qt::white);
            painter.drawRect(cell);
            painter.setPen(textColour);
            painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, FromUtf8(table.titles[column]));
        }
        return true;
    };

    bool printed = true;
    // With a selection, only its rows print; binary_search needs selected to be in ascending
    // order.
    const auto isPrinted = [&](int row) {
        return !selected || std::binary_search(selected->begin(), selected->end(), row);
    };
    int done = 0;
    // With no rows and no selection, no page is started; a selection with no rows still lays out
    // one page of title and header.
    if (table.rowCount > 0 || selected) {
        printed = startPage();
    }
    for (int row = 0; printed && row < table.rowCount; ++row) {
        if (!isPrinted(row)) {
            continue;
        }
        if (line > lines && !(printed = startPage())) {
            break;
        }
        // The first row past the last page in range ends the loop.
        if (pageNumber > lastPage) {
            break;
        }
        painter.setFont(normal);
        for (std::size_t column = 0; pageShown && column < cells.size(); ++column) {
            const QRect cell = cells[column].translated(0, lineTop(line));
            painter.setPen(Qt::black);
            painter.setBrush(Qt::white);
            painter.drawRect(cell);
            painter.setPen(textColour);
            painter.drawText(cell.adjusted(2, 0, -2, 0),
                             Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                             FromUtf8(table.cell(row, static_cast<int>(column))));
        }
        ++line;
        // done counts rows laid out on any page, shown or not; a false answer cancels the print.
        if (progress && !progress(++done)) {
            printed = false;
        }
    }
    // A failed page or a cancel aborts the print job and returns false.
    if (!printed) {
        printer.abort();
        painter.end();
        return false;
    }
    return painter.end();
}
