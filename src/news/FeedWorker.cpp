/*
 * Runs feed fetches on one background thread in the order Fetch queued them and posts each
 * finished reply to the page through the message bus. The mutex guards the job queue, and
 * destruction stops both the wait and any fetch under way; jobs still queued then are never run.
 */
#include "news/FeedWorker.h"

#include "platform/MessageBus.h"

FeedWorker::FeedWorker(HWND page, UINT message, FeedFetchOptions options)
    : m_page(page), m_message(message), m_options(std::move(options)) {
    // The thread reads m_options, so the cancel pointer is set before the thread starts; it lets
    // the destructor abort a RefreshRSS in progress.
    m_options.cancel = &m_cancel;
    m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

FeedWorker::~FeedWorker() {
    m_cancel = true;
    m_thread.request_stop();
    m_wake.notify_all();
    m_thread.join();
}

void FeedWorker::Fetch(int providerId, int generation, RSS_Provider provider) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{providerId, generation, std::move(provider)});
    }
    m_wake.notify_all();
}

void FeedWorker::DropPending() {
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
}

void FeedWorker::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); })) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        FeedReply reply{job.providerId, job.generation, false, std::move(job.provider)};
        reply.ok = reply.provider.RefreshRSS(m_options);
        // A fetch ended by destruction posts nothing.
        if (stop.stop_requested()) {
            return;
        }
        // A page that went meanwhile refuses the post, which frees the reply.
        plat::MessageBus::Instance().Post(m_page, plat::Message{m_message, 0, 0, plat::Payload::Of(std::move(reply))});
    }
}
