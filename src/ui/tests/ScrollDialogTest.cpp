/*
 * Tests CScrollDialog, a child page that shows scroll bars when it is smaller than its template's
 * content and scrolls its controls in fixed units. The fixture creates the page inside a larger
 * host widget and records the page's unscrolled full size and the bottom-right button's position.
 * Tests then resize the page, feed scroll codes to OnHScroll and OnVScroll or act on the bars, and
 * measure how far the button moved. The expected values use 8 pixels per horizontal unit and 4 per
 * vertical unit.
 */
#include "ui/ScrollDialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>

namespace {

using plat::Control;

constexpr int IDC_FAR = 600;

// The button sits near the bottom-right corner, so any scroll in either direction moves it.
constexpr plat::DialogItem kPageItems[] = {
    {IDC_FAR, Control::PushButton, "Far", {150, 120, 40, 14}},
};
constexpr plat::DialogTemplate kPageTemplate{
    1200, "", {200, 150}, {}, plat::DialogStyle::Child | plat::DialogStyle::Visible, kPageItems};

class ScrollDialogTest : public ::testing::Test {
protected:
    ScrollDialogTest() {
        m_page.Create(&m_host);
        // Read right after Create, before any resize, so it is the content's full size; m_origin
        // is likewise the unscrolled position.
        m_full = m_page.size();
        m_host.resize(m_full + QSize(100, 100));
        m_host.show();
        m_origin = FarButtonPosition();
    }

    // Sizes the page so that its client, less the bars that then show, is
    // the given size.
    void SizeClient(QSize client) {
        m_page.resize(client);
        // The first resize lets the bars appear; the second adds back the outer-minus-client
        // difference those bars take, so ClientSize ends up equal to client.
        m_page.resize(client + (m_page.size() - m_page.ClientSize()));
    }

    QPoint FarButtonPosition() const {
        // The button's top-left in page coordinates, which changes as the page scrolls.
        return m_page.Item<QPushButton>(IDC_FAR).mapTo(&m_page, QPoint(0, 0));
    }

    QWidget m_host;
    CScrollDialog m_page{kPageTemplate};
    QSize m_full;
    QPoint m_origin;
};

TEST_F(ScrollDialogTest, APageAtLeastAsLargeAsItsContentHasNoBarsAndDoesNotScroll) {
    for (const QSize size : {m_full, m_full + QSize(50, 20)}) {
        m_page.resize(size);
        EXPECT_FALSE(m_page.HorizontalBar().isVisible());
        EXPECT_FALSE(m_page.VerticalBar().isVisible());
        EXPECT_EQ(m_page.HorizontalMaximum(), 0);
        EXPECT_EQ(m_page.VerticalMaximum(), 0);
        m_page.OnVScroll(SB_PAGEDOWN, 0, nullptr);
        m_page.OnHScroll(SB_LINERIGHT, 0, nullptr);
        EXPECT_EQ(FarButtonPosition(), m_origin);
    }
    // 7 pixels short across is less than one unit.
    m_page.resize(m_full - QSize(7, 0));
    // 7 pixels is less than the 8-pixel horizontal unit, so there is nothing to scroll.
    EXPECT_EQ(m_page.HorizontalMaximum(), 0);
    EXPECT_FALSE(m_page.HorizontalBar().isVisible());
}

TEST_F(ScrollDialogTest, ASmallerPageShowsBarsAndScrollsInUnits) {
    SizeClient(m_full - QSize(100, 100));
    ASSERT_EQ(m_page.ClientSize(), m_full - QSize(100, 100));
    EXPECT_TRUE(m_page.HorizontalBar().isVisible());
    EXPECT_TRUE(m_page.VerticalBar().isVisible());
    EXPECT_EQ(m_page.HorizontalMaximum(), 12);  // 100 / 8
    EXPECT_EQ(m_page.VerticalMaximum(), 25);    // 100 / 4
    EXPECT_EQ(m_page.Item<QPushButton>(IDC_FAR).size(),
              plat::DialogRectToPixels(kPageItems[0].rect, m_page.BaseUnits()).size())
        << "the controls keep their template size";

    struct Step {
        const char* what;
        bool across;
        int code;
        int thumb;
        QPoint moved;  // from the origin, after the step
    };
    // Traced with maxima 12 and 25: a page right is 8 units (64 px), a line right is one more unit
    // (72), a thumb at 40 is clamped to 12 (96), a page down jumps the whole 25 units (100 px), a
    // line up is one unit (4 px), and SB_LEFT returns to 0.
    const Step steps[] = {
        {"page right", true, SB_PAGERIGHT, 0, {-64, 0}},
        {"line right", true, SB_LINERIGHT, 0, {-72, 0}},
        {"thumb beyond the end stops at it", true, SB_THUMBTRACK, 40, {-96, 0}},
        {"page down moves the whole range", false, SB_PAGEDOWN, 0, {-96, -100}},
        {"line down at the end", false, SB_LINEDOWN, 0, {-96, -100}},
        {"line up", false, SB_LINEUP, 0, {-96, -96}},
        {"left end", true, SB_LEFT, 0, {0, -96}},
        {"thumb position does nothing", false, SB_THUMBPOSITION, 0, {0, -96}},
    };
    for (const Step& step : steps) {
        if (step.across) {
            m_page.OnHScroll(step.code, step.thumb, &m_page.HorizontalBar());
        } else {
            m_page.OnVScroll(step.code, step.thumb, &m_page.VerticalBar());
        }
        EXPECT_EQ(FarButtonPosition() - m_origin, step.moved) << step.what;
        // Each bar's value is the pixel offset divided by that axis's unit.
        EXPECT_EQ(m_page.HorizontalBar().value(), -step.moved.x() / 8) << step.what;
        EXPECT_EQ(m_page.VerticalBar().value(), -step.moved.y() / 4) << step.what;
    }

    // Any resize goes back to the origin.
    SizeClient(m_full - QSize(50, 50));
    EXPECT_EQ(FarButtonPosition(), m_origin);
    EXPECT_EQ(m_page.HorizontalPosition(), 0);
    EXPECT_EQ(m_page.VerticalPosition(), 0);
    // 50 / 8 leaves a horizontal maximum of 6 after integer division.
    EXPECT_EQ(m_page.HorizontalMaximum(), 6);
}

TEST_F(ScrollDialogTest, TheUsersActsOnTheBarsScrollThePage) {
    SizeClient(m_full - QSize(100, 100));
    // Two single steps of 4 pixels each move the page by 8; going to the maximum across is 12
    // units, or 96 pixels.
    m_page.VerticalBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    m_page.VerticalBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(FarButtonPosition() - m_origin, QPoint(0, -8));
    m_page.HorizontalBar().triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(FarButtonPosition() - m_origin, QPoint(-96, -8));
    EXPECT_EQ(m_page.HorizontalBar().value(), 12);
    // Moving the slider without releasing it already scrolls: 3 units give 24 pixels.
    m_page.HorizontalBar().setSliderPosition(3);  // dragging the thumb
    EXPECT_EQ(m_page.HorizontalPosition(), 3);
    EXPECT_EQ(FarButtonPosition() - m_origin, QPoint(-24, -8));
}

}  // namespace
