#pragma once

#include <functional>

#include "platform/Message.h"
#include "platform/WinTypes.h"
#include "platform/gui/Dialog.h"

struct Session;

inline constexpr int IDD_ACCOUNT_BAR = 103;
inline constexpr int IDC_ACCT_AUTOPILOT = 1683;
inline constexpr int IDC_ACCT_TRADING = 1900;
inline constexpr int IDC_ACCT_SEPARATOR = 1902;
inline constexpr int IDC_ACCT_NUMBER_LABEL = 1901;
inline constexpr int IDC_ACCT_NUMBER = 1588;
inline constexpr int IDC_ACCT_STATEMENT = 1643;
inline constexpr int IDC_ACCT_EXIT_ALL = 1685;
inline constexpr int IDC_ACCT_BALANCE_LABEL = 1903;
inline constexpr int IDC_ACCT_BALANCE = 1019;
inline constexpr int IDC_ACCT_FEES_LABEL = 1904;
inline constexpr int IDC_ACCT_FEES = 1451;
inline constexpr int IDC_ACCT_START_LABEL = 1905;
inline constexpr int IDC_ACCT_START_DATE = 1637;
inline constexpr int IDC_ACCT_START_TIME = 1636;
inline constexpr int IDC_ACCT_END_LABEL = 1906;
inline constexpr int IDC_ACCT_END_DATE = 1639;
inline constexpr int IDC_ACCT_END_TIME = 1640;
inline constexpr int IDC_ACCT_AUTO_RECALC = 1909;
inline constexpr int IDC_ACCT_CALCULATE = 1910;

// Asks the user to accept the Auto Pilot's disclaimer; true when accepted.
// The program binds its disclaimer dialog; unbound, trading does not start.
using AutoPilotDisclaimer = std::function<bool(QWidget* owner)>;
AutoPilotDisclaimer BindAutoPilotDisclaimer(AutoPilotDisclaimer ask);

// The control bar across the top of the account window (account mode: the
// broker account, its statement and "Exit ALL") and of the Auto Pilot window
// (analysis mode: balance, fee, back-test period, recalculation). Both carry
// "Start Trading"/"Stop Trading" for the active chart's series and the
// button that swaps the two windows. It posts RWM_TOGGLE_AP and
// RWM_REFRESH_AP to the main window.
class AccountDlgBar : public plat::Dialog {
public:
    AccountDlgBar(Session& session, bool accountMode, HWND mainWindow, QWidget* parent = nullptr);

    // The analysis controls and the trading button from the active chart.
    void UpdateControls();
    bool IsAccountMode() const { return m_accountMode; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void ShowAnalysisValues();
    void OnAutopilot();
    void OnExitAll();
    void OnStatement();
    void OnAccountChanged();
    void OnBalanceChanged();
    void OnFeesChanged();
    void OnAutoRecalc();
    void OnCalculate();
    void OnTrading();
    void OnStartTime();
    void OnStartDate();
    void OnEndTime();
    void OnEndDate();
    void AnalysisChanged();
    void PostToMain(UINT message);

    Session& m_session;
    bool m_updating = false;
    bool m_accountMode;
    HWND m_mainWindow;
};
