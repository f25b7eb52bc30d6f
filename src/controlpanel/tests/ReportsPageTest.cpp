/*
 * Tests the control panel's reports page and the pulse report helpers. ShowReports builds the
 * panel with a reports page whose service records every request and answers with the fixture's
 * online flag and server time, then clicks the reports tab. Replies are built byte by byte with
 * Reply and handed in through the panel or the page. The tests check that rows follow the current
 * request, stale or surplus replies are dropped, the record count is bounded and a double click
 * opens a chart.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <cstring>

#include "chart/CChart.h"
#include "controlpanel/ControlPages.h"
#include "controlpanel/ControlTabReports.h"
#include "controlpanel/PulseReports.h"
#include "controlpanel/tests/PanelTestSupport.h"
#include "marketdata/QmdRecords.h"
#include "platform/gui/ComboBoxControl.h"
#include "ui/ExtendedListCtrl.h"
#include "ui/tests/UserActs.h"

namespace {

constexpr int kReportsTab = 4;  // in the stocks order

// A reply of a kind with stock, averages or statistics records whose
// symbols are given; the count field says `count` (the records written are
// the symbols given).
QMDReply Reply(std::int32_t kind, const std::vector<std::string>& symbols, bool more,
               std::int32_t count = -1) {
    QMDReply reply;
    reply.SetKind(kind);
    // The record count sits at offset 26 and the more-to-come flag at 30; a count below zero takes
    // the number of symbols given.
    reply.SetInt32At(26, count >= 0 ? count : static_cast<std::int32_t>(symbols.size()));
    reply.SetByteAt(30, more ? 1 : 0);
    // Record size and symbol offset depend on the kind: 84 and 68 for stock, 44 and 28 for
    // averages, 24 and 8 otherwise.
    const std::size_t size = kind == pulse::kStockKind ? 84 : kind == pulse::kAveragesKind ? 44 : 24;
    const std::size_t symbolAt = kind == pulse::kStockKind ? 68 : kind == pulse::kAveragesKind ? 28 : 8;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        // Records start at 43; the second stock record starts at 43 + 84 = 127, with its symbol at
        // 127 + 68 = 195.
        const std::size_t at = 43 + i * size;
        // Each record opens with 10.5 plus its index, so row 1 reads 11.50 in the list.
        reply.SetDoubleAt(at, 10.5 + static_cast<double>(i));
        reply.SetTextAt(at + symbolAt, 16, symbols[i]);
    }
    return reply;
}

class ReportsPageTest : public panel_test::PanelFixture {
protected:
    ReportsPageTest() : PanelFixture(panel_test::kStocksConn) { m_api->RecordOnlineStatus(0); }

    ControlTabReports& ShowReports() {
        // The factory swaps in a reports page whose service the test controls; every other page
        // kind is made as usual by MakeControlPage.
        ControlFrm& panel = Make([this](int kind) -> std::unique_ptr<ControlPage> {
            if (kind == kTabReports) {
                PulseService service;
                // Each request is kept, and the answer is m_online, which a test clears to make a
                // post fail.
                service.post = [this](const QMDRequest& request) {
                    m_sent.push_back(request);
                    return m_online;
                };
                service.serverTime = [this] { return m_serverTime; };
                return std::make_unique<ControlTabReports>(m_session, service);
            }
            return MakeControlPage(m_session, kind);
        });
        ClickTab(kReportsTab);
        return dynamic_cast<ControlTabReports&>(*panel.Page(kTabReports));
    }

    static CExtendedListCtrl& List(ControlTabReports& page) {
        return page.Item<CExtendedListCtrl>(IDC_REPORTS_LIST);
    }

    std::vector<QMDRequest> m_sent;
    bool m_online = true;
    plat::OleDate m_serverTime{2026, 12, 14, 10, 0, 0};  // a Monday
};

TEST(PulseReportsTest, TheReportTextMarksReportsAskedOutsideTradingHours) {
    struct Case {
        plat::OleDate serverTime;
        const char* text;
    };
    const Case cases[] = {
        {{2026, 12, 13, 12, 0, 0}, "101.1"},  // Sunday
        {{2026, 12, 12, 12, 0, 0}, "101.1"},  // Saturday
        {{2026, 12, 14, 10, 0, 0}, "101"},    // Monday 10:00
        {{2026, 12, 14, 7, 59, 0}, "101.1"},  // before 8
        {{2026, 12, 14, 8, 0, 0}, "101"},
    };
    // ReportText adds ".1" at weekends and before 8:00 server time; 8:00 itself and later on a
    // weekday give the plain number.
    for (const Case& c : cases) {
        EXPECT_EQ(pulse::ReportText(101, c.serverTime), c.text) << c.serverTime.Format("%c");
    }
    // KindOfReport maps report numbers to reply kinds, and gives 0 for 400.
    EXPECT_EQ(pulse::KindOfReport(6114), pulse::kStockKind);
    EXPECT_EQ(pulse::KindOfReport(604), pulse::kAveragesKind);
    EXPECT_EQ(pulse::KindOfReport(750), pulse::kStatisticsKind);
    EXPECT_EQ(pulse::KindOfReport(400), 0);
    EXPECT_EQ(pulse::ReportsOf(100)[3].name, "NYSE - Most Up (%)");
    EXPECT_EQ(pulse::ReportsOf(700).back().number, 750);
}

TEST_F(ReportsPageTest, PickingAGroupAndAReportSendsItsRequestAndTheRepliesFillTheList) {
    ControlTabReports& page = ShowReports();
    plat::ComboBoxControl& groups = page.Combo(IDC_REPORTS_GROUP);
    plat::ComboBoxControl& reports = page.Combo(IDC_REPORTS_REPORT);
    // There are nine groups and no reports until a group is picked; NYSE then gives 14 with none
    // selected, so picking one is what sends.
    ASSERT_EQ(groups.GetCount(), 9);
    EXPECT_EQ(reports.GetCount(), 0);

    ui_testing::PickEntry(groups, 0);  // NYSE
    ASSERT_EQ(reports.GetCount(), 14);
    EXPECT_EQ(reports.GetCurSel(), -1);
    ui_testing::PickEntry(reports, 0);  // Most Active
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].Kind(), pulse::kStockKind);
    // The request carries the report number as its symbol and the page's window as the reply
    // target; the list stays disabled until the last reply.
    EXPECT_EQ(m_sent[0].Symbol(), "101");
    EXPECT_EQ(m_sent[0].ReplyWindow(), page.GetSafeHwnd());
    CExtendedListCtrl& list = List(page);
    EXPECT_EQ(list.GetColumnCount(), 11);
    EXPECT_FALSE(list.isEnabled());

    // Thirteen records and then five more, handed on by the panel: all of
    // them, in order; the list waits for the last reply.
    std::vector<std::string> first;
    for (int i = 0; i < 13; ++i) {
        first.push_back("S" + std::to_string(i));
    }
    m_panel->OnPulseResponse(Reply(pulse::kStockKind, first, true));
    EXPECT_EQ(list.GetItemCount(), 13);
    EXPECT_FALSE(list.isEnabled());
    m_panel->OnPulseResponse(Reply(pulse::kStockKind, {"T0", "T1", "T2", "T3", "T4"}, false));
    EXPECT_EQ(list.GetItemCount(), 18);
    EXPECT_TRUE(list.isEnabled());
    EXPECT_EQ(list.GetItemText(0, 0), "S0");
    EXPECT_EQ(list.GetItemText(17, 0), "T4");
    // Row 1's second column is its first double, 10.5 + 1, shown with two decimals; row 18 lies
    // past the end and reads empty.
    EXPECT_EQ(list.GetItemText(1, 1), "11.50");
    EXPECT_EQ(list.GetItemText(18, 0), "");
    SavePicture(*m_panel, "control-panel-reports.png");
}

TEST_F(ReportsPageTest, RepliesOfAnEarlierReportOrAfterTheLastOneAreDropped) {
    ControlTabReports& page = ShowReports();
    // A reply with more to come for report 101, then a request for 710: the rows are dropped and
    // the columns change to the statistics layout.
    page.RequestReport(101);
    page.OnPulseReply(Reply(pulse::kStockKind, {"IBM"}, true));
    // The user switches to a statistics report while the stock report still comes in.
    page.RequestReport(710);
    EXPECT_EQ(List(page).GetColumnCount(), 2);
    EXPECT_EQ(page.Rows().RowCount(), 0);
    page.OnPulseReply(Reply(pulse::kStockKind, {"MSFT"}, false));  // late, of the stock report
    EXPECT_EQ(List(page).GetItemCount(), 0);
    EXPECT_FALSE(List(page).isEnabled());
    page.OnPulseReply(Reply(pulse::kStatisticsKind, {"ADV", "DECL"}, false));
    EXPECT_EQ(List(page).GetItemCount(), 2);
    EXPECT_TRUE(List(page).isEnabled());
    page.OnPulseReply(Reply(pulse::kStatisticsKind, {"LATE"}, false));  // after the last one
    EXPECT_EQ(List(page).GetItemCount(), 2);
}

TEST_F(ReportsPageTest, ARecordCountBeyondTheRepliesRoomOrBelowZeroIsCut) {
    ControlTabReports& page = ShowReports();
    page.RequestReport(601);
    // A count of a million against one written record: the rows are cut to 25.
    QMDReply huge = Reply(pulse::kAveragesKind, {"DJIA"}, true, 1'000'000);
    huge.SetTextAt(43 + 28, 16, "ABCDEFGHIJKLMNO");
    // The symbol field's sixteenth byte carries on without a NUL.
    huge.SetByteAt(43 + 28 + 15, 'P');
    page.OnPulseReply(huge);
    EXPECT_EQ(page.Rows().RowCount(), 25);
    // The unterminated 16-byte field is read as 16 characters and no further.
    EXPECT_EQ(page.Rows().Symbol(0), "ABCDEFGHIJKLMNOP");
    // A negative count adds no rows, but its final-reply flag still enables the list.
    page.OnPulseReply(Reply(pulse::kAveragesKind, {}, false, -5));
    EXPECT_EQ(page.Rows().RowCount(), 25);
    EXPECT_TRUE(List(page).isEnabled());
}

TEST_F(ReportsPageTest, WithoutAConnectionNothingIsAwaitedAndADoubleClickOpensTheRowsSymbol) {
    ControlTabReports& page = ShowReports();
    m_online = false;
    // With m_online false the post fails, so the page waits for nothing and the reply after it is
    // ignored.
    page.RequestReport(101);
    page.OnPulseReply(Reply(pulse::kStockKind, {"IBM"}, false));
    EXPECT_EQ(List(page).GetItemCount(), 0) << "no request went out: nothing is awaited";

    m_online = true;
    page.RequestReport(710);
    page.OnPulseReply(Reply(pulse::kStatisticsKind, {"IBM", "MSFT"}, false));
    CExtendedListCtrl& list = List(page);
    // Events are processed so that the list has laid out its rows before visualRect is read.
    QCoreApplication::processEvents();
    const QRect second = list.visualRect(list.model()->index(1, 0));
    // Double-clicking row 1 opens its symbol as the active chart.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second.center());
    const std::shared_ptr<CChart> chart = m_document->GetActiveChart();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->GetSymbol(), "MSFT");
}

}  // namespace
