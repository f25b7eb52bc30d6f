#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Prompter.h"

namespace testing_support {

// Answers message boxes from a script and records every one. A box with no
// scripted answer left fails the test with its text (and answers its default
// button); so does an answer the box has no button for, and, when the
// prompter goes, an answer nobody asked for. Use from one thread at a time.
class ScriptedPrompter : public plat::Prompter {
public:
    struct Prompt {
        std::string text{};
        std::string caption{};
        UINT style = MB_OK;
        plat::PromptButtons buttons = plat::PromptButtons::Ok;
        plat::PromptIcon icon = plat::PromptIcon::None;
        int answer = 0;
    };

    ScriptedPrompter() = default;
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    // The answer to the next box, after those already scripted.
    void Answer(int id);

    int Ask(const plat::PromptRequest& request) override;
    void Beep(UINT style) override;

    const std::vector<Prompt>& Prompts() const { return m_prompts; }
    const std::vector<UINT>& Beeps() const { return m_beeps; }

private:
    std::deque<int> m_answers;
    std::vector<Prompt> m_prompts;
    std::vector<UINT> m_beeps;
};

}  // namespace testing_support
