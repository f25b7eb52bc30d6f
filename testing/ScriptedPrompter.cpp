/*
 * Plays back queued answer ids to message boxes in the order they were scripted and records each
 * box as a Prompt and each beep by its style. Leftover answers and mismatched answers become
 * non-fatal gtest failures.
 */
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testing_support {

// Answers still queued here were scripted for boxes that never appeared. ADD_FAILURE marks the
// test failed without stopping it.
ScriptedPrompter::~ScriptedPrompter() {
    if (!m_answers.empty()) {
        ADD_FAILURE() << m_answers.size() << " scripted answer(s) never asked for, the first "
                      << m_answers.front();
    }
}

void ScriptedPrompter::Answer(int id) {
    m_answers.push_back(id);
}

int ScriptedPrompter::Ask(const plat::PromptRequest& request) {
    // The answer starts as the style's default, which is what an unscripted box returns.
    Prompt prompt{request.text,
                  request.caption,
                  request.style,
                  plat::ButtonsOf(request.style),
                  plat::IconOf(request.style),
                  plat::DefaultAnswerOf(request.style)};
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected message box \"" << request.caption << "\": " << request.text;
    } else {
        prompt.answer = m_answers.front();
        m_answers.pop_front();
        // Checks the answer against every id the box's buttons can return; a mismatch is reported,
        // but the answer is still returned.
        const std::vector<int> possible = plat::AnswersOf(prompt.buttons);
        if (std::find(possible.begin(), possible.end(), prompt.answer) == possible.end()) {
            ADD_FAILURE() << "scripted answer " << prompt.answer << " is not a button of the box \""
                          << request.caption << "\": " << request.text;
        }
    }
    m_prompts.push_back(prompt);
    return prompt.answer;
}

void ScriptedPrompter::Beep(UINT style) {
    m_beeps.push_back(style);
}

}  // namespace testing_support
