/*
 * Checks how lookup replies are parsed into symbol, name and exchange, then drives the keyword
 * lookup dialog from search to result. LookupReply builds a data-service reply with a chosen count
 * and more-to-come flag. For the dialog tests the fixture puts a recording back-end into the
 * session and registers a MainWindow receiver on the message bus. A reply fed through Answer goes
 * to the back-end, which hands it to that window, which forwards it to the lookup the document
 * records. Tests then wait for the rows and check what the dialog returns.
 */
#include "dialogs/LookupKeyword.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/LookupReply.h"
#include "dialogs/tests/DialogActs.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/QmdRecords.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"
#include "testing/Eventually.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace {

using dialog_testing::Drive;
using dialog_testing::Press;
using dialog_testing::Type;
using Strings = std::vector<std::string>;

// The count is written apart from the lines so a test can claim more or fewer lines than it
// writes; lines past MaxLookupLines() are not written. Line i goes into its own fixed-width slot
// at kLookupLinesOffset + i * kLookupLineWidth.
QMDReply LookupReply(const Strings& lines, bool more, std::optional<int> count = std::nullopt) {
    QMDReply reply;
    reply.SetKind(static_cast<std::int32_t>(QMDRequestKind::LOOKUP));
    reply.SetInt32At(QMDReply::kLookupCountOffset, count.value_or(static_cast<int>(lines.size())));
    for (std::size_t i = 0; i < lines.size() && i < MaxLookupLines(); ++i) {
        reply.SetTextAt(QMDReply::kLookupLinesOffset + QMDReply::kLookupLineWidth * i,
                        QMDReply::kLookupLineWidth, lines[i]);
    }
    reply.SetMoreToCome(more);
    return reply;
}

TEST(LookupReplyTest, AnswerLinesGiveSymbolNameAndExchange) {
    struct Case {
        const char* line;
        bool read;
        const char* symbol;
        const char* name;
        const char* exchange;
    };
    // A line holds the symbol, a space, the name and an opening parenthesis with an exchange code;
    // some codes add a suffix to the symbol and some give no exchange name, and text after the
    // code is ignored. "XYZ(T", with no space after the symbol, is not read, nor is an empty line.
    const Case cases[] = {
        {"XYZ ACME CORP (T", true, "XYZ-T", "ACME CORP", "TORONTO"},
        {"XYZ ACME CORP (N", true, "XYZ", "ACME CORP", "NEW YORK"},
        {"XYZ  ACME CORP   (T) common", true, "XYZ-T", "ACME CORP", "TORONTO"},
        {"XYZ ACME CORP (8", true, "XYZ", "ACME CORP", "OTC BULLETIN BOARD"},
        {"XYZ ACME CORP (@", true, "XYZ-@", "ACME CORP", "TRACK DATA"},
        {"XYZ ACME CORP (Y", true, "XYZ-Y", "ACME CORP", ""},
        {"XYZ ACME CORP (", true, "XYZ", "ACME CORP", ""},
        {"XYZ ACME CORP", true, "XYZ", "ACME CORP", ""},
        {"XYZ(T", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        LookupMatch match;
        ASSERT_EQ(ParseLookupLine(c.line, match), c.read) << c.line;
        if (c.read) {
            EXPECT_EQ(match.symbol, c.symbol) << c.line;
            EXPECT_EQ(match.name, c.name) << c.line;
            EXPECT_EQ(match.exchange, c.exchange) << c.line;
        }
    }
}

TEST(LookupReplyTest, CountsAreClampedToTheLinesBeforeTheMoreByteAndLinesToTheirWidth) {
    EXPECT_EQ(MaxLookupLines(), 9u);
    struct Case {
        int count;
        bool more;
        std::size_t matches;
        bool finished;
    };
    // Counts are clamped to 0 .. 9: 10 and INT_MAX give 9 matches, 0 and -3 give none. A reply is
    // finished when the more flag is clear or, as with 0 and -3, when it yields no lines.
    const Case cases[] = {
        {2, false, 2, true},          {2, true, 2, false}, {9, true, 9, false}, {10, true, 9, false},
        {2147483647, true, 9, false}, {0, true, 0, true},  {-3, true, 0, true},
    };
    const Strings nine(9, "ABC ALPHA BETA (A");
    for (const Case& c : cases) {
        const LookupReplyLines lines = ParseLookupReply(LookupReply(nine, c.more, c.count));
        EXPECT_EQ(lines.matches.size(), c.matches) << c.count;
        EXPECT_EQ(lines.finished, c.finished) << c.count;
    }

    // Lines filling their 81 bytes without a NUL stay apart.
    QMDReply full = LookupReply({}, false, 2);
    // 4 + 74 + 3 = 81 bytes, the full slot width, so no NUL ends this line before the next slot
    // starts.
    const std::string first = "AAA " + std::string(74, 'N') + " (T";
    const std::string second = "BBB " + std::string(74, 'M') + " (N";
    ASSERT_EQ(first.size(), QMDReply::kLookupLineWidth);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& line = i == 0 ? first : second;
        full.SetRawAt(
            QMDReply::kLookupLinesOffset + QMDReply::kLookupLineWidth * i,
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    }
    const LookupReplyLines lines = ParseLookupReply(full);
    ASSERT_EQ(lines.matches.size(), 2u);
    EXPECT_EQ(lines.matches[0].symbol, "AAA-T");
    EXPECT_EQ(lines.matches[0].name, std::string(74, 'N'));
    // The second line's code N adds no suffix to the symbol.
    EXPECT_EQ(lines.matches[1].symbol, "BBB");
}

// A back-end that records the data-service requests posted through it.
class LookupBackEnd : public document_test::DocumentBackEnd {
public:
    LookupBackEnd() : DocumentBackEnd(document_test::kForexConn) {}
    // Lookup requests are recorded by their symbol and any other kind as "?", so an unexpected
    // request shows in the comparisons; returning true reports the post as made.
    bool PostQMDRequest(const QMDRequest& request) override {
        std::lock_guard lock(m_lock);
        requests.push_back(request.Kind() == static_cast<int>(QMDRequestKind::LOOKUP) ? request.Symbol()
                                                                                      : "?");
        return true;
    }
    // Reads under the same lock as PostQMDRequest and returns a copy rather than a reference to
    // the guarded list.
    Strings Requests() {
        std::lock_guard lock(m_lock);
        return requests;
    }

private:
    std::mutex m_lock;
    Strings requests;
};

// The main window as far as lookups go: what it receives it forwards to the
// lookup its session's document records.
class MainWindow : public plat::MessageReceiver {
public:
    // m_gui is declared before handle, so it is constructed when Register uses it in the
    // initializer list; the handle returned is the one the back-end is given.
    explicit MainWindow(const Session& session)
        : m_session(session), handle(plat::MessageBus::Instance().Register(*this, m_gui)) {}
    // Unregisters so the bus keeps no receiver past this object's life.
    ~MainWindow() override { plat::MessageBus::Instance().Unregister(handle); }
    LRESULT OnMessage(plat::Message& message) override {
        // Only lookup replies are forwarded; every message, forwarded or not, returns 0.
        if (message.message == RWM_QMD_RESPOND_SYMBOLLOOKUP) {
            ForwardLookupReply(m_session, message);
        }
        return 0;
    }

    // Held by reference: the session belongs to the base fixture, which is built before and
    // destroyed after this member.
    const Session& m_session;
    plat::QtDispatcher m_gui;
    HWND handle;
};

class LookupKeywordTest : public document_test::DocumentFixture {
protected:
    LookupKeywordTest() {
        // The base fixture is built before the members, so m_session exists when m_main is made;
        // the body then swaps in the recording back-end and points it at the main window.
        m_session.api = m_lookupApi;
        m_lookupApi->SetMainWindow(m_main.handle);
    }
    // Background work is stopped before the back-end is released with the fixture.
    ~LookupKeywordTest() override { m_lookupApi->StopBackgroundWork(); }

    // The data service answers as the reader does: through the trading interface.
    void Answer(const Strings& lines, bool more) {
        // Hands the reply to the back-end as the data-service reader would, so it takes the same
        // path to the dialog.
        m_lookupApi->OnSymbolLookupResponse(LookupReply(lines, more));
    }
    static Strings Rows(DLG_Lookup_Keyword& dialog) {
        auto& list = dialog.Item<QTreeWidget>(IDC_LOOKUP_RESULTS);
        Strings rows;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list.topLevelItem(row);
            // Joins the symbol, name and exchange columns with "|".
            rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
        }
        return rows;
    }
    static bool Searching(DLG_Lookup_Keyword& dialog) {
        // True while the busy indicator shows in place of the results list.
        return dialog.GetDlgItem(IDC_LOOKUP_BUSY)->isVisible() &&
               !dialog.GetDlgItem(IDC_LOOKUP_RESULTS)->isVisible();
    }
    static void WaitForRows(DLG_Lookup_Keyword& dialog, std::size_t count) {
        // Waits until the row count matches and the search has ended, bounded by kEventBound; on
        // failure the row count is printed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Rows(dialog).size() == count && !Searching(dialog); },
                                    static_cast<int>(testing_support::kEventBound.count())))
            << Rows(dialog).size();
    }
    static void SelectRows(DLG_Lookup_Keyword& dialog, const std::vector<int>& rows) {
        auto& list = dialog.Item<QTreeWidget>(IDC_LOOKUP_RESULTS);
        for (const int row : rows) {
            // Adds to the selection without clearing rows already selected.
            list.topLevelItem(row)->setSelected(true);
        }
    }

    MainWindow m_main{m_session};
    std::shared_ptr<LookupBackEnd> m_lookupApi = std::make_shared<LookupBackEnd>();
};

TEST_F(LookupKeywordTest, RepliesReachTheDialogThroughTheMainWindowUntilTheLastOne) {
    DLG_Lookup_Keyword dialog(m_session);
    dialog.SetInitialText("ACME");
    auto driver = Drive<DLG_Lookup_Keyword>([&](DLG_Lookup_Keyword& shown) {
        EXPECT_EQ(shown.windowTitle().toStdString(), "Symbol Lookup");
        EXPECT_EQ(shown.GetDlgItemText(IDC_LOOKUP_TEXT), "ACME");
        EXPECT_EQ(shown.focusWidget(), shown.GetDlgItem(IDC_LOOKUP_SEARCH));
        // While shown, the dialog records its handle in the document as the lookup window, which
        // is where MainWindow forwards replies.
        EXPECT_EQ(m_document->LookupWindow, shown.GetSafeHwnd());
        Press(shown, IDC_LOOKUP_SEARCH);
        EXPECT_EQ(m_lookupApi->Requests(), Strings{"ACME"});
        EXPECT_TRUE(Searching(shown));

        // This reply has more to come, so the dialog keeps searching.
        Answer({"XYZ ACME CORP (T", "ACM ACME MINING (N"}, true);
        QTest::qWait(50);  // the reply is queued on this thread: a short look shows the search goes on
        EXPECT_TRUE(Searching(shown)) << "more replies follow";
        dialog_testing::KeepPicture(shown, "symbol-lookup-searching");
        // The final reply repeats XYZ-T with a longer name: four lines give three rows, the XYZ-T
        // row keeps its first place and takes the later name, and code Y leaves the exchange
        // column empty.
        Answer({"ACMW ACME WIDGETS (Y", "XYZ ACME CORPORATION (T"}, false);
        WaitForRows(shown, 3);
        EXPECT_EQ(Rows(shown), (Strings{"XYZ-T|ACME CORPORATION|TORONTO", "ACM|ACME MINING|NEW YORK",
                                        "ACMW-Y|ACME WIDGETS|"}));
        dialog_testing::KeepPicture(shown, "symbol-lookup");
        SelectRows(shown, {0, 2});
        // Results pair symbol and name for the selected rows, here rows 0 and 2.
        Press(shown, IDC_LOOKUP_OK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.Results(), (std::vector<std::pair<std::string, std::string>>{
                                    {"XYZ-T", "ACME CORPORATION"}, {"ACMW-Y", "ACME WIDGETS"}}));
    EXPECT_EQ(m_document->LookupWindow, HWND{}) << "forgotten with its window";
}

TEST_F(LookupKeywordTest, EnterSearchesWhileTheBoxHoldsTextAndElseEndsWithTheSelection) {
    DLG_Lookup_Keyword dialog(m_session);
    auto driver = Drive<DLG_Lookup_Keyword>([&](DLG_Lookup_Keyword& shown) {
        Type(shown, IDC_LOOKUP_TEXT, "IBM");
        // With text in the box, Enter starts a search and leaves the dialog open.
        QTest::keyClick(shown.GetDlgItem(IDC_LOOKUP_TEXT), Qt::Key_Return);
        EXPECT_EQ(m_lookupApi->Requests(), Strings{"IBM"});
        EXPECT_TRUE(shown.isVisible());
        Answer({"IBM INTL BUSINESS MACHINES (N", "IBMX IBM EXTRA (T"}, false);
        WaitForRows(shown, 2);
        SelectRows(shown, {1});
        Type(shown, IDC_LOOKUP_TEXT, "");
        // With the box emptied, Enter ends the dialog with IDOK and the selected row.
        QTest::keyClick(shown.GetDlgItem(IDC_LOOKUP_TEXT), Qt::Key_Return);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.Results(), (std::vector<std::pair<std::string, std::string>>{{"IBMX-T", "IBM EXTRA"}}));
}

TEST_F(LookupKeywordTest, ADoubleClickChoosesARowAndOkWithoutOneReturnsNothing) {
    {
        DLG_Lookup_Keyword dialog(m_session);
        auto driver = Drive<DLG_Lookup_Keyword>([&](DLG_Lookup_Keyword& shown) {
            Type(shown, IDC_LOOKUP_TEXT, "IBM");
            Press(shown, IDC_LOOKUP_SEARCH);
            Answer({"IBM INTL BUSINESS MACHINES (N", "IBMX IBM EXTRA (T"}, false);
            WaitForRows(shown, 2);
            auto& list = shown.Item<QTreeWidget>(IDC_LOOKUP_RESULTS);
            const QPoint at = list.visualItemRect(list.topLevelItem(1)).center();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        });
        // A double click on a row ends the dialog with IDOK and that row as the only result.
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.Results(),
                  (std::vector<std::pair<std::string, std::string>>{{"IBMX-T", "IBM EXTRA"}}));
    }
    DLG_Lookup_Keyword dialog(m_session);
    auto driver = Drive<DLG_Lookup_Keyword>([&](DLG_Lookup_Keyword& shown) {
        Type(shown, IDC_LOOKUP_TEXT, "IBM");
        Press(shown, IDC_LOOKUP_SEARCH);
        Answer({"IBM INTL BUSINESS MACHINES (N"}, false);
        WaitForRows(shown, 1);
        // OK with no row selected still ends with IDOK but returns no results.
        Press(shown, IDC_LOOKUP_OK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Results().empty());
}

TEST_F(LookupKeywordTest, ASearchWithoutResultsSaysSo) {
    m_services.Prompter().Answer(IDOK);
    DLG_Lookup_Keyword dialog(m_session);
    auto driver = Drive<DLG_Lookup_Keyword>([&](DLG_Lookup_Keyword& shown) {
        Type(shown, IDC_LOOKUP_TEXT, "QQQQQ");
        Press(shown, IDC_LOOKUP_SEARCH);
        Answer({}, true);  // no line: the search is over whatever the byte says
        WaitForRows(shown, 1);
        // An empty reply leaves one notice row with no symbol or exchange and raises one prompt.
        EXPECT_EQ(Rows(shown), Strings{"|No Matches|"});
        SelectRows(shown, {0});
        Press(shown, IDC_LOOKUP_OK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Results().empty()) << "the notice row names no symbol";
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Search Returned Nothing");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text,
              "There were no results matching your search terms. Please try again.");
}

TEST_F(LookupKeywordTest, ATextTooLongForTheRequestIsRefused) {
    m_services.Prompter().Answer(IDOK);
    DLG_Lookup_Keyword dialog(m_session);
    auto driver = Drive<DLG_Lookup_Keyword>([&](DLG_Lookup_Keyword& shown) {
        Type(shown, IDC_LOOKUP_TEXT, "INTERNATIONAL1");  // 14 characters
        Press(shown, IDC_LOOKUP_SEARCH);
        // The too-long text raises a prompt and starts no search or request.
        EXPECT_FALSE(Searching(shown));
        // Twelve characters are within the 13-character limit, so this one is sent.
        Type(shown, IDC_LOOKUP_TEXT, "INTERNATIONA");
        Press(shown, IDC_LOOKUP_SEARCH);
        // Cancel during a search still ends the dialog with IDCANCEL.
        Press(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(m_lookupApi->Requests(), Strings{"INTERNATIONA"});
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "The search text can be at most 13 characters long.");
}

TEST_F(LookupKeywordTest, WithoutADocumentNothingIsAskedAndRepliesAreDropped) {
    // Without a document the search posts no request and replies have no lookup to reach.
    m_frame.document = nullptr;
    DLG_Lookup_Keyword dialog(m_session);
    auto driver = Drive<DLG_Lookup_Keyword>([&](DLG_Lookup_Keyword& shown) {
        Type(shown, IDC_LOOKUP_TEXT, "IBM");
        Press(shown, IDC_LOOKUP_SEARCH);
        plat::Message reply{RWM_QMD_RESPOND_SYMBOLLOOKUP, 0, 0,
                            plat::Payload::Of(LookupReply({"IBM INTL BUSINESS MACHINES (N"}, false))};
        // A reply given straight to the dialog returns -1 and adds no rows.
        EXPECT_EQ(shown.OnLookupReply(reply), -1);
        EXPECT_TRUE(Rows(shown).empty());
        Press(shown, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(m_lookupApi->Requests().empty());
}

}  // namespace
