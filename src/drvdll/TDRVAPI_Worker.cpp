#include <thread>

#include "TDRVAPI.h"

void TDRVAPI::Execute()
{
    while (!Terminated()) {
        try {
            if (StopRequested()) {
                Log(1, "SUSPENDING 1");
                {
                    std::lock_guard guard(m_streamingLock);
                    m_streamingRequest.reset();
                }
                SetStatus(1);
                m_streamingWanted.store(false);
                if (!StopRequested()) {
                    Log(1, "SuspendIt is NOT true!");
                    continue;
                }
                m_stopRequested.store(false);
                Log(1, "SUSPENDING 2");
                SuspendSelf();
                Log(1, "RESUMED FROM SUSPEND 2");
                m_stopRequested.store(false);
                continue;
            }
            std::this_thread::sleep_for(m_limits.passSleep);
        } catch (const std::exception& failure) {
            Log(1, std::string("EXCEPTION in TDRVAPI.EXECUTE 20 ") + failure.what());
        }
    }
    Log(1, "Session Terminated");
}
