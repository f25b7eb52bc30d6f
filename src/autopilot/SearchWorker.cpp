/*
 * Runs a job on its own stoppable thread, stores the progress it reports (total before done) in
 * atomics, and marks itself finished when the job returns.
 */
#include "autopilot/SearchWorker.h"

namespace autopilot {

SearchWorker::SearchWorker(const Job& job)
    : m_thread([this, job](std::stop_token stop) {
          job(std::move(stop), [this](int done, int total) {
              m_total.store(total);
              m_done.store(done);
          });
          m_finished.store(true);
      }) {}

void SearchWorker::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace autopilot
