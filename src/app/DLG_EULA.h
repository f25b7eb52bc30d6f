#pragma once

#include "platform/gui/Dialog.h"

inline constexpr int IDD_EULA = 1414;
inline constexpr int IDC_EULA_TEXT = 1471;
inline constexpr int IDC_EULA_OK = 1472;
inline constexpr int IDC_EULA_ACCEPT = 1473;
inline constexpr int IDC_EULA_DECLINE = 1474;

// The licence agreement. Asked at start-up until the user accepts it once;
// Help > View EULA shows it again to read only. OK ends the dialog with
// IDOK only when "I accept" is chosen; the view-only form has no choice.
class DLG_EULA : public plat::Dialog {
public:
    explicit DLG_EULA(bool viewOnly, QWidget* owner = nullptr);

    bool Accepted() const { return m_accepted; }

    // Whether the agreement was accepted on this machine before.
    static bool WasAccepted();
    // Remembers the acceptance; false when the settings file did not take it.
    static bool RememberAcceptance();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnChoice();

    bool m_accepted = false;
    bool m_viewOnly;
};
