/*
 * Checks that releasing the left button on a CustomSplitter bar posts RWM_MSG_SPLITTER_MOVED to
 * whatever main-window handle the splitter's callback returns. MainWindowLog registers on the
 * message bus through a Qt dispatcher and records each message it receives. The fixture gives the
 * splitter a lambda that returns the log's handle, or a null HWND when m_hasMainWindow is false.
 * m_main and m_hasMainWindow are declared before m_splitter, so both exist before the splitter
 * that reads them is built. Delivered gives queued posts a short chance to arrive before it counts
 * them.
 */
#include "ui/CustomSplitter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSplitterHandle>
#include <QTest>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"

namespace {

// The main window as the splitter sees it: a receiver that logs what it gets.
class MainWindowLog final : public plat::MessageReceiver {
public:
    // Members are built in declaration order, so m_dispatcher exists before this initializer
    // registers with it.
    MainWindowLog() : m_handle(plat::MessageBus::Instance().Register(*this, m_dispatcher)) {}
    ~MainWindowLog() override { Close(); }

    HWND Handle() const { return m_handle; }
    void Close() {
        plat::MessageBus::Instance().Unregister(m_handle);
        m_handle = nullptr;
    }

    // Every message is logged in arrival order with its parameters, and the receiver always
    // answers 0.
    LRESULT OnMessage(plat::Message& message) override {
        received.push_back({message.message, message.wParam, message.lParam});
        return 0;
    }

    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Received> received;

private:
    plat::QtDispatcher m_dispatcher;
    HWND m_handle;
};

class CustomSplitterTest : public ::testing::Test {
protected:
    // The lambda reads m_hasMainWindow at each call, so a test that changes the flag changes where
    // later releases are posted.
    CustomSplitterTest() : m_splitter([this] { return m_hasMainWindow ? m_main.Handle() : HWND{}; }) {
        m_splitter.addWidget(new QLabel("chart"));
        m_splitter.addWidget(new QLabel("control panel"));
        m_splitter.resize(400, 200);
        // An even 200/200 split puts the bar near x 200, so the drag test can check that pane 0
        // grew past 200.
        m_splitter.setSizes({200, 200});
        m_splitter.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_splitter));
    }

    // Handle 0 in a QSplitter is always hidden, so index 1 is the visible bar between the two
    // labels.
    QSplitterHandle& Bar() { return *m_splitter.handle(1); }

    // Lets the posts already made arrive: they are queued calls on this
    // thread, which the first pass of the event loop delivers, so the short
    // bound only ends the wait when nothing more was posted.
    size_t Delivered() {
        // The result is the running total, not only the new arrivals, which is why the asserts
        // expect 1, then 2, then still 2.
        const size_t before = m_main.received.size();
        // Timing out is the expected outcome when nothing was posted, so the wait's result is
        // ignored.
        static_cast<void>(QTest::qWaitFor([&] { return m_main.received.size() > before; }, 20));
        return m_main.received.size();
    }

    MainWindowLog m_main;
    bool m_hasMainWindow = true;
    CustomSplitter m_splitter;
};

TEST_F(CustomSplitterTest, ReleasingABarPostsToTheMainWindowMovedOrNot) {
    const QPoint middle = Bar().rect().center();
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, middle);
    // A press and release without any movement still posts, with the splitter's own handle in
    // wParam and 0 in lParam.
    ASSERT_EQ(Delivered(), 1u) << "a click without a move still reports";
    EXPECT_EQ(m_main.received[0].message, RWM_MSG_SPLITTER_MOVED);
    EXPECT_EQ(m_main.received[0].wParam, static_cast<WPARAM>(m_splitter.GetSafeHwnd().Value()));
    EXPECT_TRUE(m_splitter.GetSafeHwnd());
    EXPECT_EQ(m_main.received[0].lParam, 0);

    // This drags the bar 60 pixels to the right before releasing.
    QTest::mousePress(&Bar(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(&Bar(), middle + QPoint(60, 0));
    QTest::mouseRelease(&Bar(), Qt::LeftButton, {}, middle + QPoint(60, 0));
    ASSERT_EQ(Delivered(), 2u);
    EXPECT_GT(m_splitter.sizes()[0], 200) << "the panes are laid out before the main window hears of it";

    QTest::mouseClick(&Bar(), Qt::RightButton, {}, middle);
    EXPECT_EQ(Delivered(), 2u) << "only the left button counts";
}

TEST_F(CustomSplitterTest, WithoutAMainWindowNothingIsPosted) {
    // With a null main-window handle, a release posts nothing at all.
    m_hasMainWindow = false;
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, Bar().rect().center());
    EXPECT_EQ(Delivered(), 0u);

    m_hasMainWindow = true;
    m_main.Close();  // a handle that is gone by now
    // Once the handle has been unregistered, a post made to it never reaches the log.
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, Bar().rect().center());
    EXPECT_EQ(Delivered(), 0u);
}

}  // namespace
