/*
 * Hosts the account window. The view factory builds the account list, CreateBars makes the control
 * bar in account mode and then the table buttons, and PlaceView lays the three out in a grid.
 * PlaceView dereferences both bars, so CreateBars must have succeeded first.
 */
#include "apwindows/AccountFrame.h"

#include <QGridLayout>
#include <exception>

#include "apwindows/AccountDlgBar.h"
#include "apwindows/AccountDlgBtn.h"
#include "apwindows/MultiHeadList.h"
#include "foundation/DebugTrace.h"

AccountFrame::AccountFrame(Session& session, HWND mainWindow, QWidget* parent)
    : CSplitFrame(parent), m_session(session), m_mainWindow(mainWindow) {
    // The factory keeps a reference to the session, which the list uses long after the constructor
    // returns.
    m_viewFactory = [&session](QWidget& frame) { return new MultiHeadList(session, &frame); };
}

bool AccountFrame::CreateBars() {
    // Each bar has its own handler; when the control bar fails, the button bar is never made and
    // false is returned.
    try {
        m_controlBar = new AccountDlgBar(m_session, true, m_mainWindow, this);
        m_controlBar->setWindowTitle(QStringLiteral("Accounting Page Controls"));
        m_controlBar->Create(this);
    } catch (const std::exception& error) {
        DebugTrace("AccountFrame: Failed to create Dialog Bar (%s)\n", error.what());
        return false;
    }
    try {
        m_buttonBar = new AccountDlgBtn(m_session, this);
        m_buttonBar->setWindowTitle(QStringLiteral("Accounting Page Buttons"));
        m_buttonBar->Create(this);
    } catch (const std::exception& error) {
        DebugTrace("AccountFrame: Failed to create Dialog Buttons (%s)\n", error.what());
        return false;
    }
    return true;
}

void AccountFrame::PlaceView(QWidget& view) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_controlBar->setContentsMargins(kBarBorder, kBarBorder, kBarBorder, kBarBorder);
    m_buttonBar->setContentsMargins(kBarBorder, kBarBorder, kBarBorder, kBarBorder);
    DockBar(*m_controlBar, DockEdge::Top);
    DockBar(*m_buttonBar, DockEdge::Left);
    // The control bar spans both columns of row 0. Row 1 and column 1 take all extra space, so the
    // list grows with the frame while the buttons keep their width.
    layout->addWidget(m_controlBar, 0, 0, 1, 2, Qt::AlignTop);
    layout->addWidget(m_buttonBar, 1, 0, Qt::AlignLeft);
    layout->addWidget(&view, 1, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
}

void AccountFrame::RefreshAccount() {
    // Without a created control bar there is nothing to update.
    if (m_controlBar && m_controlBar->GetSafeHwnd()) {
        m_controlBar->UpdateControls();
    }
}
