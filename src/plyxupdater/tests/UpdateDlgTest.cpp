/*
 * Exercises the progress window of an update run. The window reads status, detail, step and
 * positions from the engine when a message arrives, and allows cancelling only before copying
 * starts. It hides on the finished message and keeps the run's result as its exit code. It then
 * reports errors, offers a reboot or starts the application through the UpdateFinish callbacks.
 * Engine and window are built lazily, so a test can change settings or the language first, or
 * reset the window to get a fresh one. Questions go to a scripted prompter, which gives queued
 * answers and records each prompt.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/Registry.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateDlg.h"
#include "plyxupdater/UpdaterApp.h"
#include "plyxupdater/UpdaterMessages.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace plyx {
namespace {

class UpdateDlgTest : public ::testing::Test {
protected:
    // The finish callbacks only record what they are given and report success, so no test really
    // reboots or starts a program.
    UpdateDlgTest() {
        m_finish.report = [this](const std::string& text) { m_reports.push_back(text); };
        m_finish.reboot = [this] {
            ++m_reboots;
            return true;
        };
        m_finish.start = [this](const std::vector<std::string>& argv, const std::filesystem::path&) {
            m_started = argv;
            return true;
        };
    }

    // The engine is rebuilt together with the window, so resetting m_dialog gives each case a
    // fresh engine with no cancel or error left over.
    CUpdateDlg& Dialog() {
        if (!m_dialog) {
            m_engine = std::make_unique<CUpdateProcess>(m_registry, m_app.Settings());
            m_dialog = std::make_unique<CUpdateDlg>(*m_engine, m_app, m_prompter, m_finish);
            m_dialog->show();
        }
        return *m_dialog;
    }

    // processEvents lets widget updates and a hide caused by the message take effect before the
    // test reads the widgets.
    void Post(int message, std::int64_t value1 = 0, std::int64_t value2 = 0) {
        Dialog().OnMessage(message, value1, value2);
        QApplication::processEvents();
    }

    testing_support::TestEnvironment m_environment;  // the autostart folder with the rest
    testing_support::TempDir m_dir;
    // Order matters here. m_registry is built from m_dir and m_app from m_registry. m_dialog,
    // declared last, is destroyed before the engine it refers to.
    plat::Registry m_registry{m_dir / "user", m_dir / "machine"};
    CUpdaterApp m_app{m_registry, nullptr};
    testing_support::ScriptedPrompter m_prompter;
    UpdateFinish m_finish;
    std::vector<std::string> m_reports;
    int m_reboots = 0;
    std::vector<std::string> m_started;
    std::unique_ptr<CUpdateProcess> m_engine;
    std::unique_ptr<CUpdateDlg> m_dialog;
};

TEST_F(UpdateDlgTest, TheWindowFollowsTheEnginesProgressAndCancelsIt) {
    CUpdateDlg& dialog = Dialog();
    m_engine->SetStatus(57346, 2);
    m_engine->SetStatusText("Downloading files\n\nCurrent component: System");
    m_engine->SetDetailText("Downloading file runtime.dll (1 of 2 Kb)...");
    // With this range the total bar takes the engine's position unscaled, here 45 * kOverallUnit.
    Post(kMsgTotalRange, 0, 0x7FFFFFFF);
    m_engine->SetOverallPosition(45 * kOverallUnit);
    Post(kMsgRefresh);
    // The caption joins message 57344 with message 57363 filled with the step shown and a total of
    // 4.
    EXPECT_EQ(dialog.Caption().toStdString(), UpdaterMessage(57344) + UpdaterMessage(57363, {"2", "4"}));
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("status")->toPlainText().split('\n').size(), 3);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("detail")->text(), "Downloading file runtime.dll (1 of 2 Kb)...");
    EXPECT_EQ(dialog.findChild<QProgressBar*>("total")->value(), 45 * kOverallUnit);
    const std::filesystem::path folder(KOV_TEST_ARTEFACTS);
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "plyxupdater-step2.png").string()));

    // An item of no size shows an empty bar, never a busy one.
    Post(kMsgSubRange, 0, 0);
    EXPECT_LT(dialog.findChild<QProgressBar*>("sub")->minimum(),
              dialog.findChild<QProgressBar*>("sub")->maximum());
    EXPECT_EQ(dialog.findChild<QProgressBar*>("sub")->value(), 0);

    QPushButton* cancel = dialog.findChild<QPushButton*>("cancel");
    ASSERT_TRUE(cancel->isEnabled());
    // Cancelling only flags the engine and disables the button. The window stays open until
    // kMsgFinished reports how the run ended.
    cancel->click();
    EXPECT_TRUE(m_engine->IsCancelled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(dialog.isVisible()) << "the window waits for the run to end";
    Post(kMsgFinished, kResultCancelled);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ExitCode(), kResultCancelled);
}

TEST_F(UpdateDlgTest, CancelAndCloseAreUsableOnlyBeforeTheCopyingStarts) {
    CUpdateDlg& dialog = Dialog();
    QPushButton* cancel = dialog.findChild<QPushButton*>("cancel");
    // Steps are visited out of order to show that enabling follows the current step each time: 1
    // and 2 allow cancel, 3 and 4 don't.
    for (const auto& [step, usable] : {std::pair{1, true}, {3, false}, {2, true}, {4, false}}) {
        SCOPED_TRACE(step);
        m_engine->SetShownStep(step);
        Post(kMsgRefresh);
        EXPECT_EQ(cancel->isEnabled(), usable);
        EXPECT_EQ(dialog.Caption().toStdString(),
                  UpdaterMessage(57344) + UpdaterMessage(57363, {std::to_string(step), "4"}));
    }
    m_engine->SetStatusText("Updating system configuration\n\n");
    m_engine->SetDetailText("Executing action 1 of 2...");
    Post(kMsgRefresh);
    const std::filesystem::path folder(KOV_TEST_ARTEFACTS);
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "plyxupdater-step4.png").string()));
    // Closing the window while actions run neither stops the run nor the window.
    dialog.close();
    EXPECT_FALSE(m_engine->IsCancelled());
    EXPECT_TRUE(dialog.isVisible());
    Post(kMsgFinished, kResultNothingToUpdate);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ExitCode(), kResultNothingToUpdate);
}

// The button's text is read when the window is built, so the dialog is reset after the language is
// set. The language is cleared at the end so later tests see default texts.
TEST_F(UpdateDlgTest, ALanguagesText2NamesTheCancelButton) {
    EXPECT_EQ(Dialog().findChild<QPushButton*>("cancel")->text(), "Cancel");
    // A language file with the string resource 2.
    const std::string caption = "Abbrechen";
    std::string file = "KOVLNG1\n";
    file += std::string("\x06\x00", 2) + "STRING" + std::string("\x02\x00", 2);
    file += std::string(1, static_cast<char>(caption.size())) + std::string(3, '\0') + caption;
    std::ofstream(m_dir / "de.lng", std::ios::binary) << file;
    SetUpdaterLocalization(std::make_shared<CDefaultUpdaterLocalization>(m_dir / "de.lng"));
    m_dialog.reset();
    EXPECT_EQ(Dialog().findChild<QPushButton*>("cancel")->text(), "Abbrechen");
    SetUpdaterLocalization(nullptr);
}

// Done and satellite end silently. An error reports the engine's text once. A reboot asks one
// question and reboots only on yes. Without a registered restart, nothing is asked and the
// recorded error is reported instead.
TEST_F(UpdateDlgTest, TheEndOfARunIsReportedByItsResult) {
    struct Case {
        const char* what;
        int result;
        int answer;  // to the one question, 0 for none
        int reports;
        int reboots;
    };
    for (const Case& c :
         {Case{"done", kResultDone, 0, 0, 0}, Case{"satellite", kResultSatellite, 0, 0, 0},
          Case{"error", kResultError, 0, 1, 0}, Case{"restart refused", kResultReboot, IDNO, 0, 0},
          Case{"restart", kResultReboot, IDYES, 0, 1},
          // Nothing would resume the update after a reboot: none is offered.
          Case{"restart not registered", kResultReboot, 0, 1, 0}}) {
        SCOPED_TRACE(c.what);
        m_dialog.reset();
        m_reports.clear();
        m_reboots = 0;
        if (c.answer != 0) {
            m_prompter.Answer(c.answer);
        }
        // Prompts are counted from here, so questions from earlier cases don't count toward this
        // one.
        const std::size_t asked = m_prompter.Prompts().size();
        Dialog();
        if (c.result == kResultError) {
            m_engine->RecordError("the server is away", 57351, "E001");
        }
        // A reboot can be offered only after RegisterRestart succeeds. Otherwise an error is
        // recorded, and that error becomes the report.
        if (c.result == kResultReboot && c.answer != 0) {
            m_engine->RegisterRestart();
            ASSERT_TRUE(m_engine->RestartRegistered()) << m_engine->ErrorText();
        } else if (c.result == kResultReboot) {
            m_engine->RecordError("the entry cannot be written", 57391, "E107");
        }
        Post(kMsgFinished, c.result);
        EXPECT_EQ(m_dialog->ExitCode(), c.result);
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(m_prompter.Prompts().size() - asked, c.answer != 0 ? 1u : 0u);
        EXPECT_EQ(static_cast<int>(m_reports.size()), c.reports);
        EXPECT_EQ(m_reboots, c.reboots);
        if (c.reports > 0) {
            EXPECT_EQ(m_reports.front(),
                      c.result == kResultError ? "the server is away" : "the entry cannot be written");
        }
    }
}

// With runApp set, a finished run compares the Version value under rootSystemKey exactly with
// expectedSystemVersion. On a mismatch it reports message 57413 and starts nothing. On a match it
// starts Run from InstallPath by its canonical path.
TEST_F(UpdateDlgTest, ACompletedUpdateChecksTheExpectedVersionBeforeItStartsTheApplication) {
    std::filesystem::create_directories(m_dir / "Runtime");
    std::ofstream(m_dir / "Runtime" / "station") << "#!/bin/sh\n";
    RegistryKey key(m_registry);
    ASSERT_TRUE(key.CreateKeyByPath("HKCU Software\\S"));
    key.SetStringValue("InstallPath", (m_dir / "Runtime").string());
    key.SetStringValue("Run", "station");
    key.SetStringValue("Version", "1.4.090109 ");
    m_app.Settings().rootSystemKey = "HKCU Software\\S";
    m_app.Settings().runApp = true;
    m_app.Settings().expectedSystemVersion = "1.4.090109";

    // No window exists yet, so Post builds it here, after the settings above are in place.
    Post(kMsgFinished, kResultNothingToUpdate);
    EXPECT_EQ(m_dialog->ExitCode(), kResultNothingToUpdate);
    ASSERT_EQ(m_reports.size(), 1u) << "a trailing blank is another version";
    EXPECT_EQ(m_reports.front(), UpdaterMessage(57413));
    EXPECT_TRUE(m_started.empty());

    key.SetStringValue("Version", "1.4.090109");
    m_dialog.reset();
    m_reports.clear();
    Post(kMsgFinished, kResultNothingToUpdate);
    EXPECT_TRUE(m_reports.empty());
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started.front(), std::filesystem::canonical(m_dir / "Runtime" / "station").string());
}

// The worker waits while the window asks: the language question of a version
// check, and the notice an install leaves.
TEST_F(UpdateDlgTest, TheRunsQuestionsAreAskedOnTheWindowsThreadWhileTheWorkerWaits) {
    Dialog();
    const std::filesystem::path installed = m_dir / "installed.so";
    const std::filesystem::path fresh = m_dir / "fresh.so";
    // Each file's version data sits beside it. The same FileVersion with a different Translation
    // raises the language question.
    std::ofstream(installed.string() + ".version") << "FileVersion=1.4.081109\nTranslation=040904b0\n";
    std::ofstream(fresh.string() + ".version") << "FileVersion=1.4.081109\nTranslation=040704b0\n";
    std::ofstream(installed) << "old";
    // Answers are used in order: yes to the language question, then OK to the notice. A yes leaves
    // answer at 1.
    m_prompter.Answer(IDYES);
    m_prompter.Answer(IDOK);
    int answer = -1;
    bool checked = false;
    std::thread worker([&] {
        checked = m_engine->CheckFileVersion(installed, fresh, answer);
        m_dialog->Tell(UpdaterMessage(57412));
    });
    // The worker blocks inside each question until the window's thread runs it. Pumping events
    // here is what lets both prompts happen, and without it join would never return.
    while (m_prompter.Prompts().size() < 2) {
        QApplication::processEvents();
    }
    worker.join();
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(m_prompter.Prompts()[0].text, UpdaterMessage(57399, {installed.string(), "English", "German"}));
    EXPECT_EQ(m_prompter.Prompts()[0].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(m_prompter.Prompts()[1].text, "You need to reboot your system to finish install.");
    EXPECT_EQ(m_prompter.Prompts()[1].style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

// singleShot(0) runs its callback once the modal dialog's own event loop is running. It checks the
// title, the label naming the component and the default folder /opt, then types a folder and
// either clicks OK or rejects. OK returns the typed folder, and Cancel returns an empty string.
TEST_F(UpdateDlgTest, TheFolderQuestionAnswersTheFolderOnOkAndNothingOnCancel) {
    const auto answer = [](bool ok, const QString& typed) {
        QTimer::singleShot(0, [ok, typed] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Dialog");
            EXPECT_NE(dialog->findChild<QLabel*>()->text().toStdString().find("new component now (Charts)"),
                      std::string::npos);
            EXPECT_EQ(dialog->findChild<QLineEdit*>("folder")->text(), "/opt");
            const std::filesystem::path folder(KOV_TEST_ARTEFACTS);
            std::filesystem::create_directories(folder);
            dialog->grab().save(QString::fromStdString((folder / "plyxupdater-folder.png").string()));
            dialog->findChild<QLineEdit*>("folder")->setText(typed);
            if (ok) {
                dialog->findChild<QPushButton*>("ok")->click();
            } else {
                dialog->reject();
            }
        });
        return AskComponentFolder(nullptr, "Charts", "/opt");
    };
    EXPECT_EQ(answer(true, "/opt/Charts"), "/opt/Charts");
    EXPECT_EQ(answer(false, "/opt/Charts"), "");
}

}  // namespace
}  // namespace plyx
