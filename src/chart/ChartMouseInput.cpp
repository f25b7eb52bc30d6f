/*
 * Gives the chart's mouse handlers the document's mouse mode, modified flag and Alt key state
 * through m_document, falling back to pointer mode, no change or "not held" when the chart has no
 * document.
 */
#include "chart/ChartMouseInput.h"

#include <memory>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "trading/TradingApi.h"

int CChart::DocumentMouseMode() const {
    return m_document != nullptr ? m_document->GetMouseMode() : kModePointer;
}

void CChart::SetDocumentMouseMode(int mode) {
    if (m_document != nullptr) {
        m_document->SetMouseMode(mode);
    }
}

void CChart::MarkDocumentModified() {
    if (m_document != nullptr) {
        m_document->SetModified();
    }
}

bool CChart::IsAltHeld() const {
    return m_document != nullptr && m_document->GetKeyState().alt;
}

// Without a trading interface the edit time is the current UTC clock.
plat::OleDate ToolEditTime(const TRAPI::TradingApi* api) {
    return api ? api->GetServerTime() : plat::OleDate::NowUtc();
}
