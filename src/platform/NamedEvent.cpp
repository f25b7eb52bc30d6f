/*
 * Implements an event that threads and processes share by name, kept in a shared-memory object
 * whose name is a fixed prefix plus the event name. Create makes, sizes and maps the object and
 * builds the mutex, condition and flags inside it; Open maps an object that already exists. Every
 * operation locks that shared mutex, and only the creating handle removes the name.
 */
#include "platform/NamedEvent.h"

#include <unistd.h>

#include <atomic>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <boost/interprocess/sync/interprocess_condition.hpp>
#include <boost/interprocess/sync/interprocess_mutex.hpp>
#include <boost/interprocess/sync/scoped_lock.hpp>
#include <new>

namespace plat {

namespace bip = boost::interprocess;

// What the processes share: a flag under a mutex, and a condition to wait on.
struct NamedEvent::Shared {
    bip::interprocess_mutex mutex;
    bip::interprocess_condition changed;
    // Fixed at Create; each successful wait reads it to decide whether to clear signalled.
    bool manualReset = false;
    bool signalled = false;
};

// The region is the memory m_shared points into, so the handle keeps this mapping alive for as
// long as it uses m_shared.
struct NamedEvent::Mapping {
    bip::shared_memory_object memory;
    bip::mapped_region region;
};

namespace {

// Accepts 1 to 200 characters, each a letter, digit, '.', '_' or '-': "job.42" passes, while "a/b"
// and an empty name fail. On a failure Create throws and Open answers null.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 200) {
        return false;
    }
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::string MemoryName(const std::string& name) {
    return "kov-event-" + name;
}

}  // namespace

std::unique_ptr<NamedEvent> NamedEvent::Create(const std::string& name, bool manualReset, bool initiallySet) {
    if (!IsPlainName(name)) {
        throw NamedEventError("Bad event name: " + name);
    }
    auto mapping = std::make_unique<Mapping>();
    bool created = false;
    try {
        mapping->memory =
            bip::shared_memory_object(bip::create_only, MemoryName(name).c_str(), bip::read_write);
        // Set only once create_only succeeded, so a failing truncate or map removes the object
        // made here, while a name already taken by another event is left alone.
        created = true;
        mapping->memory.truncate(sizeof(Shared));
        mapping->region = bip::mapped_region(mapping->memory, bip::read_write);
    } catch (const bip::interprocess_exception& error) {
        if (created) {
            bip::shared_memory_object::remove(MemoryName(name).c_str());
        }
        throw NamedEventError("Cannot create the event " + name + ": " + error.what());
    }
    // Builds the mutex, condition and flags in the mapped memory; the flags are written before any
    // handle is returned.
    auto* shared = new (mapping->region.get_address()) Shared();
    shared->manualReset = manualReset;
    shared->signalled = initiallySet;
    return std::unique_ptr<NamedEvent>(new NamedEvent(name, true, std::move(mapping)));
}

std::unique_ptr<NamedEvent> NamedEvent::Open(const std::string& name) {
    if (!IsPlainName(name)) {
        return nullptr;
    }
    auto mapping = std::make_unique<Mapping>();
    try {
        mapping->memory =
            bip::shared_memory_object(bip::open_only, MemoryName(name).c_str(), bip::read_write);
        bip::offset_t size = 0;
        // An object smaller than Shared cannot hold the event, so it is refused rather than
        // mapped.
        if (!mapping->memory.get_size(size) || size < static_cast<bip::offset_t>(sizeof(Shared))) {
            return nullptr;
        }
        mapping->region = bip::mapped_region(mapping->memory, bip::read_write);
    } catch (const bip::interprocess_exception&) {
        return nullptr;
    }
    return std::unique_ptr<NamedEvent>(new NamedEvent(name, false, std::move(mapping)));
}

std::string NamedEvent::UniqueName(const std::string& prefix) {
    static std::atomic<unsigned> counter{0};
    // Pre-increment makes the first name end in 1: prefix "job" in process 1234 gives
    // "job.1234.1", then "job.1234.2". The atomic counter keeps threads from getting the same
    // number.
    return prefix + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

NamedEvent::NamedEvent(std::string name, bool owner, std::unique_ptr<Mapping> mapping)
    : m_name(std::move(name)),
      m_owner(owner),
      m_mapping(std::move(mapping)),
      m_shared(static_cast<Shared*>(m_mapping->region.get_address())) {}

NamedEvent::~NamedEvent() {
    if (m_owner) {
        // Removes the name only: handles opened by it keep their mapping.
        bip::shared_memory_object::remove(MemoryName(m_name).c_str());
    }
}

void NamedEvent::Set() {
    bip::scoped_lock<bip::interprocess_mutex> lock(m_shared->mutex);
    m_shared->signalled = true;
    // Wakes every waiter; for an auto-reset event the first to retake the mutex clears the flag,
    // and the rest find it false and wait again.
    m_shared->changed.notify_all();
}

void NamedEvent::Reset() {
    bip::scoped_lock<bip::interprocess_mutex> lock(m_shared->mutex);
    m_shared->signalled = false;
}

bool NamedEvent::IsSet() const {
    bip::scoped_lock<bip::interprocess_mutex> lock(m_shared->mutex);
    return m_shared->signalled;
}

void NamedEvent::Wait() {
    bip::scoped_lock<bip::interprocess_mutex> lock(m_shared->mutex);
    // The predicate returns at once when the event was already set, and keeps waiting through
    // spurious wakeups.
    m_shared->changed.wait(lock, [this] { return m_shared->signalled; });
    if (!m_shared->manualReset) {
        m_shared->signalled = false;
    }
}

bool NamedEvent::WaitFor(std::chrono::milliseconds timeout) {
    // The deadline is absolute and taken before locking, so time spent waiting for the mutex
    // counts against the timeout.
    auto deadline = boost::posix_time::microsec_clock::universal_time() +
                    boost::posix_time::milliseconds(timeout.count());
    bip::scoped_lock<bip::interprocess_mutex> lock(m_shared->mutex);
    if (!m_shared->changed.timed_wait(lock, deadline, [this] { return m_shared->signalled; })) {
        return false;
    }
    if (!m_shared->manualReset) {
        m_shared->signalled = false;
    }
    return true;
}

}  // namespace plat
