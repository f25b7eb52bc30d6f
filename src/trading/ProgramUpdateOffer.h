#pragma once

#include <memory>

#include "platform/Message.h"

class QMDReply;

namespace TRAPI {

// Who asks the user about a program update the data service announces. The
// program binds one for the run; without one an announcement is ignored.
class ProgramUpdateOffer {
public:
    virtual ~ProgramUpdateOffer() = default;
    // On the data-service reader thread, for a logon reply that announces an
    // update; returns once the offer is settled or cancelled.
    virtual void Offer(const QMDReply& reply, HWND replyWindow) = 0;
    // From any thread: an offer waiting for the user returns at once, and
    // later ones are not asked. The threads that may be waiting are then
    // free to be joined.
    virtual void Cancel() = 0;
};

// Replaces the bound offer (null unbinds) and answers the previous one.
std::shared_ptr<ProgramUpdateOffer> BindProgramUpdateOffer(std::shared_ptr<ProgramUpdateOffer> offer);
std::shared_ptr<ProgramUpdateOffer> BoundProgramUpdateOffer();

}  // namespace TRAPI
