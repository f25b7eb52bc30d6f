#pragma once

#include <map>
#include <string>

#include "platform/gui/Dialog.h"

struct Session;

inline constexpr int IDD_ACCOUNT_BUTTONS = 1529;
inline constexpr int IDC_ACCT_TABLE_FIRST = 1756;
inline constexpr int kAccountTableButtons = 6;

// The account window's column of table buttons: one push-like radio button
// for each account table the list can show (at most six), the local orders'
// table checked first; a click makes the list show that table.
class AccountDlgBtn : public plat::Dialog {
public:
    explicit AccountDlgBtn(Session& session, QWidget* parent = nullptr);

    const std::map<int, std::string>& TableTitles() const { return m_titles; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void OnTableButton(plat::Notification& notification);

    Session& m_session;
    std::map<int, std::string> m_titles;
    int m_defaultTable = 0;
};
