/*
 * Shows the Auto Pilot results window under the account control bar inside a split frame.
 * CreateBars builds the bar, the view factory builds the results dialog, and PlaceView stacks the
 * two. RefreshAutoPilot later refreshes whichever of them has been created.
 */
#include "apwindows/Auto_Pilot_Frame.h"

#include <QVBoxLayout>
#include <exception>

#include "apwindows/AccountDlgBar.h"
#include "apwindows/Auto_Pilot_DLG.h"
#include "foundation/DebugTrace.h"

Auto_Pilot_Frame::Auto_Pilot_Frame(Session& session, HWND mainWindow, QWidget* parent)
    : CSplitFrame(parent), m_session(session), m_mainWindow(mainWindow) {
    // The results window is the frame's view: it fills what the bar leaves.
    m_viewFactory = [this](QWidget& /*frame*/) -> QWidget* {
        // If construction or Create throws, the error is logged, the half-made dialog is deleted
        // and null is returned, so the frame gets no results view.
        try {
            m_results = new Auto_Pilot_DLG(m_session, this);
            m_results->setWindowTitle(QStringLiteral("Autopilot Page Controls"));
            m_results->Create(this);
        } catch (const std::exception& error) {
            DebugTrace("Auto_Pilot_Frame: Failed to create Dialog Autopilot (%s)\n", error.what());
            delete m_results;
            m_results = nullptr;
        }
        return m_results;
    };
}

bool Auto_Pilot_Frame::CreateBars() {
    try {
        // A bar that throws while being built makes CreateBars report false.
        m_accountBar = new AccountDlgBar(m_session, false, m_mainWindow, this);
        m_accountBar->setWindowTitle(QStringLiteral("Accounting Page Controls"));
        m_accountBar->Create(this);
    } catch (const std::exception& error) {
        DebugTrace("Auto_Pilot_Frame: Failed to create Dialog Bar (%s)\n", error.what());
        return false;
    }
    return true;
}

void Auto_Pilot_Frame::PlaceView(QWidget& view) {
    // The bar is pinned to the top with no stretch and the view takes the remaining height with
    // stretch 1; both are inset by kBarBorder.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_accountBar->setContentsMargins(kBarBorder, kBarBorder, kBarBorder, kBarBorder);
    view.setContentsMargins(kBarBorder, kBarBorder, kBarBorder, kBarBorder);
    DockBar(*m_accountBar, DockEdge::Top);
    layout->addWidget(m_accountBar, 0, Qt::AlignTop);
    layout->addWidget(&view, 1);
}

void Auto_Pilot_Frame::RefreshAutoPilot(bool withAccountBar) {
    // Only a results window that exists and has been created is refreshed.
    if (m_results && m_results->GetSafeHwnd()) {
        m_results->Refresh();
    }
    // The bar is refreshed only on request and only once it exists.
    if (withAccountBar && m_accountBar && m_accountBar->GetSafeHwnd()) {
        m_accountBar->UpdateControls();
    }
}
