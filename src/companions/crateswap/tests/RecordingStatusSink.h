/*
 * A StatusSink that appends the text of each call to one of four public vectors, with boxes and
 * questions stored as "caption: text", all under one mutex.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "companions/crateswap/StatusSink.h"

namespace crateswap_testing {

// Keeps what the user would have seen and answers the OK/Cancel question as
// the test says.
class RecordingStatusSink final : public crateswap::StatusSink {
public:
    explicit RecordingStatusSink(bool answerOk = true) : m_answerOk(answerOk) {}

    void Progress(const std::string& text) override { Add(progress, text); }
    void Final(const std::string& text) override { Add(finals, text); }
    void ShowError(const std::string& text, const std::string& caption) override {
        Add(boxes, caption + ": " + text);
    }
    bool AskOkCancel(const std::string& text, const std::string& caption) override {
        Add(questions, caption + ": " + text);
        return m_answerOk;
    }

    std::string LastFinal() const {
        std::lock_guard lock(m_mutex);
        // An empty string when no final text was given.
        return finals.empty() ? std::string() : finals.back();
    }

    std::vector<std::string> progress;
    std::vector<std::string> finals;
    std::vector<std::string> boxes;
    std::vector<std::string> questions;

private:
    // Every append and LastFinal take m_mutex, so calls made from a work thread and LastFinal from
    // the test thread do not overlap.
    void Add(std::vector<std::string>& list, const std::string& text) {
        std::lock_guard lock(m_mutex);
        list.push_back(text);
    }

    bool m_answerOk;
    mutable std::mutex m_mutex;
};

}  // namespace crateswap_testing
