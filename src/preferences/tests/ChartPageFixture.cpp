/*
 * Implements the chart page fixture. The constructor makes sure the process-wide named colour
 * table exists and registers the picker controls. Build takes ownership of a page and turns it
 * into a sized, shown window, and the chart helpers match those of the actions test.
 * ExpectEveryBindingRoundTrips drives every binding in the page definition through a change, its
 * notification and a reload, so a binding that writes to one place and loads from another fails.
 */
#include "preferences/tests/ChartPageFixture.h"

#include <algorithm>

#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "platform/gui/ComboBoxControl.h"
#include "preferences/PreferencePage.h"
#include "ui/ColorPicker.h"
#include "ui/LinePicker.h"
#include "ui/PickerControls.h"

namespace chart_page_test {

PageFixture::PageFixture(int connType) : DocumentFixture(connType) {
    auto& objects = foundation::ProgramObjects::Instance();
    // ProgramObjects holds one instance for the whole process, so the table is added only if an
    // earlier fixture has not already added it.
    if (!objects.Find<NamedColorTable>()) {
        objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
    }
    RegisterPickerControls();
}

// The page is destroyed inside this body, before the page services and the base document fixture
// it was built on.
PageFixture::~PageFixture() {
    m_page.reset();
}

void PageFixture::Build(std::unique_ptr<prefs::PrefsPage> page) {
    m_page = std::move(page);
    // A null parent makes the page a top-level window; it is sized and shown before any test
    // touches its controls.
    m_page->Create(nullptr);
    m_page->resize(300, 500);
    m_page->show();
}

std::shared_ptr<CChart> PageFixture::OpenActive(const std::string& symbol, int mode) {
    std::shared_ptr<CChart> chart = Open(symbol, mode);
    m_document->SetActiveChart(chart->GetChartId(), true);
    return chart;
}

void PageFixture::DrawLists(CChart& chart) {
    for (int layer = 0; layer < kChartLayerCount; ++layer) {
        chart.GetLayerCaches().Validate(static_cast<ChartLayer>(layer));
    }
}

bool PageFixture::IsListCurrent(CChart& chart, ChartLayer layer) {
    return chart.GetLayerCaches().IsValid(layer);
}

bool PageFixture::Rendered(const CChart& chart) const {
    return std::ranges::count(m_view.rendered, chart.GetChartId()) > 0;
}

void PageFixture::ExpectEveryBindingRoundTrips(prefs::PreferencePage& page,
                                               const std::function<void()>& load) {
    using prefs::Role;
    for (const prefs::Binding& binding : page.Definition().bindings) {
        const int id = binding.control;
        SCOPED_TRACE("control " + std::to_string(id));
        // Run before each binding so that every binding starts from the chart's stored values, not
        // from the previous binding's change.
        load();
        const auto notify = [&](plat::Notify code) { page.Sequence().OnNotify(id, code); };
        switch (binding.role) {
            case Role::Check: {
                // The given state is always the opposite of the shown one; an indeterminate box is
                // given checked.
                const UINT given = page.IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
                page.CheckDlgButton(id, given);
                notify(BN_CLICKED);
                load();
                EXPECT_EQ(page.IsDlgButtonChecked(id), given);
                break;
            }
            case Role::List:
            case Role::FontFace:
            case Role::FontSize: {
                plat::ComboBoxControl& list = page.Combo(id);
                // Index 1, or 0 when 1 is already selected, so the list needs at least two entries
                // for GetLBText and the change to work.
                const int given = list.GetCurSel() == 1 ? 0 : 1;
                const std::string text = list.GetLBText(given);
                list.SetCurSel(given);
                notify(CBN_SELCHANGE);
                load();
                // A size is checked by the text shown after the reload; the other lists are
                // checked by their index.
                if (binding.role == Role::FontSize) {
                    EXPECT_EQ(page.GetDlgItemText(id), text);
                } else {
                    EXPECT_EQ(list.GetCurSel(), given);
                }
                break;
            }
            case Role::Color: {
                auto& picker = page.Item<ColorPickerCB>(id);
                // Two arbitrary distinct colours; whichever one the picker is not showing is
                // given.
                const COLORREF given = picker.GetSelectedColor() == 0x123456 ? 0x654321 : 0x123456;
                picker.SelectColor(given);
                notify(CBN_SELCHANGE);
                load();
                EXPECT_EQ(picker.GetSelectedColor(), given);
                break;
            }
            case Role::Style: {
                auto& picker = page.Item<LineStyleCombo>(id);
                const int given = picker.GetSelectedStyle() == PS_DASH ? PS_DOT : PS_DASH;
                picker.SelectStyle(given);
                notify(CBN_SELCHANGE);
                load();
                EXPECT_EQ(picker.GetSelectedStyle(), given);
                break;
            }
            case Role::Width: {
                auto& picker = page.Item<LineThickCombo>(id);
                const int given = picker.GetSelectedWidth() == 3 ? 4 : 3;
                picker.SelectWidth(given);
                notify(CBN_SELCHANGE);
                load();
                EXPECT_EQ(picker.GetSelectedWidth(), given);
                break;
            }
            default:
                // A role added without a case here fails the test instead of passing unchecked.
                ADD_FAILURE() << "no round trip for the role";
                break;
        }
    }
}

}  // namespace chart_page_test
