#include "preferences/PreferencePage.h"

#include <stdexcept>

#include "platform/gui/UpDownControl.h"

namespace prefs {

namespace {

const plat::DialogTemplate& TemplateOf(const PageSpec& spec) {
    if (!spec.dialog) {
        throw std::invalid_argument("a preference page without a template");
    }
    return *spec.dialog;
}

}  // namespace

PreferencePage::PreferencePage(const PageSpec& spec, PageServices& services, PageHooks* hooks,
                               QWidget* parent)
    : PrefsPage(TemplateOf(spec), parent), m_surface(*this), m_sequence(spec, m_surface, services, hooks) {
    // Every control reports into the sequence, which knows its bindings.
    AddMessageMap<PreferencePage>({
        {1, 0xFFFF, EN_CHANGE, &PreferencePage::OnControl},
        {1, 0xFFFF, CBN_SELCHANGE, &PreferencePage::OnControl},
        {1, 0xFFFF, BN_CLICKED, &PreferencePage::OnControl},
    });
}

PreferencePage::~PreferencePage() = default;

bool PreferencePage::OnInitDialog() {
    PrefsPage::OnInitDialog();
    for (const SpinRange& spin : Spec().spinRanges) {
        UpDown(spin.control).SetRange(spin.lower, spin.upper);
    }
    return true;
}

void PreferencePage::OnControl(plat::Notification& notification) {
    m_sequence.OnNotify(notification.id, notification.code);
}

}  // namespace prefs
