#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "news/RSS_Provider.h"
#include "platform/Message.h"

// What a fetch brings back to the news page, owned by the posted message.
struct FeedReply {
    int providerId = 0;
    int generation = 0;
    bool ok = false;
    RSS_Provider provider;  // the record refreshed; unchanged when not ok
};

// The news page's one worker thread: fetches feeds one after the other and
// posts each result to the page, so the GUI thread never waits on the
// network. Its destructor cancels the running fetch and joins.
class FeedWorker {
public:
    // message: the number the page receives the replies under.
    FeedWorker(HWND page, UINT message, FeedFetchOptions options);
    ~FeedWorker();
    FeedWorker(const FeedWorker&) = delete;
    FeedWorker& operator=(const FeedWorker&) = delete;

    void Fetch(int providerId, int generation, RSS_Provider provider);
    // Drops the fetches still waiting.
    void DropPending();

private:
    struct Job {
        int providerId;
        int generation;
        RSS_Provider provider;
    };

    void Run(std::stop_token stop);

    const HWND m_page;
    const UINT m_message;
    FeedFetchOptions m_options;
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs;
    std::jthread m_thread;  // last: it stops before the members it uses go
};
