#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// Message box styles and answers with Windows' values, so a Windows-style
// call maps 1:1.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFBUTTON4 = 0x300;
inline constexpr UINT MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_HELP = 0x4000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

namespace plat {

enum class PromptButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, CancelTryContinue };
enum class PromptIcon { None, Error, Question, Warning, Information };

// The parts of a style word. An unknown button set counts as OK alone, an
// unknown icon as the warning icon, a default button beyond the set as the
// first.
PromptButtons ButtonsOf(UINT style);
PromptIcon IconOf(UINT style);
// The answers of a set, left to right (IDYES, IDNO, IDCANCEL for YESNOCANCEL).
std::vector<int> AnswersOf(PromptButtons buttons);
// The answer of the default button.
int DefaultAnswerOf(UINT style);

struct PromptRequest {
    std::string text{};
    std::string caption{};
    UINT style = MB_OK;  // button set | icon | default button | MB_HELP
    // Called, with the box still open, when the user presses Help (MB_HELP).
    std::function<void()> onHelp{};
};

// The user's message boxes and the warning beep. Texts are shown as plain
// text, never as markup, since they may come from peers. Called on the GUI
// thread only: a worker posts to the GUI instead.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows a modal box and answers the id of the button pressed (IDOK ...).
    // Closing a box that has Cancel answers IDCANCEL, one with OK alone IDOK;
    // other boxes cannot be closed without an answer.
    virtual int Ask(const PromptRequest& request) = 0;

    // MessageBeep: the sound of a box of that icon style.
    virtual void Beep(UINT style) = 0;

    int MessageBox(std::string text, std::string caption, UINT style) {
        return Ask(PromptRequest{std::move(text), std::move(caption), style, {}});
    }
};

}  // namespace plat
