/*
 * Builds a preference page from its page definition. The definition's template makes the window, a
 * dialog surface wraps that window, and a page sequence runs over the definition, the surface, the
 * services and any hooks. Each control notification is passed on unchanged to that sequence.
 */
#include "preferences/PreferencePage.h"

#include <stdexcept>

#include "platform/gui/UpDownControl.h"
#include "ui/FontPicker.h"

namespace prefs {

namespace {

// Runs in the member initializer list before the base is built, so a definition without a template
// throws before any window exists.
const plat::DialogTemplate& TemplateOf(const PageDefinition& definition) {
    if (!definition.dialog) {
        throw std::invalid_argument("a preference page without a template");
    }
    return *definition.dialog;
}

}  // namespace

// m_surface is declared before m_sequence, so the surface is built first and the sequence gets a
// live reference to it. The map covers ids 1 through 0xFFFF for each listed code.
PreferencePage::PreferencePage(const PageDefinition& definition, PageServices& services, PageHooks* hooks,
                               QWidget* parent)
    : PrefsPage(TemplateOf(definition), parent),
      m_surface(*this),
      m_sequence(definition, m_surface, services, hooks) {
    // Every control reports into the sequence, which knows its bindings.
    AddMessageMap<PreferencePage>({
        {1, 0xFFFF, EN_CHANGE, &PreferencePage::OnControl},
        {1, 0xFFFF, plat::Notify::EditFinished, &PreferencePage::OnControl},
        {1, 0xFFFF, CBN_SELCHANGE, &PreferencePage::OnControl},
        {1, 0xFFFF, CBN_EDITCHANGE, &PreferencePage::OnControl},
        {1, 0xFFFF, BN_CLICKED, &PreferencePage::OnControl},
        {1, 0xFFFF, plat::Notify::HScroll, &PreferencePage::OnScroll},
    });
}

PreferencePage::~PreferencePage() = default;

// The base runs first so the child controls exist before their ranges are set and their lists are
// filled; returning true follows the usual dialog rule of letting the system place the first
// focus.
bool PreferencePage::OnInitDialog() {
    PrefsPage::OnInitDialog();
    for (const SpinRange& spin : Definition().spinRanges) {
        UpDown(spin.control).SetRange(spin.lower, spin.upper);
    }
    // Face lists show each face in itself, filled once for the window's life.
    for (const Binding& binding : Definition().bindings) {
        if (binding.role != Role::FontFace) {
            continue;
        }
        // A face binding whose control is not a preview combo is skipped without any error.
        if (auto* faces = dynamic_cast<CFontPreviewCombo*>(GetDlgItem(binding.control))) {
            faces->SetSampleHeight(15, false);
            faces->SetDisplayMode(CFontPreviewCombo::kNameInFace, false);
            faces->FillFontList();
        }
    }
    return true;
}

void PreferencePage::OnScroll(plat::Notification& notification) {
    m_sequence.OnScroll(notification.id, notification.scrollCode);
}

void PreferencePage::OnControl(plat::Notification& notification) {
    m_sequence.OnNotify(notification.id, notification.code);
}

}  // namespace prefs
