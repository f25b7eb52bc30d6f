#include "platform/Services.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "testing/ScopedServices.h"

namespace {

using plat::PromptButtons;
using plat::PromptIcon;

TEST(IsOpenableUrl, OnlyWebAddressesWithAHost) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/manual/topic-102.htm?lang=en#top", true},
        {"HTTPS://Example.COM/", true},
        {"http://127.0.0.1:8080/status", true},
        {"http://[::1]:443/", true},
        {"https://news.example.com/article/\xc3\xa9t\xc3\xa9", true},
        {"https://example.com:65535", true},
        {"", false},
        {"example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"mailto:someone@example.com", false},
        {"http://", false},
        {"http:///path", false},
        {"https://:443/", false},
        {"http:example.com", false},
        {" http://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/\n", false},
        {"http://user:secret@example.com/", false},
        {"http://good.example.com\\@evil.example/", false},
        {"http://example.com:99999/", false},
        {"http://example.com:80x/", false},
        {"http://exa%6Dple.com/", false},
        {"http://[::1/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::IsOpenableUrl(c.url), c.openable) << '"' << c.url << '"';
    }
}

TEST(OpenUrl, HandsOnlyOpenableUrlsToTheBoundOpener) {
    testing_support::ScopedServices services;
    EXPECT_TRUE(plat::OpenUrl("https://example.com/help"));
    EXPECT_FALSE(plat::OpenUrl("file:///etc/passwd"));
    services.UrlOpener().SetResult(false);
    EXPECT_FALSE(plat::OpenUrl("http://example.com/"));
    EXPECT_EQ(services.UrlOpener().Urls(),
              (std::vector<std::string>{"https://example.com/help", "http://example.com/"}));
}

TEST(Services, UnboundServiceIsAClearErrorAndScopesRestoreTheOuterBinding) {
    EXPECT_THROW(plat::Services::GetPrompter(), std::logic_error);
    try {
        plat::Services::GetUrlOpener();
        FAIL() << "an unbound service was handed out";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::strstr(error.what(), "URL opener"), nullptr) << error.what();
    }
    {
        testing_support::ScopedServices outer;
        {
            testing_support::ScopedServices inner;
            EXPECT_EQ(&plat::Services::GetClipboard(), &inner.Clipboard());
        }
        EXPECT_EQ(&plat::Services::GetClipboard(), &outer.Clipboard());
        EXPECT_EQ(&plat::Services::GetTextMetrics(), &outer.TextMetrics());
    }
    EXPECT_THROW(plat::Services::GetSoundPlayer(), std::logic_error);
}

TEST(Prompter, StyleWordsDecodeAsWindowsReadsThem) {
    struct Case {
        UINT style;
        PromptButtons buttons;
        PromptIcon icon;
        int defaultAnswer;
    };
    const Case cases[] = {
        {MB_OK, PromptButtons::Ok, PromptIcon::None, IDOK},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, PromptButtons::YesNo, PromptIcon::Question, IDNO},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, PromptButtons::YesNoCancel, PromptIcon::Warning,
         IDCANCEL},
        {MB_OKCANCEL | MB_ICONERROR, PromptButtons::OkCancel, PromptIcon::Error, IDOK},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, PromptButtons::RetryCancel, PromptIcon::Information, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, PromptButtons::AbortRetryIgnore, PromptIcon::None, IDIGNORE},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, PromptButtons::CancelTryContinue, PromptIcon::None, IDTRYAGAIN},
        // A remembered-answer bit and MB_HELP leave the box as it is.
        {0x01000000 | MB_HELP | MB_YESNO | MB_ICONEXCLAMATION, PromptButtons::YesNo, PromptIcon::Warning,
         IDYES},
        // Unknown set, unknown icon, default button beyond the set.
        {0x7 | 0x50, PromptButtons::Ok, PromptIcon::Warning, IDOK},
        {MB_YESNO | MB_DEFBUTTON4, PromptButtons::YesNo, PromptIcon::None, IDYES},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::ButtonsOf(c.style), c.buttons) << std::hex << c.style;
        EXPECT_EQ(plat::IconOf(c.style), c.icon) << std::hex << c.style;
        EXPECT_EQ(plat::DefaultAnswerOf(c.style), c.defaultAnswer) << std::hex << c.style;
    }
}

TEST(ScriptedPrompter, AnswersInOrderAndRecordsEachBox) {
    testing_support::ScopedServices services;
    services.Prompter().Answer(IDNO);
    services.Prompter().Answer(IDOK);
    plat::Prompter& prompter = plat::Services::GetPrompter();
    EXPECT_EQ(prompter.MessageBox("Delete all charts?", "Confirm", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(prompter.MessageBox("<b>Done</b>", "Info", MB_OK), IDOK);
    prompter.Beep(MB_ICONINFORMATION);

    const auto& prompts = services.Prompter().Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].text, "Delete all charts?");
    EXPECT_EQ(prompts[0].caption, "Confirm");
    EXPECT_EQ(prompts[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompts[0].icon, PromptIcon::Question);
    EXPECT_EQ(prompts[1].text, "<b>Done</b>");
    EXPECT_EQ(services.Prompter().Beeps(), std::vector<UINT>{MB_ICONINFORMATION});
}

TEST(ScriptedPrompter, FailsTheTestOnABoxItWasNotToldAbout) {
    EXPECT_NONFATAL_FAILURE(
        {
            testing_support::ScriptedPrompter prompter;
            EXPECT_EQ(prompter.MessageBox("Order Rejected", "Order Error!", MB_OKCANCEL | MB_DEFBUTTON2),
                      IDCANCEL)
                << "the default button answers";
        },
        "unexpected message box \"Order Error!\": Order Rejected");
    EXPECT_NONFATAL_FAILURE(
        {
            testing_support::ScriptedPrompter prompter;
            prompter.Answer(IDYES);
            prompter.MessageBox("Saved.", "Info", MB_OK);
        },
        "not a button of the box");
    EXPECT_NONFATAL_FAILURE(
        {
            testing_support::ScriptedPrompter prompter;
            prompter.Answer(IDYES);
        },
        "never asked for");
}

TEST(RecordingFileChooser, AnswersScriptedChoicesThenCancels) {
    testing_support::RecordingFileChooser chooser;
    chooser.Choose({"/data/a.txt", "/data/b.txt"});
    chooser.Choose({"/data/out.bmp"});
    const plat::FileDialogOptions open{
        .title = "Open", .filters = {{"Text", {"*.txt"}}}, .allowMultiple = true};
    EXPECT_EQ(chooser.Open(open), (std::vector<std::filesystem::path>{"/data/a.txt", "/data/b.txt"}));
    EXPECT_EQ(chooser.Save({.title = "Save", .defaultExtension = "bmp"}),
              std::filesystem::path("/data/out.bmp"));
    EXPECT_EQ(chooser.ChooseFolder({.title = "Folder"}), std::nullopt);
    ASSERT_EQ(chooser.Requests().size(), 3u);
    EXPECT_EQ(chooser.Requests()[0].kind, testing_support::RecordingFileChooser::Kind::Open);
    EXPECT_EQ(chooser.Requests()[0].options.filters[0].patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(chooser.Requests()[2].kind, testing_support::RecordingFileChooser::Kind::Folder);
}

TEST(FixedTextMetrics, WidthsAndHeightsScaleWithThePointSize) {
    plat::FixedTextMetrics metrics;
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Tahoma");
    font.lfHeight = 80;
    EXPECT_EQ(metrics.TextExtent(font, "Mg").cx, 12);
    EXPECT_EQ(metrics.TextExtent(font, "Mg").cy, 11);
    EXPECT_EQ(metrics.TextExtent(font, "\xc3\xa9t\xc3\xa9").cx, 18) << "characters, not bytes";
    EXPECT_EQ(metrics.TextExtent(font, "").cx, 0);
    const plat::FontMetrics eight = metrics.Metrics(font);
    EXPECT_EQ(eight.height, eight.ascent + eight.descent);
    EXPECT_EQ(eight.averageCharWidth, 6);

    font.lfHeight = 160;
    EXPECT_EQ(metrics.TextExtent(font, "Mg").cx, 24);
    EXPECT_EQ(metrics.TextExtent(font, "Mg").cy, 21);
}

}  // namespace
