#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TDRVAPI;

// Finishes ending sessions whose worker could not end while their terminating export waited: the
// worker may be waiting for a callback that is itself ending the session. Each adopted session is
// destroyed on a thread of its own once its worker has ended, so the export returns at once.
class DRVReaper {
public:
    static DRVReaper& Instance();

    void Adopt(std::shared_ptr<TDRVAPI> session);
    // Joins the threads whose sessions ended within the limit; the others are left running
    // (library unload at process end).
    void Finish(std::chrono::milliseconds limit);
    int Pending() const;

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<bool> done;
    };

    DRVReaper() = default;
    ~DRVReaper();

    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};
