#pragma once

#include "apwindows/SplitFrame.h"
#include "platform/Message.h"

class AccountDlgBar;
class AccountDlgBtn;
struct Session;

// The account window in the main window's lower pane: the control bar in
// account mode across the top, the table buttons down the left and the
// account list filling the rest.
class AccountFrame : public CSplitFrame {
public:
    // mainWindow receives the bar's RWM_TOGGLE_AP and RWM_REFRESH_AP; the
    // bars and the list work in the session, which outlives the frame.
    AccountFrame(Session& session, HWND mainWindow, QWidget* parent = nullptr);

    // The main window's RWM_REFRESH_AP with a non-zero wParam.
    void RefreshAccount();
    AccountDlgBar* GetControlBar() const { return m_controlBar; }
    AccountDlgBtn* GetButtonBar() const { return m_buttonBar; }

protected:
    bool CreateBars() override;
    void PlaceView(QWidget& view) override;

private:
    Session& m_session;
    HWND m_mainWindow;
    AccountDlgBar* m_controlBar = nullptr;
    AccountDlgBtn* m_buttonBar = nullptr;
};
