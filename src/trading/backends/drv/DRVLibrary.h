#pragma once

#include <string>

#include "DRVDLLHeaders.h"

namespace plat {
class Dispatcher;
}

namespace TRAPI::DRV {

// The stock broker library as the stocks back-end binds it: libDRVDLL.so is
// opened the first time a stocks log-in needs it (so the other editions
// start without it) and stays loaded for the process. Where it is looked for:
// the file set with SetFileName, else the build's own library, else the
// system's search path.
//
// The library calls its host back on the thread that made its first session,
// the GUI thread, and only while that thread pumps its mailbox: the binding
// asks the bound dispatcher to run the pump whenever the library says
// something waits. A test binds its own event loop.
class DRVLibrary {
public:
    // The process's binding, loaded on first use; null, with the reason in
    // error, when the library cannot be loaded or lacks an export. A failed
    // load is tried again on the next call.
    static const DRVDLLBinding* Load(std::string& error);
    // The file Load opens; empty for the defaults. No effect once loaded.
    static void SetFileName(const std::string& path);
    // The dispatcher of the delivery thread; null unbinds (deliveries then
    // wait until one is bound or the thread pumps itself).
    static void BindDeliveryDispatcher(plat::Dispatcher* dispatcher);
    static plat::Dispatcher* DeliveryDispatcher();
    // Runs what waits for the calling thread now; the number run, or -1
    // when the library is not loaded or this is not its delivery thread.
    static int Pump();
};

}  // namespace TRAPI::DRV
