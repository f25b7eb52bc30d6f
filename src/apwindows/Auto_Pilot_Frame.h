#pragma once

#include "apwindows/SplitFrame.h"
#include "platform/Message.h"

class AccountDlgBar;
class Auto_Pilot_DLG;
struct Session;

// The Auto Pilot window, shown in the account window's place: the control
// bar in analysis mode across the top and the results window below it.
class Auto_Pilot_Frame : public CSplitFrame {
public:
    // The bar and the results work in the session, which outlives the frame.
    Auto_Pilot_Frame(Session& session, HWND mainWindow, QWidget* parent = nullptr);

    // The main window's RWM_REFRESH_AP: the results, and with the flag the bar.
    void RefreshAutoPilot(bool withAccountBar);
    AccountDlgBar* GetAccountBar() const { return m_accountBar; }
    Auto_Pilot_DLG* GetResults() const { return m_results; }

protected:
    bool CreateBars() override;
    void PlaceView(QWidget& view) override;

private:
    Session& m_session;
    HWND m_mainWindow;
    AccountDlgBar* m_accountBar = nullptr;
    Auto_Pilot_DLG* m_results = nullptr;
};
