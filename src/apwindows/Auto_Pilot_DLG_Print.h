#pragma once

#include <QImage>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "apwindows/ActiveSeries.h"
#include "platform/WinTypes.h"
#include "platform/gui/Dialog.h"

class CChart;
class QPrinter;
class QMenu;
struct Session;

namespace plat {
class GdiCanvas;
}

inline constexpr int IDD_AP_PRINT = 1609;
inline constexpr int IDC_AP_PRINT_PREVIEW = 1955;
inline constexpr int IDC_AP_PRINT_AS_GRAPHIC = 1956;
inline constexpr int ID_AP_PRINT_SETTINGS = 34237;
inline constexpr int ID_AP_PRINT_STATS = 34238;
inline constexpr int ID_AP_PRINT_GRAPH = 34239;
inline constexpr int ID_AP_PRINT_TRADES = 34240;

// "Print Setup": a preview of the active chart's results report in four
// sections (settings, statistics, graph, trades) that the user hides, shows
// and reorders; OK prints it, or saves the preview as a picture when "Print
// as Graphic" is checked.
class Auto_Pilot_DLG_Print : public plat::Dialog {
public:
    enum Section { kSettings = 0, kStats = 1, kGraph = 2, kTrades = 3 };
    static constexpr int kSections = 4;

    explicit Auto_Pilot_DLG_Print(Session& session, QWidget* parent = nullptr);
    ~Auto_Pilot_DLG_Print() override;

    bool IsShown(int section) const { return m_shown[static_cast<std::size_t>(section)]; }
    int PositionOf(int section) const { return m_position[static_cast<std::size_t>(section)]; }
    void ToggleSection(int section);
    // Moves a section past the shown section above (up) or below it; false
    // when there is none.
    bool MoveSection(int section, bool up);
    // Where the section's arrow was drawn last, in preview coordinates; empty
    // when it was not drawn.
    RECT ArrowRect(int section, bool up) const { return m_arrows[Arrow(section, up)]; }

    // Draws the report of the chart into the preview's rectangle.
    void DrawPreview(plat::GdiCanvas& canvas, const RECT& rect, const std::shared_ptr<CChart>& chart);
    // The report on the printer, a page break where a row does not fit.
    void PrintTo(QPrinter& printer, const std::shared_ptr<CChart>& chart);
    // The pages the last printing took.
    int PrintedPages() const { return m_pages; }
    // The preview as the picture file saves it.
    QImage PreviewPicture() const;

    // The context menu as it opens now.
    std::unique_ptr<QMenu> MakeMenu();

    // The mouse on the preview, in preview coordinates.
    void PressAt(POINT point);
    void ReleaseAt(POINT point);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static std::size_t Arrow(int section, bool up) {
        return static_cast<std::size_t>(section * 2 + (up ? 0 : 1));
    }
    void ClearArrowRects();
    void PrintResults();
    void SaveAsImage();
    // The shown sections in position order from the rectangle's top.
    void DrawSections(plat::GdiCanvas& canvas, RECT rect, const apwindows::ChartSeries& shown);
    void DrawTitleRow(plat::GdiCanvas& canvas, RECT& rect, int section, const char* title);
    // A section's lines of text, one a row from the rectangle's top, then the gap below the section.
    void DrawTextRows(plat::GdiCanvas& canvas, RECT& rect, const std::vector<std::string>& rows);
    void DrawSettingsSection(const apwindows::ChartSeries& shown, plat::GdiCanvas& canvas, RECT& rect);
    void DrawStatsSection(const apwindows::ChartSeries& shown, plat::GdiCanvas& canvas, RECT& rect);
    void DrawGraphSection(const apwindows::ChartSeries& shown, plat::GdiCanvas& canvas, RECT& rect);
    void DrawTradesSection(const apwindows::ChartSeries& shown, plat::GdiCanvas& canvas, RECT& rect);
    // Before a row of that height at the rectangle's top: on the printer, a
    // new page when it does not fit (the row then starts at the page's top).
    bool CheckPageBreak(RECT& rect, int height);
    int LineHeight(plat::GdiCanvas& canvas) const;

    Session& m_session;
    std::array<bool, kSections> m_shown{true, true, true, true};
    std::array<int, kSections> m_position{0, 1, 2, 3};
    std::array<RECT, kSections * 2> m_arrows{};
    std::array<bool, kSections * 2> m_pressed{};
    int m_scale = 1;
    RECT m_page{0, 0, 0, 0};
    QPrinter* m_printer = nullptr;  // while printing
    int m_pages = 1;
};
