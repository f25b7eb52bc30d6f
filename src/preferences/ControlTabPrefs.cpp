/*
 * Hosts the preferences tab: a child dialog with restore, save and apply buttons above a stack of
 * preference pages. The constructor makes one page per index through a maker (MakePrefsPage when
 * none is given). OnInitDialog creates their windows in the order PrefsPagesInCreationOrder gives,
 * and the destructor frees them in reverse. m_current names the page that the buttons, the load
 * step and show/hide act on. ShowToolPage and ShowOverlayPage pick it, and ShowPage makes only
 * that page visible, sets the apply button's caption and loads the page. On each resize the pages
 * are laid out below the apply button.
 */
#include "preferences/ControlTabPrefs.h"

#include <stdexcept>
#include <string>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/DebugTrace.h"
#include "foundation/SplashSteps.h"
#include "foundation/UpdateHints.h"
#include "panelpage/TabKinds.h"
#include "platform/Services.h"
#include "preferences/PrefsPage.h"
#include "ui/PickerControls.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"

namespace {

using plat::Control;

// Positions and sizes are in dialog units of the template's 8-point font.
constexpr plat::DialogItem kPrefsItems[] = {
    {IDC_PREFS_FACTORY_DEFAULT, Control::PushButton, "KOV Default", {63, 4, 47, 12}},
    {IDC_PREFS_MY_DEFAULT, Control::PushButton, "My Default", {112, 4, 47, 12}},
    {-1, Control::Static, "Restore Settings:", {4, 7, 56, 8}},
    {IDC_PREFS_SAVE_MY_DEFAULT, Control::PushButton, "Save As My Default", {83, 18, 76, 12}},
    {IDC_PREFS_APPLY_ALL, Control::PushButton, "Apply To All Charts", {4, 18, 78, 12}},
};
constexpr plat::DialogTemplate kPrefsTemplate{
    IDD_CONTROL_PREFS, "", {164, 167}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kPrefsItems};

// The type of the indicator selected on the session's active chart; -1 for none.
int SelectedIndicatorType(const Session& session) {
    // No active document, or no active chart (id below 0), answers -1.
    KOVDoc* document = session.ActiveDocument();
    if (!document || document->GetActiveChartId() < 0) {
        return -1;
    }
    const std::shared_ptr<CChart> chart = document->GetActiveChart();
    const IndicatorPane* pane = chart ? chart->GetPane(chart->GetActivePane()) : nullptr;
    const PaneIndicator* entry = pane ? pane->GetIndicator(pane->GetActiveEntry()) : nullptr;
    return entry ? entry->type : -1;
}

}  // namespace

ControlTabPrefs::ControlTabPrefs(Session& session, PageMaker maker, QWidget* parent)
    : ControlPage(session, kPrefsTemplate, parent), m_services(session) {
    // The pages place the pickers by name.
    RegisterPickerControls();
    // An empty maker falls back to the standard page factory.
    if (!maker) {
        maker = prefs::MakePrefsPage;
    }
    for (int index = 0; index < prefs::kPrefsPageCount; ++index) {
        m_pages[static_cast<std::size_t>(index)] = maker(index, m_services);
    }
    AddMessageMap<ControlTabPrefs>({
        {IDC_PREFS_FACTORY_DEFAULT, BN_CLICKED, &ControlTabPrefs::OnFactoryDefault},
        {IDC_PREFS_MY_DEFAULT, BN_CLICKED, &ControlTabPrefs::OnMyDefault},
        {IDC_PREFS_SAVE_MY_DEFAULT, BN_CLICKED, &ControlTabPrefs::OnSaveAsMyDefault},
        {IDC_PREFS_APPLY_ALL, BN_CLICKED, &ControlTabPrefs::OnApplyToAllCharts},
    });
}

ControlTabPrefs::~ControlTabPrefs() {
    // The pages go before the tab, the last made first.
    const auto order = prefs::PrefsPagesInCreationOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        m_pages[static_cast<std::size_t>(it->index)].reset();
    }
}

// Out-of-range indexes answer null, so every handler does nothing while m_current names no page.
prefs::PrefsPage* ControlTabPrefs::Page(int index) const {
    if (index < 0 || index >= prefs::kPrefsPageCount) {
        return nullptr;
    }
    return m_pages[static_cast<std::size_t>(index)].get();
}

bool ControlTabPrefs::OnInitDialog() {
    ControlPage::OnInitDialog();
    foundation::SendSplashStep(2, "Creating the preferences");
    foundation::SendSplashStep(18, "Creating the preference pages");
    // Each page is created and then hidden. A null page or an exception from Create shows the
    // page's failure text and throws, so OnInitDialog never returns with a page missing. A splash
    // step is sent after each page.
    for (const prefs::PrefsPageEntry& entry : prefs::PrefsPagesInCreationOrder()) {
        prefs::PrefsPage* page = Page(entry.index);
        bool made = page != nullptr;
        if (made) {
            try {
                page->Create(this);
                page->hide();
            } catch (const std::exception& error) {
                DebugTrace("Preference page %d not created: %s\n", entry.index, error.what());
                made = false;
            }
        }
        if (!made) {
            plat::Services::GetPrompter().MessageBox(std::string(entry.failureText),
                                                     "Failure to create dialog", MB_OK);
            // The panel reports the tab as not made and stops.
            throw std::runtime_error("the preference pages could not be made");
        }
        foundation::SendSplashStep(entry.splashStep, "Creating the preference pages");
    }
    return true;
}

void ControlTabPrefs::RunStep(const PanelStep& step) {
    // Actions not listed are ignored.
    switch (step.action) {
        case PageAction::LoadPrefsPage:
            LoadPage(step.value);
            break;
        case PageAction::ShowToolPage:
            ShowToolPage(step.value);
            break;
        case PageAction::ShowOverlayPage:
            ShowOverlayPage(step.value);
            break;
        case PageAction::SelectOverlayPage:
            SelectOverlayPage(step.value);
            break;
        case PageAction::ApplyToAllCharts:
            OnApplyToAllCharts();
            break;
        default:
            break;
    }
}

void ControlTabPrefs::AfterShow() {
    if (prefs::PrefsPage* page = Page(m_current)) {
        page->raise();
        page->show();
    }
}

void ControlTabPrefs::BeforeHide() {
    if (prefs::PrefsPage* page = Page(m_current)) {
        page->hide();
    }
}

void ControlTabPrefs::ShowToolPage(int code) {
    m_current = prefs::PageIndexOfToolCode(code);
    // The code is passed to the page as -27 − code: code 3 loads with -30.
    ShowPage(m_current, -27 - code);
}

void ControlTabPrefs::ShowOverlayPage(int value) {
    // kSelectNothing shows the chart page and kSelectTimeZones the time-zone page. Any other value
    // shows the overlays page.
    m_current = value == kSelectNothing     ? prefs::kChartPage
                : value == kSelectTimeZones ? prefs::kTZonePage
                                            : prefs::kOverlaysPage;
    ShowPage(m_current, value);
}

// The caller sets m_current to index first, because LoadPage at the end loads Page(m_current), not
// index. An index with no page hides every page and keeps the button caption.
void ControlTabPrefs::ShowPage(int index, int argument) {
    for (int i = 0; i < prefs::kPrefsPageCount; ++i) {
        if (prefs::PrefsPage* page = Page(i)) {
            page->setVisible(i == index);
        }
    }
    if (prefs::PrefsPage* page = Page(index)) {
        page->raise();
        std::string_view caption = prefs::PrefsPageEntryOf(index).caption;
        if (index == prefs::kIndicatorsPage) {
            caption = prefs::IndicatorApplyCaption(SelectedIndicatorType(m_session));
        } else if (index == prefs::kOverlaysPage) {
            caption = prefs::OverlayApplyCaption(argument);
        }
        SetDlgItemText(IDC_PREFS_APPLY_ALL, caption);
    }
    LoadPage(argument);
}

void ControlTabPrefs::LoadPage(int argument) {
    if (prefs::PrefsPage* page = Page(m_current)) {
        page->LoadPage(argument);
    }
}

void ControlTabPrefs::OnSaveAsMyDefault() {
    if (prefs::PrefsPage* page = Page(m_current)) {
        page->SaveAsMyDefault();
    }
}

void ControlTabPrefs::OnMyDefault() {
    if (prefs::PrefsPage* page = Page(m_current)) {
        page->RestoreMyDefault();
    }
}

void ControlTabPrefs::OnFactoryDefault() {
    if (prefs::PrefsPage* page = Page(m_current)) {
        page->RestoreFactoryDefault();
    }
}

void ControlTabPrefs::OnApplyToAllCharts() {
    if (prefs::PrefsPage* page = Page(m_current)) {
        page->ApplyToAllCharts();
    }
}

void ControlTabPrefs::OnSize(UINT sizeType, int cx, int cy) {
    ControlPage::OnSize(sizeType, cx, cy);
    LayOutPages(cx, cy);
}

void ControlTabPrefs::LayOutPages(int cx, int cy) {
    const QWidget* button = GetDlgItem(IDC_PREFS_APPLY_ALL);
    if (!button) {
        return;
    }
    // The pages start 5 pixels below the bottom edge of the apply button, in this dialog's
    // coordinates.
    const int top = button->mapTo(this, QPoint(0, button->height())).y() + 5;
    for (const prefs::PrefsPageEntry& entry : prefs::PrefsPagesInCreationOrder()) {
        prefs::PrefsPage* page = Page(entry.index);
        // Pages not made, or whose window was not created, are skipped.
        if (!page || !page->GetSafeHwnd()) {
            continue;
        }
        if (entry.index == prefs::kIndicatorsPage) {
            // The pane lists of the current chart are rebuilt at the new size.
            if (KOVDoc* document = m_session.ActiveDocument()) {
                // The redraw flag is raised around the pane-list invalidation and lowered after
                // it.
                document->SetRedrawFlag(nullptr, true);
                if (const std::shared_ptr<CChart> chart =
                        document->GetActiveChartId() >= 0 ? document->GetActiveChart() : nullptr) {
                    chart->InvalidateAllPaneLists();
                }
                document->SetRedrawFlag(nullptr, false);
            }
        }
        // Width and height are kept at least 1, even when the tab is shorter than the button area.
        page->setGeometry(0, top, std::max(1, cx), std::max(1, cy - top));
    }
}
