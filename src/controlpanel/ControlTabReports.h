#pragma once

#include <functional>

#include "controlpanel/PulseReports.h"
#include "panelpage/ControlPage.h"
#include "platform/OleDate.h"

class QMDRequest;
class QMDReply;

inline constexpr int IDD_CONTROL_REPORTS = 1435;
inline constexpr int IDC_REPORTS_GROUP = 1135;
inline constexpr int IDC_REPORTS_REPORT = 1008;
inline constexpr int IDC_REPORTS_LIST = 1532;

// How the reports page reaches the data service: the request goes out and the
// server clock is read. The program's own reach the application's trading
// interface; tests give recording ones.
struct PulseService {
    // Hands the request on without waiting on the network; false when it
    // cannot go (no trading interface).
    std::function<bool(const QMDRequest&)> post;
    std::function<plat::OleDate()> serverTime;
};

// The reports page of the stocks edition: the market pulse reports of the
// data service. The user picks a group and a report; one request goes out and
// the replies fill the list as they come (the list stays disabled until the
// last one). A double click on a row opens a chart of its symbol.
class ControlTabReports : public ControlPage {
public:
    explicit ControlTabReports(Session& session, PulseService service = {}, QWidget* parent = nullptr);

    // Sends the request of a report number and empties the list for its kind.
    void RequestReport(int reportNumber);
    // A reply the panel hands on. Only replies of the report asked for count:
    // of its kind, while it has not ended; anything else is dropped.
    void OnPulseReply(const QMDReply& reply);
    const pulse::ReportRows& Rows() const { return m_rows; }

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    void OnGroupChange();
    void OnReportChange();
    void OnListDoubleClick(plat::Notification& notification);
    void SetReportKind(std::int32_t kind);

    PulseService m_service;
    pulse::ReportRows m_rows;
    bool m_waiting = false;
};
