/*
 * Draws one Auto Pilot results report in two places: the on-screen preview of the "Print Setup"
 * dialog and a printer. Both paths run through DrawSections, which walks the four sections in the
 * order kept in m_position, skips hidden ones, and lets each section push the shared rectangle's
 * top down. While printing, m_printer and m_scale are set, so CheckPageBreak starts new pages and
 * sizes grow with the printer's resolution. In the preview, DrawTitleRow records the move arrows'
 * rectangles, and the mouse handlers hit-test them to reorder sections. OK then either prints or
 * saves the preview picture.
 */
#include "apwindows/Auto_Pilot_DLG_Print.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "apwindows/ActiveSeries.h"
#include "apwindows/ResultsGraph.h"
#include "apwindows/ResultsText.h"
#include "autopilot/Auto_Pilot_System.h"
#include "autopilot/Description.h"
#include "chart/CChart.h"
#include "imagewriters/PictureFiles.h"
#include "platform/GdiCanvas.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/QtGdiCanvas.h"
#include "trading/TradingApi.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;

// Class name under which RegisterPreview installs the factory and kPrintItems asks for the preview
// item; the two must use the same string.
constexpr std::string_view kPreviewControl = "AutoPilotPrintPreview";
// PrintTo divides the printer's logical DPI by this to get m_scale: 600 / 96 gives 6 by integer
// division, and 300 / 96 gives 3.
constexpr int kScreenDpi = 96;
// Graph height in preview pixels; on paper it is multiplied by m_scale, so at 600 dpi it is 150 *
// 6 = 900 device pixels.
constexpr int kGraphHeight = 150;
// Gap that resizeEvent keeps between the dialog's edges and the radio button, Cancel and the
// preview's right side.
constexpr int kMargin = 5;

constexpr plat::DialogItem kPrintItems[] = {
    {IDC_AP_PRINT_PREVIEW, plat::CustomControl(kPreviewControl), "", {5, 5, 390, 250}},
    {IDC_AP_PRINT_AS_GRAPHIC,
     Control::AutoRadioButton,
     "Print as Graphic",
     {5, 262, 80, 10},
     plat::Style::Group},
    {IDOK, Control::DefPushButton, "OK", {290, 260, 50, 14}, plat::Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {345, 260, 50, 14}},
};
constexpr plat::DialogTemplate kPrintTemplate{
    IDD_AP_PRINT, "Print Setup", {400, 279}, {}, plat::DialogStyle::Resizable, kPrintItems};

// The preview: the dialog draws it; its clicks go to the dialog.
class PrintPreview final : public QWidget {
public:
    // Set in OnInitDialog; until then paintEvent draws nothing.
    std::function<void(plat::GdiCanvas&, const RECT&)> draw;

    explicit PrintPreview(QWidget* parent) : QWidget(parent) {
        // Clicks fall through to the dialog underneath. Its mouse handlers map them into preview
        // coordinates and hit-test the arrows there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        plat::QtGdiCanvas canvas(*this);
        if (draw) {
            // The widget's own full rectangle, so arrow rectangles recorded while drawing are in
            // preview coordinates, which PressAt and ReleaseAt expect.
            draw(canvas, RECT{0, 0, width(), height()});
        }
    }
};

void RegisterPreview() {
    // Any template item of the kPreviewControl class is built as a PrintPreview child of the
    // dialog.
    plat::CustomControls::Register(
        std::string(kPreviewControl),
        [](const plat::DialogItem&, QWidget& parent) { return std::make_unique<PrintPreview>(&parent); });
}

std::shared_ptr<CChart> ActiveChart(const Session& session) {
    KOVDoc* document = session.ActiveDocument();
    // Null when no document is active or the document has no active chart; the drawing paths then
    // draw nothing.
    return document ? document->GetActiveChart() : nullptr;
}

// The segment of the description from the label up to its next ";"; empty
// when the label is missing.
std::string Segment(const std::string& description, const char* label) {
    // Searches the whole description, so the first occurrence of the label is used.
    const std::size_t start = description.find(label);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = description.find(';', start);
    // Example: in "System: S; Entry Strategy: E", the label "System" yields "System: S" without
    // the ";". With no later ";", the segment runs to the end of the description.
    return description.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

Auto_Pilot_DLG_Print::Auto_Pilot_DLG_Print(Session& session, QWidget* parent)
    : Dialog(kPrintTemplate, parent), m_session(session) {
    RegisterPreview();
}

Auto_Pilot_DLG_Print::~Auto_Pilot_DLG_Print() = default;

bool Auto_Pilot_DLG_Print::OnInitDialog() {
    Dialog::OnInitDialog();
    // The chart is looked up on every paint, so the preview follows whichever chart is active at
    // that moment.
    Item<PrintPreview>(IDC_AP_PRINT_PREVIEW).draw = [this](plat::GdiCanvas& canvas, const RECT& rect) {
        const std::shared_ptr<CChart> chart = ActiveChart(m_session);
        DrawPreview(canvas, rect, chart);
    };
    // Starts unchecked, so OK prints unless the user chooses the picture file.
    CheckDlgButton(IDC_AP_PRINT_AS_GRAPHIC, BST_UNCHECKED);
    return true;
}

void Auto_Pilot_DLG_Print::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    QWidget* preview = GetDlgItem(IDC_AP_PRINT_PREVIEW);
    if (!preview) {
        return;
    }
    const int cx = event->size().width();
    const int cy = event->size().height();
    // The preview's parent is fixed to the full new size before the items are placed inside it.
    preview->parentWidget()->setFixedSize(std::max(1, cx), std::max(1, cy));
    QWidget* radio = GetDlgItem(IDC_AP_PRINT_AS_GRAPHIC);
    QWidget* cancel = GetDlgItem(IDCANCEL);
    QWidget* ok = GetDlgItem(IDOK);
    // Everything is placed from the bottom corners. The radio goes bottom left and Cancel bottom
    // right. OK sits 2 pixels left of Cancel at Cancel's size. The preview stretches to the right
    // margin and down to 2 pixels above OK, never below 1 pixel either way.
    radio->move(kMargin, cy - kMargin - radio->height());
    cancel->move(cx - kMargin - cancel->width(), cy - kMargin - cancel->height());
    ok->setGeometry(cancel->x() - 2 - cancel->width(), cancel->y(), cancel->width(), cancel->height());
    preview->setGeometry(preview->x(), preview->y(), std::max(1, cx - kMargin - preview->x()),
                         std::max(1, ok->y() - 2 - preview->y()));
    preview->update();
}

void Auto_Pilot_DLG_Print::ClearArrowRects() {
    // Cleared rectangles hold no point, so no arrow answers until the next preview paint records
    // them again. This keeps a hidden or moved section's old arrows from catching clicks.
    m_arrows.fill(RECT{0, 0, 0, 0});
}

void Auto_Pilot_DLG_Print::ToggleSection(int section) {
    // A hidden section keeps its position, so showing it again puts it back where it was.
    m_shown[static_cast<std::size_t>(section)] = !m_shown[static_cast<std::size_t>(section)];
    ClearArrowRects();
    update();
    if (QWidget* preview = GetDlgItem(IDC_AP_PRINT_PREVIEW)) {
        preview->update();
    }
}

bool Auto_Pilot_DLG_Print::MoveSection(int section, bool up) {
    // Example: positions 0 to 3 with Graph hidden. Moving Stats (position 1) down checks position
    // 2, which only the hidden Graph holds, then position 3 (Trades). It swaps them, so Stats gets
    // 3 and Trades gets 1.
    const int p = PositionOf(section);
    const auto shownAt = [&](int position) {
        for (int other = 0; other < kSections; ++other) {
            if (other != section && IsShown(other) && PositionOf(other) == position) {
                return other;
            }
        }
        return -1;
    };
    int found = -1;
    if (up) {
        // Up scans positions p-1 down to 0 and down scans p+1 up to the last position; the first
        // shown section met is the swap partner.
        for (int c = p; c >= 1 && found < 0; --c) {
            found = shownAt(c - 1);
        }
    } else {
        for (int c = p + 1; c <= kSections - 1 && found < 0; ++c) {
            found = shownAt(c);
        }
    }
    if (found < 0) {
        return false;
    }
    // A swap keeps m_position a permutation of 0 to 3, which DrawSections needs to draw each shown
    // section exactly once.
    std::swap(m_position[static_cast<std::size_t>(section)], m_position[static_cast<std::size_t>(found)]);
    ClearArrowRects();
    if (QWidget* preview = GetDlgItem(IDC_AP_PRINT_PREVIEW)) {
        preview->update();
    }
    return true;
}

namespace {

bool Holds(const RECT& rect, POINT point) {
    // Half-open: the right and bottom edges are excluded, so an empty {0,0,0,0} rectangle holds no
    // point.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

void Auto_Pilot_DLG_Print::PressAt(POINT point) {
    for (std::size_t arrow = 0; arrow < m_arrows.size(); ++arrow) {
        // Only the first arrow that contains the point is marked as pressed.
        if (Holds(m_arrows[arrow], point)) {
            m_pressed[arrow] = true;
            return;
        }
    }
}

void Auto_Pilot_DLG_Print::ReleaseAt(POINT point) {
    for (std::size_t arrow = 0; arrow < m_arrows.size(); ++arrow) {
        if (m_pressed[arrow] && Holds(m_arrows[arrow], point)) {
            // Arrow indexes are section * 2, plus 1 for the down arrow (see Arrow). For example,
            // index 5 is section 2 (Graph), down.
            MoveSection(static_cast<int>(arrow / 2), arrow % 2 == 0);
            break;
        }
    }
    // A move needs the press and the release on the same arrow; every release forgets all presses.
    m_pressed.fill(false);
}

void Auto_Pilot_DLG_Print::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (QWidget* preview = GetDlgItem(IDC_AP_PRINT_PREVIEW)) {
            // Dialog coordinates mapped into the preview's, matching the arrow rectangles
            // DrawTitleRow recorded.
            const QPoint at = preview->mapFrom(this, event->position().toPoint());
            PressAt(POINT{at.x(), at.y()});
        }
    }
    Dialog::mousePressEvent(event);
}

void Auto_Pilot_DLG_Print::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (QWidget* preview = GetDlgItem(IDC_AP_PRINT_PREVIEW)) {
            const QPoint at = preview->mapFrom(this, event->position().toPoint());
            ReleaseAt(POINT{at.x(), at.y()});
        }
    }
    Dialog::mouseReleaseEvent(event);
}

std::unique_ptr<QMenu> Auto_Pilot_DLG_Print::MakeMenu() {
    auto menu = std::make_unique<QMenu>(QStringLiteral("RclickAP Print"));
    const char* titles[] = {"Settings", "Stats", "Graph", "Trades"};
    for (int section = 0; section < kSections; ++section) {
        QAction* action = menu->addAction(QString::fromUtf8(titles[section]));
        // IDs count up from ID_AP_PRINT_SETTINGS by section, matching the four ID_AP_PRINT_*
        // constants in order.
        action->setData(ID_AP_PRINT_SETTINGS + section);
        action->setCheckable(true);
        // The check mark shows IsShown as of building; triggering the action flips it through
        // ToggleSection.
        action->setChecked(IsShown(section));
        connect(action, &QAction::triggered, this, [this, section] { ToggleSection(section); });
    }
    return menu;
}

void Auto_Pilot_DLG_Print::contextMenuEvent(QContextMenuEvent* event) {
    // Built anew for each right click, so the check marks reflect the sections as they are now.
    const std::unique_ptr<QMenu> menu = MakeMenu();
    menu->exec(event->globalPos());
}

void Auto_Pilot_DLG_Print::OnOK() {
    // Picture file or printout, and the dialog closes either way.
    if (IsDlgButtonChecked(IDC_AP_PRINT_AS_GRAPHIC) == BST_CHECKED) {
        SaveAsImage();
    } else {
        PrintResults();
    }
    EndDialog(IDCANCEL);
}

QImage Auto_Pilot_DLG_Print::PreviewPicture() const {
    QWidget* preview = GetDlgItem(IDC_AP_PRINT_PREVIEW);
    // Null QImage when the preview item is missing.
    return preview ? preview->grab().toImage() : QImage();
}

void Auto_Pilot_DLG_Print::SaveAsImage() {
    // The picture is taken before the file dialog covers the preview.
    const QImage picture = PreviewPicture();
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // Server time when a trading interface exists, else the local clock; it only goes into the
    // suggested file name.
    const plat::OleDate now = api ? api->GetServerTime() : plat::OleDate::Now();
    capture::SavePicture(picture, "Save Autopilot Results",
                         "Autopilot Results (" + now.Format("%Y-%m-%d %H-%M-%S") + ")");
}

void Auto_Pilot_DLG_Print::PrintResults() {
    const std::shared_ptr<CChart> chart = ActiveChart(m_session);
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, 1);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, 65535);
    // Nothing prints when the user cancels or no chart was active; the chart is the one that was
    // active before the print dialog opened.
    if (dialog.exec() != QDialog::Accepted || !chart) {
        return;
    }
    PrintTo(printer, chart);
    printer.setCopyCount(1);
}

void Auto_Pilot_DLG_Print::PrintTo(QPrinter& printer, const std::shared_ptr<CChart>& chart) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return;
    }
    {
        plat::QtGdiCanvas canvas(painter);
        // Fonts and pens are sized for the printer's resolution rather than the screen's.
        canvas.SetDpi(printer.resolution());
        canvas.SetBkMode(TRANSPARENT);
        canvas.SetTextColor(RGB(0, 0, 0));
        canvas.SelectFont(plat::PointFont(90, "Arial"));
        canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        // m_scale enlarges the graph height and the trade column widths for paper.
        m_scale = std::max(1, printer.logicalDpiX() / kScreenDpi);
        m_page = RECT{0, 0, printer.width(), printer.height()};
        // m_printer is set only while this report is drawn, so CheckPageBreak starts pages and
        // DrawTitleRow skips the arrows. Resetting it and m_scale afterwards keeps later preview
        // paints unbroken and unscaled.
        m_printer = &printer;
        // CheckPageBreak adds one for each new page; PrintedPages reads the count afterwards.
        m_pages = 1;
        DrawSections(canvas, m_page, apwindows::SeriesOf(chart));
        m_printer = nullptr;
        m_scale = 1;
    }
    painter.end();
}

void Auto_Pilot_DLG_Print::DrawPreview(plat::GdiCanvas& canvas, const RECT& rect,
                                       const std::shared_ptr<CChart>& chart) {
    // Without a chart nothing is drawn, not even the white background.
    if (!chart) {
        return;
    }
    // RestoreDC(-1) afterwards undoes the font, pen and modes selected here.
    canvas.SaveDC();
    canvas.SelectFont(chart->GetPreferences().FONT_RULER_FG);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextColor(RGB(0, 0, 0));
    canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    canvas.FillSolidRect(rect, RGB(255, 255, 255));
    m_scale = 1;
    DrawSections(canvas, rect, apwindows::SeriesOf(chart));
    canvas.RestoreDC(-1);
}

void Auto_Pilot_DLG_Print::DrawSections(plat::GdiCanvas& canvas, RECT rect,
                                        const apwindows::ChartSeries& shown) {
    // No series for the chart means no report.
    if (!shown) {
        return;
    }
    // The outer loop runs over positions and the inner one finds the shown section at each, so
    // sections come out top to bottom in the user's order. rect is a copy here, but each section
    // takes it by reference, so its top moves down past what each section draws.
    for (int position = 0; position < kSections; ++position) {
        for (int section = 0; section < kSections; ++section) {
            if (!IsShown(section) || PositionOf(section) != position) {
                continue;
            }
            switch (section) {
                case kSettings:
                    DrawSettingsSection(shown, canvas, rect);
                    break;
                case kStats:
                    DrawStatsSection(shown, canvas, rect);
                    break;
                case kGraph:
                    DrawGraphSection(shown, canvas, rect);
                    break;
                // Only kTrades is left for this case.
                default:
                    DrawTradesSection(shown, canvas, rect);
                    break;
            }
        }
    }
}

int Auto_Pilot_DLG_Print::LineHeight(plat::GdiCanvas& canvas) const {
    // "$g" spans both ascender and descender, giving a full line height.
    return canvas.GetTextExtent("$g").cy;
}

bool Auto_Pilot_DLG_Print::CheckPageBreak(RECT& rect, int height) {
    // The preview never breaks, and rows past its bottom are still drawn. On paper a row fits
    // while its bottom stays at or above m_page.bottom.
    if (!m_printer || rect.top + height <= m_page.bottom) {
        return false;
    }
    m_printer->newPage();
    ++m_pages;
    // Only the top is reset; the left and right edges carry on to the new page.
    rect.top = m_page.top;
    return true;
}

void Auto_Pilot_DLG_Print::DrawTitleRow(plat::GdiCanvas& canvas, RECT& rect, int section, const char* title) {
    const int h = LineHeight(canvas);
    CheckPageBreak(rect, h);
    canvas.TextOut(rect.left, rect.top, title);
    // Arrows are drawn only in the preview; printing leaves m_arrows untouched.
    if (!m_printer) {
        const int position = PositionOf(section);
        const auto square = [&](int right) { return RECT{right - h, rect.top, right, rect.top + h}; };
        RECT& upArrow = m_arrows[Arrow(section, true)];
        RECT& downArrow = m_arrows[Arrow(section, false)];
        upArrow = downArrow = RECT{0, 0, 0, 0};
        // Which arrows a title gets depends on its position among all four sections, not among the
        // shown ones. Position 0 gets only a down arrow and the last position only an up arrow.
        // The others get both, with down 2 pixels left of up. Each arrow is an h-by-h square
        // ending at the row's right edge.
        if (position == 0) {
            downArrow = square(rect.right);
        } else if (position == kSections - 1) {
            upArrow = square(rect.right);
        } else {
            upArrow = square(rect.right);
            downArrow = square(upArrow.left - 2);
        }
        // The stock null brush leaves the triangles unfilled, so only their outlines are drawn;
        // the old brush is put back after the loop.
        const plat::GdiBrush oldBrush = canvas.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
        for (const bool up : {true, false}) {
            const RECT& box = up ? upArrow : downArrow;
            // A zero-width box means that arrow is absent at this position.
            if (box.right == box.left) {
                continue;
            }
            // The box is inset 2 pixels at the sides and 3 at top and bottom. The up triangle's
            // tip is at the top middle and the down triangle's at the bottom middle.
            const RECT in{box.left + 2, box.top + 3, box.right - 2, box.bottom - 3};
            const int middle = (in.left + in.right) / 2;
            const std::array<POINT, 3> triangle =
                up ? std::array<POINT, 3>{POINT{middle, in.top}, POINT{in.right, in.bottom},
                                          POINT{in.left, in.bottom}}
                   : std::array<POINT, 3>{POINT{middle, in.bottom}, POINT{in.right, in.top},
                                          POINT{in.left, in.top}};
            canvas.Polygon(triangle);
        }
        canvas.SelectBrush(oldBrush);
    }
    // Underline along the title row's last pixel row.
    canvas.MoveTo(rect.left, rect.top + h - 1);
    canvas.LineTo(rect.right, rect.top + h - 1);
    rect.top += h;
}

void Auto_Pilot_DLG_Print::DrawTextRows(plat::GdiCanvas& canvas, RECT& rect,
                                        const std::vector<std::string>& rows) {
    const int h = LineHeight(canvas);
    for (const std::string& row : rows) {
        CheckPageBreak(rect, h);
        canvas.TextOut(rect.left, rect.top, row);
        rect.top += h;
    }
    // A fixed 4-pixel gap after the section, not multiplied by m_scale.
    rect.top += 4;
}

void Auto_Pilot_DLG_Print::DrawSettingsSection(const apwindows::ChartSeries& shown, plat::GdiCanvas& canvas,
                                               RECT& rect) {
    DrawTitleRow(canvas, rect, kSettings, "Settings");
    const std::string description = autopilot::Describe(*shown.engine, true);
    const autopilot::Auto_Pilot_Strategy& strategy = shown.engine->Strategy();
    std::vector<std::string> rows;
    const std::size_t system = description.find("System");
    // Everything before "System"; when "System" is absent, find gives npos and the whole
    // description becomes this row.
    rows.push_back(description.substr(0, system));
    rows.push_back(Segment(description, "System"));
    rows.push_back(Segment(description, "Entry Strategy"));
    // Stop, limit, time and condition rows appear only when the strategy uses them.
    if (strategy.stop) {
        rows.push_back(Segment(description, "Stop Style"));
    }
    if (strategy.limit) {
        rows.push_back(Segment(description, "Limit Style"));
    }
    // Exactly one of the two exit labels, chosen by remainIn.
    rows.push_back(Segment(description, strategy.remainIn ? "Don't Exit" : "Exit On Signals"));
    if (strategy.useTime) {
        rows.push_back(Segment(description, "Time Restraints"));
    }
    rows.push_back(Segment(description, "Indicator"));
    if (strategy.useCondition) {
        rows.push_back(Segment(description, "Conditional"));
    }
    DrawTextRows(canvas, rect, rows);
}

void Auto_Pilot_DLG_Print::DrawStatsSection(const apwindows::ChartSeries& shown, plat::GdiCanvas& canvas,
                                            RECT& rect) {
    DrawTitleRow(canvas, rect, kStats, "Stats");
    DrawTextRows(canvas, rect,
                 apwindows::PrintStatsRows(apwindows::StatisticsOf(shown), shown.engine->initialBalance));
}

void Auto_Pilot_DLG_Print::DrawGraphSection(const apwindows::ChartSeries& shown, plat::GdiCanvas& canvas,
                                            RECT& rect) {
    DrawTitleRow(canvas, rect, kGraph, "Graph");
    // After a 2-pixel gap, the page-break check covers the whole graph height, so the graph is
    // never split across pages.
    const int height = kGraphHeight * m_scale;
    rect.top += 2;
    CheckPageBreak(rect, height);
    const RECT graph{rect.left, rect.top, rect.right, rect.top + height};
    apwindows::ResultsGraphLook look;
    // The paper look is used only while printing.
    look.paper = m_printer != nullptr;
    look.scale = m_scale;
    apwindows::DrawResultsGraph(canvas, graph, *shown.chart, shown.engine->Strategy().system,
                                apwindows::ResultRecordsOf(shown), look);
    // The section ends 4 pixels below the graph.
    rect.top = graph.bottom + 4;
}

void Auto_Pilot_DLG_Print::DrawTradesSection(const apwindows::ChartSeries& shown, plat::GdiCanvas& canvas,
                                             RECT& rect) {
    const CChart& chart = *shown.chart;
    DrawTitleRow(canvas, rect, kTrades, "Trades");
    const int h = LineHeight(canvas);
    const auto& columns = apwindows::PrintColumnLayouts();
    // Cells sit side by side, each as wide as its layout width times m_scale, with a 1-pixel gap.
    // For example, widths 60 and 80 at scale 1 give cells [0,60) and [61,140).
    const auto drawRow = [&](const std::function<std::string(int)>& cell) {
        CheckPageBreak(rect, h);
        int left = rect.left;
        int end = 0;
        for (int column = 0; column < apwindows::kTradeColumns; ++column) {
            end += columns[static_cast<std::size_t>(column)].width * m_scale;
            RECT place{left, rect.top, end, rect.top + h};
            canvas.DrawText(cell(column), place, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            left = end + 1;
        }
        rect.top += h;
    };
    // First row: the column titles.
    drawRow([&](int column) { return std::string(columns[static_cast<std::size_t>(column)].title); });
    shown.engine->GetResultRecord(chart.GetChartId(), 0);
    const std::vector<Auto_Pilot_Trade>& trades = shown.engine->GetTrades();
    const double fee = shown.engine->GetFeePerSide();
    // Trades are listed from the last one stored back to the first.
    for (auto trade = trades.rbegin(); trade != trades.rend(); ++trade) {
        // A margin-call row prints one fixed line instead of the trade's cells.
        if (trade->IsMarginCallRow()) {
            CheckPageBreak(rect, h);
            canvas.TextOut(rect.left, rect.top, "No More Money in Account!");
            rect.top += h;
            continue;
        }
        drawRow([&](int column) {
            return apwindows::PrintTradeCell(*trade, column, fee, chart.GetPriceDecimals());
        });
    }
    rect.top += 4;
}
