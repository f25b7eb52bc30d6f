// The replay of the workspace's charts up to a common play date, and the
// activation of a chart, which aligns the play date to it.
#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "trading/TradingApi.h"

namespace {

// Rebuilds the date with seconds set to zero, so stored play dates fall on whole minutes; an
// invalid date is returned as it is.
plat::OleDate ToTheMinute(const plat::OleDate& date) {
    if (!date.IsValid()) {
        return date;
    }
    return plat::OleDate(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(), 0);
}

}  // namespace

plat::OleDate KOVDoc::GetPlayDate() const {
    // In Autofollow the play date is the server time cut to the minute, not m_playDate; without a
    // trading interface the stored date is used.
    if (m_playCommand == kPlayAutofollow) {
        if (const auto api = m_session.TradingInterface()) {
            return ToTheMinute(api->GetServerTime());
        }
    }
    return m_playDate;
}

void KOVDoc::SetPlayDate(const plat::OleDate& date) {
    // Invalid dates are ignored, so nothing changes and the views get no play-date notice.
    if (!date.IsValid()) {
        return;
    }
    m_playDate = ToTheMinute(date);
    UpdateAllViews(kHintPlayDateChanged);
}

// Takes the latest of the given date and every chart's last bar date. Invalid dates never win, so
// an invalid starting date gives way to the first valid last date. For example, a start of 10:05
// with charts ending at 10:03 and 10:07 gives 10:07.
void KOVDoc::SetPlayDateToLatestBar(const plat::OleDate& date) {
    plat::OleDate latest = date;
    for (const auto& chart : GetCharts()) {
        const auto series = chart->GetChartData();
        if (!series) {
            continue;
        }
        const plat::OleDate last = series->GetLastDate();
        if (last.IsValid() && (!latest.IsValid() || last > latest)) {
            latest = last;
        }
    }
    SetPlayDate(latest);
}

void KOVDoc::OnMinuteTimer() {
    // Each minute tick moves the stored play date to the server time; SetPlayDate cuts it to the
    // minute and notifies the views.
    if (const auto api = m_session.TradingInterface()) {
        SetPlayDate(api->GetServerTime());
    }
}

void KOVDoc::MarkChartsForRebuild() {
    // Every chart drops its cached lists, so the next refresh rebuilds them up to the new play
    // date.
    for (const auto& chart : GetCharts()) {
        chart->InvalidateAllLists();
    }
    RefreshShownCharts();
}

void KOVDoc::StepPlay(int bars) {
    const auto chart = GetActiveChart();
    const auto series = chart ? chart->GetChartData() : nullptr;
    if (!series) {
        return;
    }
    // The step counts from the active chart's bar at the play date; for example, bar 40 with bars
    // = 5 gives index 45.
    int index = bars + series->GetBarIndex(m_playDate);
    // A forward step that reaches the last bar (index >= count - 1) switches to Autofollow instead
    // of setting a date. A backward step never does this.
    if (bars > 0 && index >= series->GetBarCount() - 1) {
        OnPlayCommand(kPlayAutofollow);
        return;
    }
    // Stepping back past the first bar clamps to bar 0 and stops the replay.
    if (index < 0) {
        index = 0;
        OnPlayCommand(kPlayStop);
    }
    SetPlayDate(series->GetBarDate(index));
    MarkChartsForRebuild();
}

void KOVDoc::OnReplayTimer() {
    // m_playDirection is -1, 1, or 0 after a stop, so a tick after a stop does not move the play
    // date.
    StepPlay(m_playDirection);
    RefreshShownCharts();
}

void KOVDoc::StopReplayTimer() {
    if (DocumentFrame* frame = m_session.frame) {
        frame->KillReplayTimer();
    }
}

void KOVDoc::SetReplayTimer(int direction, int periodMs, int command) {
    // The direction is stored before the timer starts so that the first tick already steps the
    // right way.
    m_playDirection = direction;
    if (DocumentFrame* frame = m_session.frame) {
        frame->SetReplayTimer(periodMs);
    }
    m_playCommand = command;
}

// Each command that is handled ends in RefreshShownCharts; an unknown command returns without
// refreshing.
void KOVDoc::OnPlayCommand(int command) {
    DocumentFrame* frame = m_session.frame;
    switch (command) {
        case kPlayToDate: {
            // Without a frame, or when the pick is cancelled, nothing changes.
            const auto chosen = frame ? frame->PickPlayDate(m_playDate) : std::nullopt;
            if (!chosen) {
                return;
            }
            SetPlayDate(*chosen);
            MarkChartsForRebuild();
            break;
        }
        case kPlayBeginning: {
            StopReplayTimer();
            // The search starts at year 3000, so any chart's earlier first bar replaces it. If no
            // chart has a first bar, that start date itself is set.
            plat::OleDate earliest(3000, 1, 1);
            for (const auto& chart : GetCharts()) {
                const auto series = chart->GetChartData();
                PriceRecord bar;
                if (series && series->MoveFirst(bar)) {
                    const plat::OleDate first(bar.GetDate());
                    if (first < earliest) {
                        earliest = first;
                    }
                }
            }
            SetPlayDate(earliest);
            MarkChartsForRebuild();
            break;
        }
        case kPlayJumpBack:
            StopReplayTimer();
            StepPlay(-kReplayJumpBars);
            m_playCommand = kPlayStop;
            break;
        case kPlayStepBack:
            StopReplayTimer();
            // The command is set to Stop before the step. If the step then reaches the end, the
            // Autofollow toggle turns Autofollow on rather than off.
            m_playCommand = kPlayStop;
            StepPlay(-1);
            break;
        case kPlayRewind:
            SetReplayTimer(-1, DocumentFrame::kFastReplayPeriodMs, kPlayRewind);
            break;
        case kPlayReverse:
            SetReplayTimer(-1, DocumentFrame::kReplayPeriodMs, kPlayReverse);
            break;
        case kPlayAutofollow:
            // A second Autofollow press turns it off. Turning it on first jumps to the end, which
            // sets the command to Autofollow again.
            if (m_playCommand == kPlayAutofollow) {
                m_playCommand = kPlayStop;
            } else {
                m_playCommand = kPlayAutofollow;
                OnPlayCommand(kPlayToEnd);
            }
            if (frame) {
                frame->UpdateAutofollowButton(m_playCommand);
            }
            break;
        case kPlayStop:
            m_playDirection = 0;
            StopReplayTimer();
            m_playCommand = kPlayStop;
            if (frame) {
                frame->UpdateAutofollowButton(m_playCommand);
            }
            break;
        case kPlayForward:
            SetReplayTimer(1, DocumentFrame::kReplayPeriodMs, kPlayForward);
            break;
        case kPlayFastForward:
            SetReplayTimer(1, DocumentFrame::kFastReplayPeriodMs, kPlayFastForward);
            break;
        case kPlayStepForward:
            StopReplayTimer();
            m_playCommand = kPlayStop;
            StepPlay(1);
            break;
        case kPlayJumpForward:
            StopReplayTimer();
            StepPlay(kReplayJumpBars);
            m_playCommand = kPlayStop;
            break;
        case kPlayToEnd: {
            StopReplayTimer();
            const auto chart = GetActiveChart();
            const auto series = chart ? chart->GetChartData() : nullptr;
            PriceRecord bar;
            if (series && series->MoveLast(bar) >= 0) {
                chart->InvalidateAllLists();
                // The active chart's last bar seeds the search for the latest bar across all
                // charts.
                SetPlayDateToLatestBar(plat::OleDate(bar.GetDate()));
                MarkChartsForRebuild();
            }
            // Autofollow is set even when the active chart has no series.
            m_playCommand = kPlayAutofollow;
            break;
        }
        case kPlayCenterChart:
            CenterCharts(false);
            break;
        default:
            return;
    }
    RefreshShownCharts();
}

void KOVDoc::CenterCharts(bool activeOnly) {
    DocumentFrame* frame = m_session.frame;
    const bool ctrl = frame && frame->GetKeyState().ctrl;
    // Outside the grid, with Ctrl held, or when asked, only the active chart is reset and redrawn.
    // Otherwise every chart is reset, the views are told to rescale, and RefreshChartViews(-1) is
    // called.
    if (!IsGridMode() || ctrl || activeOnly) {
        if (const auto chart = GetActiveChart()) {
            chart->InvalidateAllLists();
            chart->InvalidatePriceRange();
            RefreshChartViews(m_activeChartId);
        }
        return;
    }
    for (const auto& chart : GetCharts()) {
        chart->InvalidateAllLists();
        chart->InvalidatePriceRange();
    }
    UpdateAllViews(kHintRescale);
    RefreshChartViews(-1);
}

void KOVDoc::SetActiveChart(int id, bool quiet) {
    const int previous = m_activeChartId;
    // The id is stored and the document is marked modified even when no chart has that id.
    m_activeChartId = id;
    SetModifiedFlag();
    const auto chart = GetChart(id);
    if (!chart) {
        return;
    }
    const auto series = chart->GetChartData();
    if (series) {
        series->ClearChangeFlags(0);
    }
    const int playIndex = series ? series->GetBarIndex(m_playDate) : 0;
    if (series && playIndex > series->GetBarCount()) {
        if (m_playCommand != kPlayAutofollow) {
            const plat::OleDate aligned = series->GetBarDate(playIndex);
            if (aligned.IsValid()) {
                m_playDate = ToTheMinute(aligned);
            }
        }
    } else {
        // Each view's last mouse position is set to (-1, -1) while the previously active chart
        // redraws, then restored before the newly active chart redraws.
        std::vector<std::pair<ChartViewPort*, POINT>> positions;
        for (ChartViewPort* chartView : GetChartViews()) {
            positions.emplace_back(chartView, chartView->GetLastMousePosition());
            chartView->SetLastMousePosition(POINT{-1, -1});
        }
        RefreshChartViews(previous);
        for (const auto& [chartView, position] : positions) {
            chartView->SetLastMousePosition(position);
        }
        RefreshChartViews(id);
        if (!quiet) {
            UpdateAllViews(kHintPlayDateChanged, id);
        }
    }
    // Outside the grid, the activated chart also becomes the single chart.
    if (!IsGridMode()) {
        m_singleChartId = id;
    }
    UpdateAllViews(kHintActiveChartChanged);
    UpdateAllViews(kHintChartSetChanged);
    if (DocumentFrame* frame = m_session.frame) {
        frame->PostRefreshAutoPilot(1);
    }
}
