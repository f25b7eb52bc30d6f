/*
 * Tests QtPrompter's Windows-style message boxes as Qt QMessageBox dialogs. Each test gives a
 * ModalDriver a callback before making the blocking MessageBox or Ask call. That callback inspects
 * the box and must end it by clicking a button, pressing Escape or closing it, or the call has no
 * answer to return. kButtonOfAnswer lets Click find the Qt button for an expected Windows answer
 * ID. The cases cover plain-text rendering, button sets and defaults, custom buttons, icons,
 * dismissal, the help callback and the GUI-thread check.
 */
#include "platform/gui/QtPrompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <future>
#include <map>
#include <stdexcept>

#include "platform/gui/tests/ModalDriver.h"

namespace {

// Only seven answer IDs are mapped, and at() throws std::out_of_range for any other, such as
// IDTRYAGAIN, so boxes with custom buttons must be answered by button text instead.
const std::map<int, QMessageBox::StandardButton> kButtonOfAnswer = {
    {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},
};

using BoxDriver = gui_testing::ModalDriver<QMessageBox>;

void Click(QMessageBox& box, int answer) {
    QAbstractButton* button = box.button(kButtonOfAnswer.at(answer));
    // ASSERT_NE inside a void helper returns only from Click, so the test goes on with the box
    // still open.
    ASSERT_NE(button, nullptr) << "no button for answer " << answer;
    button->click();
}

void PressEscape(QMessageBox& box) {
    // The key press is sent straight to the box through sendEvent, the same event path a real
    // Escape keystroke takes.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &escape);
}

TEST(QtPrompter, ShowsPeerTextAndCaptionAsPlainText) {
    // The text holds markup, a link and a line break, so an exact match on the label proves that
    // none of it was rendered as rich text.
    const std::string text = "<b>Rejected</b> <a href=\"file:///etc\">why</a> 5 \xE2\x82\xAC\nsecond line";
    BoxDriver driver([&](QMessageBox& box) {
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("<i>Order Error!</i>"));
        Click(box, IDOK);
    });
    plat::QtPrompter prompter;
    EXPECT_EQ(prompter.MessageBox(text, "<i>Order Error!</i>", MB_OK | MB_ICONERROR), IDOK);
}

TEST(QtPrompter, EachButtonOfEachSetAnswersItsIdAndTheDefaultIsSet) {
    struct Case {
        UINT style;
        int defaultAnswer;
    };
    const Case cases[] = {
        {MB_OK | MB_DEFBUTTON2, IDOK},  // a default beyond the set is the first button
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
    };
    plat::QtPrompter prompter;
    for (const Case& c : cases) {
        // The expected answers come from the same ButtonsOf/AnswersOf helpers, so every button of
        // every set is clicked once, each on a fresh box.
        const std::vector<int> answers = plat::AnswersOf(plat::ButtonsOf(c.style));
        for (int answer : answers) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << " answer " << answer);
            BoxDriver driver([&](QMessageBox& box) {
                // The button count must equal the answer count, so the box may add no extra
                // buttons.
                EXPECT_EQ(box.buttons().size(), static_cast<qsizetype>(answers.size()));
                EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()),
                          box.button(kButtonOfAnswer.at(c.defaultAnswer)));
                Click(box, answer);
            });
            EXPECT_EQ(prompter.MessageBox("Proceed?", "Question", c.style), answer);
        }
    }
}

TEST(QtPrompter, TryAgainAndContinueAreButtonsOfTheirOwn) {
    // These answers have no entry in kButtonOfAnswer, so their buttons are matched by caption,
    // including the & mnemonic marker.
    const std::pair<const char*, int> cases[] = {{"&Try Again", IDTRYAGAIN}, {"&Continue", IDCONTINUE}};
    plat::QtPrompter prompter;
    for (const auto& [text, answer] : cases) {
        BoxDriver driver([&, text = text](QMessageBox& box) {
            EXPECT_EQ(box.buttons().size(), 3);
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == QString::fromUtf8(text)) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << text;
        });
        EXPECT_EQ(prompter.MessageBox("Locked", "Order", MB_CANCELTRYCONTINUE), answer);
    }
    // Escape on the same three-button box must answer IDCANCEL.
    BoxDriver driver([](QMessageBox& box) { PressEscape(box); });
    EXPECT_EQ(prompter.MessageBox("Locked", "Order", MB_CANCELTRYCONTINUE), IDCANCEL);
}

TEST(QtPrompter, IconFollowsTheStyle) {
    const std::pair<UINT, QMessageBox::Icon> cases[] = {
        {0, QMessageBox::NoIcon},
        {MB_ICONERROR, QMessageBox::Critical},
        {MB_ICONQUESTION, QMessageBox::Question},
        {MB_ICONWARNING, QMessageBox::Warning},
        {MB_ICONINFORMATION, QMessageBox::Information},
    };
    plat::QtPrompter prompter;
    for (const auto& [style, icon] : cases) {
        BoxDriver driver([&, style = style, icon = icon](QMessageBox& box) {
            EXPECT_EQ(box.icon(), icon) << "style " << style;
            Click(box, IDOK);
        });
        // The answer is ignored; only the icon matters. Style 0 has no icon flag but still shows
        // an OK button for Click.
        prompter.MessageBox("Note", "", style);
    }
}

TEST(QtPrompter, EscapeAndClosingAnswerCancelOrOkOnlyWhereTheBoxHasThem) {
    struct Case {
        UINT style;
        int dismissAnswer;  // 0: the box cannot be dismissed
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_HELP, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_YESNO, 0},
        {MB_ABORTRETRYIGNORE, 0},
    };
    plat::QtPrompter prompter;
    for (const Case& c : cases) {
        for (const bool byEscape : {true, false}) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << (byEscape ? " escape" : " close"));
            // If Escape or close leaves the box open, the callback clicks this first answer, so
            // the call returns it instead of a dismiss answer.
            const int firstAnswer = plat::AnswersOf(plat::ButtonsOf(c.style)).front();
            BoxDriver driver([&](QMessageBox& box) {
                if (byEscape) {
                    PressEscape(box);
                } else {
                    box.close();
                }
                if (c.dismissAnswer == 0) {
                    // For MB_YESNO and MB_ABORTRETRYIGNORE, the box must still be visible after
                    // Escape or close before the first answer ends it.
                    EXPECT_TRUE(box.isVisible());
                    Click(box, firstAnswer);
                }
            });
            EXPECT_EQ(prompter.MessageBox("Sure?", "", c.style),
                      c.dismissAnswer ? c.dismissAnswer : firstAnswer);
        }
    }
}

TEST(QtPrompter, HelpButtonCallsBackAndKeepsTheBoxOpen) {
    int helps = 0;
    BoxDriver driver([&](QMessageBox& box) {
        QAbstractButton* help = box.button(QMessageBox::Help);
        ASSERT_NE(help, nullptr);
        help->click();
        help->click();
        EXPECT_TRUE(box.isVisible());
        Click(box, IDNO);
    });
    plat::QtPrompter prompter;
    // Ask takes the text, caption, style and a help callback together. The callback runs on each
    // Help click, so two clicks give helps == 2, and only the No click ends the box.
    const int answer =
        prompter.Ask({"Delete the chart?", "Delete Chart", MB_YESNO | MB_HELP, [&] { ++helps; }});
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(helps, 2);
}

TEST(QtPrompter, RefusesToShowABoxOffTheGuiThread) {
    plat::QtPrompter prompter;
    // No driver is set up because no box should appear. get() rethrows the std::logic_error thrown
    // on the worker thread.
    auto asked = std::async(std::launch::async, [&] { return prompter.MessageBox("No SOURCE", "", MB_OK); });
    EXPECT_THROW(asked.get(), std::logic_error);
}

}  // namespace
