/*
 * Fills the About box from the trading interface. The template fixes the dialog's layout and its
 * two constant lines. OnInitDialog then always writes the version line. It fills the account kind,
 * user, server and broker-version lines only when a TradingApi was given; otherwise those lines
 * stay empty.
 */
#include "updates/gui/AboutBox.h"

#include "foundation/Folders.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace app {
namespace {

using plat::Control;

constexpr plat::DialogItem kAboutBoxItems[] = {
    {-1, Control::Static, "Kovalis Live", {40, 10, 180, 8}},
    {-1, Control::Static, "Copyright (C) Talvo Software, Inc. All rights reserved.", {40, 20, 180, 8}},
    {IDC_ABOUT_ACCOUNT_KIND, Control::Static, "", {40, 34, 180, 8}},
    {IDC_ABOUT_VERSION, Control::Static, "", {40, 44, 180, 8}},
    {IDC_ABOUT_USER, Control::Static, "", {40, 54, 180, 8}},
    {IDC_ABOUT_SERVER, Control::Static, "", {40, 64, 180, 8}},
    {IDC_ABOUT_BROKER_VERSION, Control::Static, "", {40, 74, 180, 8}},
    {IDOK, Control::DefPushButton, "OK", {178, 90, 50, 14}, plat::Style::Group},
};
constexpr plat::DialogTemplate kAboutBoxTemplate{IDD_ABOUTBOX,  "About Kovalis Live", {235, 111}, {}, 0,
                                                 kAboutBoxItems};

}  // namespace

CAboutDlg::CAboutDlg(TRAPI::TradingApi* api, QWidget* owner) : Dialog(kAboutBoxTemplate, owner), m_api(api) {}

bool CAboutDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The version comes from the program itself, so it is shown even without a trading interface.
    SetDlgItemText(IDC_ABOUT_VERSION, "Version: " + GetProgramVersionText());
    if (m_api) {
        SetDlgItemText(IDC_ABOUT_ACCOUNT_KIND, m_api->GetAccountKindText());
        // The connection may be null: the user then shows as "API User: " with no name, and the
        // server line reads "... : Talvo - Offline".
        const std::shared_ptr<TRAPI::Conn>& conn = m_api->GetConn();
        SetDlgItemText(IDC_ABOUT_USER, "API User: " + (conn ? conn->GetUser() : std::string()));
        const bool online = conn && conn->IsOnline();
        SetDlgItemText(IDC_ABOUT_SERVER,
                       m_api->GetServerText() + " : Talvo - " + (online ? "Online" : "Offline"));
        SetDlgItemText(IDC_ABOUT_BROKER_VERSION, m_api->GetVersionText());
    }
    return true;
}

}  // namespace app
