/*
 * Splits a Windows-style message box style word into its button set, icon and default button, and
 * lists each set's answers left to right. DefaultAnswerOf chains ButtonsOf and AnswersOf, so the
 * default button's index is read against the same answer order the box shows.
 */
#include "platform/Prompter.h"

namespace plat {

PromptButtons ButtonsOf(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return PromptButtons::OkCancel;
        case MB_ABORTRETRYIGNORE:
            return PromptButtons::AbortRetryIgnore;
        case MB_YESNOCANCEL:
            return PromptButtons::YesNoCancel;
        case MB_YESNO:
            return PromptButtons::YesNo;
        case MB_RETRYCANCEL:
            return PromptButtons::RetryCancel;
        case MB_CANCELTRYCONTINUE:
            return PromptButtons::CancelTryContinue;
        default:
            return PromptButtons::Ok;
    }
}

PromptIcon IconOf(UINT style) {
    switch (style & MB_ICONMASK) {
        case 0:
            return PromptIcon::None;
        case MB_ICONERROR:
            return PromptIcon::Error;
        case MB_ICONQUESTION:
            return PromptIcon::Question;
        case MB_ICONINFORMATION:
            return PromptIcon::Information;
        // Any other nonzero icon bits land here, such as MB_ICONWARNING (0x30) or an undefined
        // 0x50.
        default:
            return PromptIcon::Warning;
    }
}

std::vector<int> AnswersOf(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::OkCancel:
            return {IDOK, IDCANCEL};
        case PromptButtons::AbortRetryIgnore:
            return {IDABORT, IDRETRY, IDIGNORE};
        case PromptButtons::YesNoCancel:
            return {IDYES, IDNO, IDCANCEL};
        case PromptButtons::YesNo:
            return {IDYES, IDNO};
        case PromptButtons::RetryCancel:
            return {IDRETRY, IDCANCEL};
        case PromptButtons::CancelTryContinue:
            return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        case PromptButtons::Ok:
            break;
    }
    // Ok, and any value outside the enumerators, answers IDOK alone, so no set gives an empty list
    // and front() in DefaultAnswerOf always has an element.
    return {IDOK};
}

int DefaultAnswerOf(UINT style) {
    const std::vector<int> answers = AnswersOf(ButtonsOf(style));
    // The default button sits in bits 8 to 11, so MB_DEFBUTTON3 (0x200) gives index 2. With
    // MB_YESNOCANCEL that is IDCANCEL; with MB_YESNO it lies beyond the two answers, so IDYES is
    // used.
    const std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < answers.size() ? answers[index] : answers.front();
}

}  // namespace plat
