/*
 * Hosts per-type settings pages under a bold title group box, in two forms. The Indicators page
 * makes an IndicatorPage for a type the first time it is needed and keeps it. The Overlays page
 * makes its 14 overlay pages and their hooks in its constructor and creates their windows in
 * OnInitDialog. Each host keeps at most one child page visible, places every child inside the
 * title box on resize, and passes Save As My Default, Apply To All and the two restores to the
 * page shown. Loading reads the session's active document and its active chart; without either, a
 * load does nothing.
 */
#include "preferences/ControlTabPrefsIndicator.h"

#include <QFontMetrics>
#include <QWidget>
#include <string>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/DebugTrace.h"
#include "foundation/SplashSteps.h"
#include "platform/Services.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/OverlayPageHooks.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"

namespace prefs {

namespace {

using plat::Control;
using plat::Style;

// The group box that both hosts use as the title line and as the area their child pages fill.
constexpr int IDC_PREFS_TITLE = 1035;
constexpr int IDC_INDICATORS_HELP = 1523;

constexpr plat::DialogItem kIndicatorsItems[] = {
    {IDC_PREFS_TITLE, Control::GroupBox, "", {0, 14, 164, 162}},
    {IDC_INDICATORS_HELP, Control::PushButton, "Help", {118, 0, 44, 12}},
};
constexpr plat::DialogTemplate kIndicatorsTemplate{
    1134, "", {164, 176}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kIndicatorsItems};

// The titles of the indicator types 0 to 28 (the pane shows them above the page).
constexpr std::string_view kIndicatorTitles[] = {
    "Average True Range",
    "Williams' Accumulation / Distribution",
    "Commodity Channel Index",
    "Chaikin Money Flow",
    "Directional Movement Index",
    "Gator Oscillator",
    "Historic Volatility",
    "Know Sure Thing",
    "MA Convergence / Divergence",
    "Money Flow Index",
    "Momentum",
    "% Price Oscillator",
    "% Volume Oscillator",
    "On Balance Volume",
    "Williams' %R",
    "Rate Of Change",
    "Relative Strength Index",
    "Stochastic Relative Strength Index",
    "Fast Stochastic",
    "Slow Stochastic",
    "TRIX",
    "Ultimate Indicator",
    "Volume",
    "%B",
    "Bollinger's Bandwidth",
    "Ribbon",
    "Seasonals",
    "Market Probablility",
    "Commitment of Traders",
};

constexpr int IDC_OVERLAYS_HELP = 1536;
constexpr plat::DialogItem kOverlaysItems[] = {
    {IDC_PREFS_TITLE, Control::GroupBox, "", {0, 14, 164, 193}},
    {IDC_OVERLAYS_HELP, Control::PushButton, "Help", {118, 0, 44, 12}},
};
constexpr plat::DialogTemplate kOverlaysTemplate{
    1208, "", {164, 207}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kOverlaysItems};

// The code keys both m_pages and m_hooks; the title goes on the group box; failureText is the
// message shown when the page's window cannot be created.
struct OverlayEntry {
    int code;
    std::string_view title;
    std::string_view failureText;
};
// Listed in ascending code order, 29 to 42; the creation loop, its splash steps and ShowCode all
// walk this order.
constexpr OverlayEntry kOverlays[] = {
    {29, "Bollinger Bands", "Bollinger Bands Settings Dialog"},
    {30, "Donchian Channels", "Donchian Channel Settings Dialog"},
    {31, "Moving Average Lines", "Moving Aves Settings Dialog"},
    {32, "Wilder's Parabolic Time/Price", "Parabolic SAR Settings Dialog"},
    {33, "Pivot Points", "Pivot Points Settings Dialog"},
    {34, "10x8 and 3x3 Moving Average Convergence", "Mac Settings Dialog"},
    {35, "Zig Zag", "Zig Zag Settings Dialog"},
    {36, "Alligator", "Alligator Settings Dialog"},
    {37, "Keltner Bands", "Keltner Bands Settings Dialog"},
    {38, "Torvane -- Red, Green, Blue Light", "Red Light, Green Light Settings Dialog"},
    {39, "Advantage Lines", "Advantage Lines Settings Dialog"},
    {40, "Historical Averages", "Historical Averages Settings Dialog"},
    {41, "Ribbon", "Ribbon Settings Dialog"},
    {42, "Atr Stop", "ATR Stop Settings Dialog"},
};

// The page area inside the title box.
void PlaceInBox(const plat::Dialog& host, QWidget& page) {
    // Without the title box the page keeps the geometry it already has.
    const QWidget* box = host.GetDlgItem(IDC_PREFS_TITLE);
    if (!box) {
        return;
    }
    // The box's rectangle in host coordinates, inset 3 on the left, right and bottom and 13 at the
    // top, below the title text: a box at (0,20) sized 300x250 gives a page at (3,33) sized
    // 294x234.
    const QRect area = QRect(box->mapTo(&host, QPoint(0, 0)), box->size()).adjusted(3, 13, -3, -3);
    page.setGeometry(area);
}

// The title over the page: the page's face in bold, 12 pixels from the top of
// its ascent to the bottom of its descent.
QFont TitleFont(QFont font) {
    constexpr int kTitleHeight = 12;
    font.setBold(true);
    int pixels = kTitleHeight;
    font.setPixelSize(pixels);
    // Shrinks one pixel at a time until the line height fits, stopping at 1: if 12 px gives a
    // height of 15 and 10 px gives 12, the loop ends at 10.
    while (pixels > 1 && QFontMetrics(font).height() > kTitleHeight) {
        font.setPixelSize(--pixels);
    }
    return font;
}

std::shared_ptr<CChart> ActiveChart(KOVDoc& document) {
    // A negative active chart id means no chart is active, so null is returned without asking the
    // document for a chart.
    return document.GetActiveChartId() >= 0 ? document.GetActiveChart() : nullptr;
}

}  // namespace

// --- The Indicators page.

ControlTabPrefsIndicator::ControlTabPrefsIndicator(DocumentPageServices& services, QWidget* parent)
    : PrefsPage(kIndicatorsTemplate, parent), m_services(services) {
    AddMessageMap<ControlTabPrefsIndicator>({
        {IDC_INDICATORS_HELP, BN_CLICKED, &ControlTabPrefsIndicator::OnHelp},
    });
}

ControlTabPrefsIndicator::~ControlTabPrefsIndicator() = default;

bool ControlTabPrefsIndicator::OnInitDialog() {
    // The base runs first so that the title item exists before its font is changed.
    PrefsPage::OnInitDialog();
    if (QWidget* title = GetDlgItem(IDC_PREFS_TITLE)) {
        title->setFont(TitleFont(title->font()));
    }
    // Only the splash step is reported here; the indicator pages are made later, by PageFor.
    foundation::SendSplashStep(3, "Creating the indicator pages");
    return true;
}

IndicatorPage* ControlTabPrefsIndicator::PageOf(int type) const {
    // Looks up only; it never creates a page.
    const auto found = m_pages.find(type);
    return found == m_pages.end() ? nullptr : found->second.get();
}

IndicatorPage* ControlTabPrefsIndicator::PageFor(int type) {
    if (IndicatorPage* page = PageOf(type)) {
        return page;
    }
    // A type with no definition gets no page, and LoadPage then shows its title alone.
    const PageDefinition* definition = IndicatorPageDefinitionOf(type);
    if (!definition) {
        return nullptr;
    }
    auto page = std::make_unique<IndicatorPage>(*definition, m_services);
    // On a failed Create the page is discarded and nothing is stored, so the next call for the
    // same type tries again and shows the message again.
    try {
        page->Create(this);
    } catch (const std::exception& error) {
        DebugTrace("Indicator page %d not created: %s\n", type, error.what());
        plat::Services::GetPrompter().MessageBox(std::string(definition->failureText),
                                                 "Failure to create dialog", MB_OK);
        return nullptr;
    }
    IndicatorPage* made = page.get();
    // Cached only after its window exists, so every page in m_pages has been created.
    m_pages[type] = std::move(page);
    return made;
}

void ControlTabPrefsIndicator::LoadPage(int pane) {
    KOVDoc* document = m_services.ActiveDocument();
    if (!document) {
        return;
    }
    const std::shared_ptr<CChart> chart = ActiveChart(*document);
    // The pane argument only has to name an existing pane; the entry shown is always the active
    // entry of the chart's active pane.
    if (!chart || pane < 0 || !chart->GetPane(pane)) {
        return;
    }
    const IndicatorPane* active = chart->GetPane(chart->GetActivePane());
    const PaneIndicator* entry = active ? active->GetIndicator(active->GetActiveEntry()) : nullptr;
    // With no active entry, every page is hidden and the title cleared, while m_type keeps its
    // previous value.
    if (!entry) {
        ShowType(-1);
        return;
    }
    // The load from the indicator runs with the document's redraw flag set, and the flag is
    // cleared afterwards.
    document->SetRedrawFlag(nullptr, true);
    m_type = entry->type;
    IndicatorPage* page = PageFor(m_type);
    if (page) {
        // The chart id is passed unsigned, as the page stores key charts.
        page->LoadFromIndicator(static_cast<std::uint32_t>(chart->GetChartId()), entry);
    }
    document->SetRedrawFlag(nullptr, false);
    // Runs after PageFor so that a page made just now is also placed inside the box.
    LayOutPages();
    // A type without a page of its own shows its title alone.
    ShowType(m_type);
}

void ControlTabPrefsIndicator::ShowType(int type) {
    // Every cached page is hidden except the one of the type, so -1 hides them all.
    for (const auto& [pageType, page] : m_pages) {
        page->setVisible(pageType == type);
    }
    // Titles exist only for types 0 to 28, the size of kIndicatorTitles; -1 and any other type get
    // an empty title.
    const bool titled = type >= 0 && type < static_cast<int>(std::size(kIndicatorTitles));
    SetDlgItemText(IDC_PREFS_TITLE, titled ? kIndicatorTitles[type] : std::string_view());
    if (IndicatorPage* page = PageOf(type)) {
        page->raise();
    }
}

void ControlTabPrefsIndicator::LayOutPages() {
    for (const auto& [pageType, page] : m_pages) {
        PlaceInBox(*this, *page);
    }
}

void ControlTabPrefsIndicator::OnSize(UINT sizeType, int cx, int cy) {
    PrefsPage::OnSize(sizeType, cx, cy);
    if (QWidget* box = GetDlgItem(IDC_PREFS_TITLE)) {
        // Fills the box from its position to the right edge and to 2 pixels above the bottom, at
        // least 1 each way: cx 400 and cy 300 with the box at (0,20) give 400x278.
        box->resize(std::max(1, cx - box->x()), std::max(1, cy - box->y() - 2));
    }
    LayOutPages();
}

void ControlTabPrefsIndicator::OnHelp() {
    if (KOVDoc* document = m_services.ActiveDocument()) {
        // Types 0 to 24 map to topic 140 plus the type, so type 3 gives 143; every other type, -1
        // included, gives 139.
        document->ShowHelpTopic(m_type >= 0 && m_type <= 24 ? 140 + m_type : 139);
    }
}

void ControlTabPrefsIndicator::SaveAsMyDefault() {
    // When the shown type has no page, the four actions do nothing.
    if (IndicatorPage* page = PageOf(m_type)) {
        page->SaveAsMyDefault();
    }
}

void ControlTabPrefsIndicator::ApplyToAllCharts() {
    if (IndicatorPage* page = PageOf(m_type)) {
        page->ApplyToAllCharts();
    }
}

void ControlTabPrefsIndicator::RestoreMyDefault() {
    if (IndicatorPage* page = PageOf(m_type)) {
        page->RestoreMyDefault();
    }
}

void ControlTabPrefsIndicator::RestoreFactoryDefault() {
    if (IndicatorPage* page = PageOf(m_type)) {
        page->RestoreFactoryDefault();
    }
}

// --- The Overlays page.

ControlTabPrefsOverlays::ControlTabPrefsOverlays(DocumentPageServices& services, QWidget* parent)
    : PrefsPage(kOverlaysTemplate, parent), m_services(services) {
    AddMessageMap<ControlTabPrefsOverlays>({
        {IDC_OVERLAYS_HELP, BN_CLICKED, &ControlTabPrefsOverlays::OnHelp},
    });
    for (const OverlayEntry& overlay : kOverlays) {
        // The hooks are made first and owned by m_hooks, and the page gets only a raw pointer;
        // m_hooks is declared before m_pages, so it is destroyed after them.
        std::unique_ptr<PageHooks>& hooks = m_hooks[overlay.code];
        hooks = MakeOverlayPageHooks(overlay.code, m_services);
        // Only the page objects are built here; their windows are created in OnInitDialog.
        m_pages[overlay.code] =
            std::make_unique<OverlayPage>(*OverlayPageDefinitionOf(overlay.code), m_services, hooks.get());
    }
}

ControlTabPrefsOverlays::~ControlTabPrefsOverlays() {
    // In reverse code order, as they were made in code order.
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it) {
        it->second.reset();
    }
}

PrefsPage* ControlTabPrefsOverlays::PageOfCode(int code) const {
    const auto found = m_pages.find(code);
    return found == m_pages.end() ? nullptr : found->second.get();
}

bool ControlTabPrefsOverlays::OnInitDialog() {
    PrefsPage::OnInitDialog();
    if (const QWidget* box = GetDlgItem(IDC_PREFS_TITLE)) {
        // QRect's bottom is its last row, hence the +1: a box at y 20 that is 300 high gives 320.
        m_designedHeight = box->geometry().bottom() + 1;
    }
    foundation::SendSplashStep(4, "Creating the overlay pages");
    // Each page is created, then hidden, so a page appears only when ShowCode selects it.
    for (const OverlayEntry& overlay : kOverlays) {
        PrefsPage& page = *m_pages.at(overlay.code);
        try {
            page.Create(this);
            page.hide();
        } catch (const std::exception& error) {
            DebugTrace("Overlay page %d not created: %s\n", overlay.code, error.what());
            plat::Services::GetPrompter().MessageBox(std::string(overlay.failureText),
                                                     "Failure to create dialog", MB_OK);
            // The message is shown first, then the exception stops the tab's creation; pages
            // created before the failure stay created.
            throw std::runtime_error("the overlay pages could not be made");
        }
        // The step is the code minus 24: code 29 reports 5, 40 reports 16, and 41 reports 17 with
        // the final text; code 42 reports nothing.
        if (overlay.code <= 41) {
            foundation::SendSplashStep(overlay.code - 24, overlay.code < 41 ? "Creating the overlay pages"
                                                                            : "Overlay pages created");
        }
    }
    DebugTrace("ControlTabPrefsOverlays::Create returning %d\n", 1);
    return true;
}

void ControlTabPrefsOverlays::LoadPage(int code) {
    KOVDoc* document = m_services.ActiveDocument();
    if (!document) {
        return;
    }
    const std::shared_ptr<CChart> chart = ActiveChart(*document);
    if (!chart) {
        return;
    }
    // A negative code keeps m_code, so a reload shows the same overlay again.
    if (code >= 0) {
        m_code = code;
    }
    // Only an OverlayPage loads from the chart; while m_code is still -1 no page matches, and
    // ShowCode hides all pages under an empty title.
    if (auto* page = dynamic_cast<OverlayPage*>(PageOfCode(m_code))) {
        page->LoadFromChart(static_cast<std::uint32_t>(chart->GetChartId()));
    }
    ShowCode(m_code);
    // The chart's views are refreshed after every load, including one that found no page.
    document->RefreshChartViews(chart->GetChartId());
}

void ControlTabPrefsOverlays::ShowCode(int code) {
    std::string_view title;
    // The title stays empty when no entry has the code.
    for (const OverlayEntry& overlay : kOverlays) {
        m_pages.at(overlay.code)->setVisible(overlay.code == code);
        if (overlay.code == code) {
            title = overlay.title;
        }
    }
    SetDlgItemText(IDC_PREFS_TITLE, title);
    if (PrefsPage* page = PageOfCode(code)) {
        page->raise();
    }
}

void ControlTabPrefsOverlays::OnSize(UINT sizeType, int cx, int cy) {
    PrefsPage::OnSize(sizeType, cx, cy);
    QWidget* box = GetDlgItem(IDC_PREFS_TITLE);
    if (!box) {
        return;
    }
    // Only a height above the designed one stretches the box; a lower one leaves the box as the
    // template made it.
    if (cy > m_designedHeight) {
        box->resize(box->width(), std::max(1, cy - box->y() - 2));
        // The surface under the box is fixed at the template's size: it grows with it.
        if (QWidget* surface = box->parentWidget(); surface && surface != this) {
            // The surface keeps its width and only grows: 400 high with cy 450 becomes 450, but
            // with cy 350 it stays 400.
            surface->setFixedSize(surface->width(), std::max(surface->height(), cy));
        }
    }
    for (const auto& [code, page] : m_pages) {
        PlaceInBox(*this, *page);
    }
}

void ControlTabPrefsOverlays::OnHelp() {
    if (KOVDoc* document = m_services.ActiveDocument()) {
        // Codes 29 to 39 map to topic 152 plus the code, so 29 gives 181; every other code, -1
        // included, gives 180.
        document->ShowHelpTopic(m_code >= 29 && m_code <= 39 ? 152 + m_code : 180);
    }
}

void ControlTabPrefsOverlays::SaveAsMyDefault() {
    if (PrefsPage* page = PageOfCode(m_code)) {
        page->SaveAsMyDefault();
    }
}

void ControlTabPrefsOverlays::ApplyToAllCharts() {
    if (PrefsPage* page = PageOfCode(m_code)) {
        page->ApplyToAllCharts();
    }
}

void ControlTabPrefsOverlays::RestoreMyDefault() {
    if (PrefsPage* page = PageOfCode(m_code)) {
        page->RestoreMyDefault();
    }
    // Reloads the shown overlay from the active chart, so the page shows the values as they stand
    // after the restore.
    LoadPage(-1);
}

void ControlTabPrefsOverlays::RestoreFactoryDefault() {
    if (PrefsPage* page = PageOfCode(m_code)) {
        page->RestoreFactoryDefault();
    }
    LoadPage(-1);
}

}  // namespace prefs
