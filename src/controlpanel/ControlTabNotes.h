#pragma once

#include <memory>

#include "panelpage/ControlPage.h"

class CChart;

inline constexpr int IDD_CONTROL_NOTES = 1200;
inline constexpr int IDC_NOTES_EDIT = 1211;

// The notes page: a free-text editor of the active chart's notes; what the
// user types is stored in the chart at once.
class ControlTabNotes : public ControlPage {
public:
    explicit ControlTabNotes(Session& session, QWidget* parent = nullptr);

    void RunStep(const PanelStep& step) override;
    // Shows the active chart's notes; without a chart the edit is disabled
    // and empty and no chart is held.
    void LoadNotes();

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    void OnNotesChanged();

    std::shared_ptr<CChart> m_chart;
    bool m_loading = false;
};
