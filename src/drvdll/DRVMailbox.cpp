/*
 * Runs procedures on one delivery thread on behalf of other threads. The thread that creates the
 * first thread object becomes the owner. A Deliver call from any other thread queues a shared
 * item, calls the notify hook and waits. Pump, called on the owner, runs the queued items in
 * order, records any exception and wakes the waiters.
 */
#include "DRVMailbox.h"

#include <algorithm>

DRVMailbox& DRVMailbox::Instance() {
    static DRVMailbox mailbox;
    return mailbox;
}

bool DRVMailbox::OnDeliveryThread() const {
    std::lock_guard guard(m_lock);
    return m_hasOwner && m_owner == std::this_thread::get_id();
}

bool DRVMailbox::Deliver(const Procedure& procedure, const GiveUp& giveUp) {
    auto item = std::make_shared<Item>();
    Notify notify = nullptr;
    void* context = nullptr;
    {
        std::lock_guard guard(m_lock);
        // With no owner, or on the owner itself, the procedure runs at once, because the caller
        // would otherwise wait for a Pump only it could make.
        if (!m_hasOwner || m_owner == std::this_thread::get_id()) {
            item.reset();
        } else {
            item->procedure = procedure;
            m_queue.push_back(item);
            notify = m_notify;
            context = m_notifyContext;
        }
    }
    if (!item) {
        procedure();
        return true;
    }
    if (notify != nullptr)
        notify(context);

    std::unique_lock lock(m_lock);
    while (!item->done) {
        // giveUp is asked only while the item is still queued; once Pump has started it, the
        // caller waits for it to finish.
        if (!item->started && giveUp) {
            lock.unlock();
            const bool stop = giveUp();
            lock.lock();
            if (stop && !item->started) {
                m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), item), m_queue.end());
                return false;
            }
            if (item->done)
                break;
        }
        // The timed wait means giveUp is asked again every kGiveUpPoll even when nothing notifies.
        m_changed.wait_for(lock, kGiveUpPoll);
    }
    lock.unlock();
    if (item->failure)
        std::rethrow_exception(item->failure);
    return true;
}

int DRVMailbox::Pump() {
    int ran = 0;
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard guard(m_lock);
            if (!m_hasOwner || m_owner != std::this_thread::get_id())
                return ran == 0 ? -1 : ran;
            if (m_queue.empty())
                return ran;
            item = m_queue.front();
            m_queue.pop_front();
            item->started = true;
        }
        try {
            // Runs without the lock so the procedure can itself call Deliver or other mailbox
            // members.
            item->procedure();
        } catch (...) {
            item->failure = std::current_exception();
        }
        {
            std::lock_guard guard(m_lock);
            item->done = true;
        }
        m_changed.notify_all();
        ++ran;
    }
}

void DRVMailbox::SetNotify(Notify notify, void* context) {
    std::lock_guard guard(m_lock);
    m_notify = notify;
    m_notifyContext = context;
}

void DRVMailbox::ThreadObjectCreated() {
    std::lock_guard guard(m_lock);
    // Only the first of a run of objects sets the owner; when the count falls back to 0 there is
    // no owner until the next first object.
    if (m_threadObjects++ == 0) {
        m_owner = std::this_thread::get_id();
        m_hasOwner = true;
    }
}

void DRVMailbox::ThreadObjectDestroyed() {
    std::lock_guard guard(m_lock);
    if (m_threadObjects > 0 && --m_threadObjects == 0)
        m_hasOwner = false;
}

int DRVMailbox::ThreadObjectCount() const {
    std::lock_guard guard(m_lock);
    return m_threadObjects;
}
