/*
 * Backs the notes page: the edit box mirrors the notes of the active chart, and every change the
 * user makes is written straight back into that chart. LoadNotes, reached through RunStep's
 * LoadNotes action, takes the chart and sets its text while m_loading is set. That way the change
 * notification raised by SetDlgItemText is ignored by OnNotesChanged, and only the user's own
 * edits reach SetNotes. While no chart is held, the box is empty, disabled and shows the no-chart
 * placeholder.
 */
#include "controlpanel/ControlTabNotes.h"

#include <QPlainTextEdit>

#include "chart/CChart.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

// What the empty notes box says, with and without a chart to keep notes on.
constexpr const char* kNotesWord =
    "Type your notes on this chart here; they are kept with the chart in the workspace.";
constexpr const char* kNoChartWord = "Open a chart to keep notes on it here.";

constexpr plat::DialogItem kNotesItems[] = {
    {IDC_NOTES_EDIT, Control::Edit, "", {0, 0, 158, 200}, Style::MultiLine | Style::VScroll},
};
constexpr plat::DialogTemplate kNotesTemplate{IDD_CONTROL_NOTES,        "",         {158, 200}, {},
                                              plat::DialogStyle::Child, kNotesItems};

}  // namespace

ControlTabNotes::ControlTabNotes(Session& session, QWidget* parent)
    : ControlPage(session, kNotesTemplate, parent) {
    AddMessageMap<ControlTabNotes>({
        {IDC_NOTES_EDIT, EN_CHANGE, &ControlTabNotes::OnNotesChanged},
    });
}

bool ControlTabNotes::OnInitDialog() {
    ControlPage::OnInitDialog();
    // The initial clear runs under m_loading like any other load; the edit stays disabled until
    // LoadNotes finds a chart.
    m_loading = true;
    SetDlgItemText(IDC_NOTES_EDIT, "");
    m_loading = false;
    EnableWindow(IDC_NOTES_EDIT, false);
    Item<QPlainTextEdit>(IDC_NOTES_EDIT).setPlaceholderText(QString::fromUtf8(kNoChartWord));
    return true;
}

void ControlTabNotes::OnSize(UINT sizeType, int cx, int cy) {
    ControlPage::OnSize(sizeType, cx, cy);
    // GetDlgItem gives null before the edit exists, and the resize is skipped then; the surface's
    // size is clamped to at least 1 pixel each way.
    if (QWidget* edit = GetDlgItem(IDC_NOTES_EDIT)) {
        // The page's surface follows the page: its controls fill it.
        edit->parentWidget()->setFixedSize(std::max(1, cx), std::max(1, cy));
        edit->setGeometry(0, 0, cx, cy);
    }
}

void ControlTabNotes::RunStep(const PanelStep& step) {
    if (step.action == PageAction::LoadNotes) {
        LoadNotes();
    }
}

void ControlTabNotes::LoadNotes() {
    KOVDoc* document = m_session.ActiveDocument();
    // Without a document nothing changes: the chart held before, and its text, stay as they were.
    if (!document) {
        return;
    }
    // Loading the text is not an edit: it must never write into a chart,
    // least of all the chart held before.
    m_loading = true;
    m_chart = document->GetActiveChart();
    Item<QPlainTextEdit>(IDC_NOTES_EDIT)
        .setPlaceholderText(QString::fromUtf8(m_chart ? kNotesWord : kNoChartWord));
    if (m_chart) {
        SetDlgItemText(IDC_NOTES_EDIT, m_chart->GetNotes());
        EnableWindow(IDC_NOTES_EDIT, true);
    } else {
        SetDlgItemText(IDC_NOTES_EDIT, "");
        EnableWindow(IDC_NOTES_EDIT, false);
    }
    m_loading = false;
}

void ControlTabNotes::OnNotesChanged() {
    // Every user change copies the whole text of the box into the chart, replacing its notes;
    // loads and the no-chart state are skipped.
    if (m_loading || !m_chart) {
        return;
    }
    m_chart->SetNotes(GetDlgItemText(IDC_NOTES_EDIT));
}
